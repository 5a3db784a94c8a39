#pragma once
// The short, unmangled name of a type ("SoundManager" for game::SoundManager), known at compile time. Used to
// name the objects that Singleton creates, so the scene reads the same as the code.
#include <string_view>

namespace game {

namespace detail {
template <class T>
constexpr std::string_view QualifiedTypeName() {
#if defined(__clang__) || defined(__GNUC__)
    // "... [with T = game::SoundManager; ...]" (GCC) or "... [T = game::SoundManager]" (Clang).
    constexpr std::string_view signature = __PRETTY_FUNCTION__;
    constexpr std::string_view marker = "T = ";
    constexpr std::size_t start = signature.find(marker) + marker.size();
    constexpr std::size_t end = signature.find_first_of(";]", start);
    return signature.substr(start, end - start);
#else
#error "TypeName needs the compiler's function signature text; give the type a kSingletonName instead"
#endif
}

// Drops namespaces and enclosing classes, but not inside template arguments: "a::B<c::D>" gives "B<c::D>".
constexpr std::string_view Unqualified(std::string_view name) {
    const std::size_t bracket = name.find('<');
    const std::string_view head = name.substr(0, bracket);
    const std::size_t colons = head.rfind("::");
    return colons == std::string_view::npos ? name : name.substr(colons + 2);
}
}  // namespace detail

template <class T>
constexpr std::string_view TypeName() {
    return detail::Unqualified(detail::QualifiedTypeName<T>());
}

}  // namespace game
