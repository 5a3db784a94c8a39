#pragma once
// The mesh holder of a scene object: which mesh its MeshRenderer draws. Meshes are shared by pointer; the
// built-in shapes are shared by every holder that shows them.
#include <memory>
#include <utility>

#include "engine/render/Mesh.h"
#include "engine/runtime/Component.h"

namespace engine {

class MeshFilter final : public Component {
  public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> mesh) : mesh_(std::move(mesh)) {}

    // The mesh shown, or nullptr (nothing is drawn).
    Mesh* mesh() const { return mesh_.get(); }
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

  private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
