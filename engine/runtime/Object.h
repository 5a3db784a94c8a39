#pragma once
// Liveness-checked handles. Every scene object and component owns a slot in one process-wide table;
// destroying it bumps the slot's generation, so an old handle reads as absent instead of dangling. Game code
// keeps Ref<T>, never raw pointers across frames.
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/runtime/Contract.h"

namespace engine {

class Object;

namespace detail {
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 0;  // 0 is never handed out: a zero handle is the empty handle
};
std::vector<Slot>& Slots();
}  // namespace detail

// Base of everything a handle can point at (scene objects and components).
class Object {
  public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    std::uint32_t SlotIndex() const { return slot_; }
    std::uint32_t Generation() const { return generation_; }
    // False from the moment the object has been destroyed (its handles then read as absent).
    bool IsAlive() const { return detail::Slots()[slot_].generation == generation_; }

  protected:
    Object();

  private:
    friend class Registry;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

// The slot table. Internal to the runtime: used by destruction.
class Registry {
  public:
    // Makes every handle to the object read as absent; the memory stays until the runtime frees it.
    static void Kill(Object& object);
    // Number of live slots (for tests and leak checks).
    static std::size_t LiveCount();
};

// A handle that reads as absent once its target is destroyed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {  // NOLINT: implicit from a live pointer is the common case
        if (p != nullptr) {
            slot_ = p->SlotIndex();
            generation_ = p->Generation();
        }
    }
    Ref(T& p) : Ref(&p) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // The target, or nullptr when it is gone or the handle is empty.
    T* Get() const {
        if (generation_ == 0) {
            return nullptr;
        }
        LURK_EXPECT(slot_ < detail::Slots().size(), "a handle to a slot that was never handed out");
        const detail::Slot& s = detail::Slots()[slot_];
        if (s.generation != generation_) {
            return nullptr;
        }
        return static_cast<T*>(s.object);
    }
    T* operator->() const {
        T* p = Get();
        LURK_EXPECT(p != nullptr, "dereferenced an absent handle");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { slot_ = generation_ = 0; }

    // Same target (both may be gone).
    friend bool operator==(const Ref& a, const Ref& b) {
        return a.slot_ == b.slot_ && a.generation_ == b.generation_;
    }

  private:
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

// Handle to the same target seen as another type, empty if it is not one.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.Get()));
}

}  // namespace engine
