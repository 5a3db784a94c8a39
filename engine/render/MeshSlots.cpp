/*
 * Hands each mesh a slot index and recycles the indexes of dead meshes. The mesh itself stores its
 * epoch and index, so a lookup needs no map and a new epoch invalidates every stored slot at once.
 */
#include "engine/render/MeshSlots.h"

#include <algorithm>

namespace engine {
namespace {
std::uint32_t g_nextEpoch = 1;
}  // namespace

MeshSlots::MeshSlots(ReleaseFn release, void* context)
    : epoch_(g_nextEpoch++), release_(release), context_(context) {
    Mesh::SetReleaseHook(&MeshSlots::OnMeshDied, this);
}

MeshSlots::~MeshSlots() {
    Mesh::SetReleaseHook(nullptr, nullptr);
}

void MeshSlots::OnMeshDied(void* self, detail::GpuSlot slot) {
    auto& s = *static_cast<MeshSlots*>(self);
    // An index left from an older epoch may now belong to another mesh, so only a live slot of
    // this epoch is freed.
    if (slot.epoch != s.epoch_ || slot.index >= s.slots_.size() || !s.slots_[slot.index].live) {
        return;
    }
    s.slots_[slot.index] = Slot{};
    s.free_.push_back(slot.index);
    s.release_(s.context_, slot.index);
}

std::uint32_t MeshSlots::Acquire(const Mesh& mesh, bool& made) {
    const int found = Find(mesh);
    if (found >= 0) {
        made = false;
        return static_cast<std::uint32_t>(found);
    }
    std::uint32_t index;
    // Freed indexes go first: with slots 0 to 2 and 1 freed, the next mesh gets 1 and size() stays
    // 3.
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = size();
        slots_.emplace_back();
    }
    slots_[index] = Slot{0, true};
    mesh.gpuSlot() = {epoch_, index};
    made = true;
    return index;
}

int MeshSlots::Find(const Mesh& mesh) const {
    const detail::GpuSlot slot = mesh.gpuSlot();
    return slot.epoch == epoch_ && live(slot.index) ? static_cast<int>(slot.index) : -1;
}

void MeshSlots::Abandon() {
    epoch_ = g_nextEpoch++;
    slots_.clear();
    free_.clear();
}

int MeshSlots::liveCount() const {
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.live; }));
}

}  // namespace engine
