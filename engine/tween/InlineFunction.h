#pragma once
// A move-only callable that keeps small functors inside itself. Tweens are pooled and a new one may be made
// every frame (the cone colour does that while a seeker chases), so the callbacks and getters a tween holds
// must not cost a heap allocation each time: anything up to Capacity bytes (a few pointers and handles) is
// stored in place; only larger functors fall back to the heap.
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, std::size_t Capacity = 48>
class InlineFunction;

template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
  public:
    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}

    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, InlineFunction> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
        InlineFunction(F&& f) {  // NOLINT: implicit from any callable, like std::function
        using D = std::decay_t<F>;
        if constexpr (std::is_pointer_v<D> || IsStdFunction<D>::value) {
            if (!f) {
                return;  // an empty std::function or null pointer stays empty
            }
        }
        if constexpr (FitsInPlace<D>()) {
            ::new (static_cast<void*>(buffer_)) D(std::forward<F>(f));
            ops_ = &kInPlaceOps<D>;
        } else {
            ::new (static_cast<void*>(buffer_)) D*(new D(std::forward<F>(f)));
            ops_ = &kHeapOps<D>;
        }
    }

    InlineFunction(InlineFunction&& other) noexcept { MoveFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    void Reset() {
        if (ops_ != nullptr) {
            ops_->destroy(buffer_);
            ops_ = nullptr;
        }
    }
    explicit operator bool() const { return ops_ != nullptr; }
    // Whether the functor lives inside this object (for tests of the no-allocation promise).
    bool StoredInPlace() const { return ops_ != nullptr && ops_->inPlace; }

    R operator()(Args... args) const { return ops_->invoke(buffer_, std::forward<Args>(args)...); }

    template <class F>
    static constexpr bool FitsInPlace() {
        return sizeof(F) <= Capacity && alignof(F) <= alignof(std::max_align_t) &&
               std::is_nothrow_move_constructible_v<F>;
    }

  private:
    template <class T>
    struct IsStdFunction : std::false_type {};
    template <class S>
    struct IsStdFunction<std::function<S>> : std::true_type {};

    struct Ops {
        R (*invoke)(void* storage, Args&&... args);
        void (*move)(void* to, void* from);  // move-constructs into `to` and destroys `from`
        void (*destroy)(void* storage);
        bool inPlace;
    };

    template <class D>
    static constexpr Ops kInPlaceOps{
        [](void* s, Args&&... a) -> R { return std::invoke(*static_cast<D*>(s), std::forward<Args>(a)...); },
        [](void* to, void* from) {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* s) { static_cast<D*>(s)->~D(); },
        true,
    };
    template <class D>
    static constexpr Ops kHeapOps{
        [](void* s, Args&&... a) -> R {
            return std::invoke(**static_cast<D**>(s), std::forward<Args>(a)...);
        },
        [](void* to, void* from) { ::new (to) D*(*static_cast<D**>(from)); },
        [](void* s) { delete *static_cast<D**>(s); },
        false,
    };

    void MoveFrom(InlineFunction& other) noexcept {
        if (other.ops_ != nullptr) {
            other.ops_->move(buffer_, other.buffer_);
            ops_ = other.ops_;
            other.ops_ = nullptr;
        }
    }

    alignas(std::max_align_t) mutable unsigned char buffer_[Capacity];
    const Ops* ops_ = nullptr;
};

}  // namespace engine
