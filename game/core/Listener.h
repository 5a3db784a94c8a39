#pragma once
// A listener is an owner object and one of its member operations. Two listeners built from the same pair are
// equal, so a component can build a fresh one to unsubscribe and it finds the one it subscribed with:
//
//   EventManager::AddListener(GameEvent::UPDATE_GOLD_TEXT, Listener::Of<&PanelInGame::OnUpdateGold>(this));
//   EventManager::RemoveListener(GameEvent::UPDATE_GOLD_TEXT,
//   Listener::Of<&PanelInGame::OnUpdateGold>(this));
//
// Three words, no heap: the owner, an identity for the operation and a thunk that calls it. The owner is
// stored as the class that declares the operation, so a derived `this` and a base `this` name the same owner.
#include <concepts>
#include <functional>
#include <type_traits>

namespace game {

namespace detail {

template <class M>
struct MemberTraits {};
template <class R, class C, class... A>
struct MemberTraits<R (C::*)(A...)> {
    using Owner = C;
};
template <class R, class C, class... A>
struct MemberTraits<R (C::*)(A...) noexcept> {
    using Owner = C;
};
template <class R, class C, class... A>
struct MemberTraits<R (C::*)(A...) const> {
    using Owner = const C;
};
template <class R, class C, class... A>
struct MemberTraits<R (C::*)(A...) const noexcept> {
    using Owner = const C;
};

// One distinct address per operation. A writable variable, so no linker folds two of them together.
template <auto Operation>
inline char kOperationIdentity = 0;

}  // namespace detail

template <class... Args>
class BasicListener {
  public:
    // Binds `owner` and its member operation; the operation must accept Args (its result is ignored).
    template <auto Method>
    requires std::is_member_function_pointer_v<decltype(Method)> &&
        std::is_invocable_v<decltype(Method), typename detail::MemberTraits<decltype(Method)>::Owner&,
                            Args...> static BasicListener
        Of(typename detail::MemberTraits<decltype(Method)>::Owner* owner) {
        using Owner = typename detail::MemberTraits<decltype(Method)>::Owner;
        return BasicListener(const_cast<void*>(static_cast<const void*>(owner)),
                             &detail::kOperationIdentity<Method>, &CallMember<Owner, Method>);
    }

    // Binds a free function (no owner).
    template <auto Function>
    requires std::is_pointer_v<decltype(Function)> && std::is_invocable_v<decltype(Function), Args...>
    static BasicListener Of() {
        return BasicListener(nullptr, &detail::kOperationIdentity<Function>, &CallFunction<Function>);
    }

    void operator()(Args... args) const { thunk_(owner_, static_cast<Args>(args)...); }

    // The owner it is bound to (nullptr for a free function).
    const void* owner() const { return owner_; }

    // Same owner and same operation.
    friend bool operator==(const BasicListener& a, const BasicListener& b) {
        return a.owner_ == b.owner_ && a.operation_ == b.operation_;
    }

  private:
    using Thunk = void (*)(void*, Args...);

    BasicListener(void* owner, const void* operation, Thunk thunk)
        : owner_(owner), operation_(operation), thunk_(thunk) {}

    template <class Owner, auto Method>
    static void CallMember(void* owner, Args... args) {
        std::invoke(Method, *static_cast<Owner*>(owner), static_cast<Args>(args)...);
    }
    template <auto Function>
    static void CallFunction(void*, Args... args) {
        std::invoke(Function, static_cast<Args>(args)...);
    }

    void* owner_;
    const void* operation_;
    Thunk thunk_;
};

// A listener that takes no argument (the plain bus, the text-keyed bus).
using Listener = BasicListener<>;
// A listener that takes one value of type T (the argument buses); it receives the raised value by reference.
template <class T>
using ListenerWith = BasicListener<const T&>;

}  // namespace game
