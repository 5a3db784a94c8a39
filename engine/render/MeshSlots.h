#pragma once
// Which meshes a graphics device holds and whether each is up to date: the GL-free half of the device's
// mesh buffers. Each table is an epoch of its own. A mesh whose slot is from another epoch — a device
// shut down, or a context lost with everything in it — reads as not uploaded, and is uploaded again from
// its own arrays the next time it is drawn (the mesh keeps the one CPU copy, see Mesh.h).
#include <cstdint>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

class MeshSlots {
  public:
    // Frees the GPU objects of a slot whose mesh died while uploaded here.
    using ReleaseFn = void (*)(void* context, std::uint32_t index);
    // Starts an epoch and hears of dying meshes (one table at a time does).
    MeshSlots(ReleaseFn release, void* context);
    ~MeshSlots();
    MeshSlots(const MeshSlots&) = delete;
    MeshSlots& operator=(const MeshSlots&) = delete;

    // The mesh's slot here; `made` tells that it had none, so its GPU objects are to be made.
    std::uint32_t Acquire(const Mesh& mesh, bool& made);
    // The mesh's slot when it has one here, else -1.
    int Find(const Mesh& mesh) const;
    // Whether the mesh changed since its slot was last filled; Filled records that it now holds it.
    bool Stale(std::uint32_t index, const Mesh& mesh) const { return slots_[index].version != mesh.version(); }
    void Filled(std::uint32_t index, const Mesh& mesh) { slots_[index].version = mesh.version(); }
    // Forgets every slot without releasing any, under a new epoch: the lost context took their GPU
    // objects with it. Meshes upload again when next drawn.
    void Abandon();

    // Slots made so far (the device's per-slot arrays follow this size) and those in use.
    std::uint32_t size() const { return static_cast<std::uint32_t>(slots_.size()); }
    int liveCount() const;
    bool live(std::uint32_t index) const { return index < slots_.size() && slots_[index].live; }

  private:
    struct Slot {
        std::uint32_t version = 0;
        bool live = false;
    };
    static void OnMeshDied(void* self, detail::GpuSlot slot);

    std::uint32_t epoch_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    ReleaseFn release_;
    void* context_;
};

}  // namespace engine
