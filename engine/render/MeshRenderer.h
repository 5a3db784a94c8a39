#pragma once
// Draws the mesh of its object's MeshFilter with a material, while enabled and active in hierarchy.
//
// Each renderer starts with a material of its own. `material()` is always this renderer's own instance: if
// the renderer was sharing one (SetSharedMaterial), the first call copies it, so a tint never leaks to the
// others. A shared material is for the opposite wish: every renderer that shares it changes with it.
#include <memory>

#include "engine/render/Material.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Object.h"

namespace engine {

class MeshFilter;

class MeshRenderer final : public Component {
  public:
    MeshRenderer();
    explicit MeshRenderer(const Material& material);
    ~MeshRenderer() override;

    // This renderer's own material (copied from the shared one on first use).
    Material& material();
    // Replaces this renderer's own material by a copy of `m`.
    void SetMaterial(const Material& m);
    // The material drawn with, own or shared. Reading it never copies.
    const Material& sharedMaterial() const { return *material_; }
    // Draws with `m` (nullptr: a fresh white material of its own). Changes to *m show on every sharer.
    void SetSharedMaterial(std::shared_ptr<Material> m);
    bool sharesMaterial() const { return !ownsMaterial_; }

    // The sibling mesh holder, or nullptr.
    MeshFilter* filter() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Renderer;
    std::shared_ptr<Material> material_;
    bool ownsMaterial_ = true;
    mutable Ref<MeshFilter> filter_;
    int registryIndex_ = -1;  // position in the renderer's list while registered
};

}  // namespace engine
