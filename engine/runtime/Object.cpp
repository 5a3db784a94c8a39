#include "engine/runtime/Object.h"

namespace engine {
namespace {
std::vector<std::uint32_t>& FreeSlots() {
    static std::vector<std::uint32_t> free;
    return free;
}
std::size_t g_live = 0;
}  // namespace

namespace detail {
std::vector<Slot>& Slots() {
    // Slot 0 stays empty so that a default handle never matches anything.
    static std::vector<Slot> slots(1);
    return slots;
}
}  // namespace detail

Object::Object() {
    auto& slots = detail::Slots();
    auto& free = FreeSlots();
    if (!free.empty()) {
        slot_ = free.back();
        free.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(slots.size());
        slots.push_back({});
    }
    detail::Slot& s = slots[slot_];
    // Generations only grow, across the whole process, so a handle never matches a later object in its slot.
    s.generation += 1;
    if (s.generation == 0) {
        s.generation = 1;
    }
    s.object = this;
    generation_ = s.generation;
    ++g_live;
}

Object::~Object() {
    if (IsAlive()) {
        Registry::Kill(*this);
    }
}

void Registry::Kill(Object& o) {
    detail::Slot& s = detail::Slots()[o.slot_];
    if (s.generation != o.generation_) {
        return;
    }
    s.generation += 1;
    if (s.generation == 0) {
        s.generation = 1;
    }
    s.object = nullptr;
    FreeSlots().push_back(o.slot_);
    --g_live;
}

std::size_t Registry::LiveCount() {
    return g_live;
}

}  // namespace engine
