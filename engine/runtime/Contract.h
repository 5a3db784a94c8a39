#pragma once
// Contracts: what the code itself promises (a live handle where one is dereferenced, an index inside its
// table, a handle of the kind its operations need). A broken one is a programming error: in debug and
// sanitizer builds it names itself on standard error and aborts right there, where a debugger or the
// sanitizer's report shows how it came about; in release it compiles to nothing.
//
// Bad data from outside (maps, stored files, options, tuning) is never a contract: it is logged as a warning
// or an error and the game goes on.
//
//   LURK_EXPECT(index < children_.size(), "child index out of range");

namespace engine {

// Reports a broken contract and aborts. Only LURK_EXPECT calls it.
[[noreturn]] void ContractBroken(const char* what, const char* condition, const char* file, int line);

}  // namespace engine

namespace engine {

// Whether this build checks its contracts (tests of a broken one skip where they are compiled out).
#if defined(LURKABOUT_CONTRACTS)
inline constexpr bool kContractsChecked = true;
#else
inline constexpr bool kContractsChecked = false;
#endif

}  // namespace engine

#if defined(LURKABOUT_CONTRACTS)
#define LURK_EXPECT(condition, what) \
    ((condition) ? static_cast<void>(0) : ::engine::ContractBroken(what, #condition, __FILE__, __LINE__))
#else
// Not evaluated, but still compiled, so a contract cannot rot unseen in release.
#define LURK_EXPECT(condition, what) static_cast<void>(sizeof((condition) ? 1 : 0))
#endif
