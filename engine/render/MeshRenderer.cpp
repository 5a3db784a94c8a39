/*
 * Keeps a renderer's material either its own or shared, and registers the renderer for drawing
 * while it is enabled. Changes made through material() land on a private copy; material_ is never
 * null, which drawing relies on.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/GameObject.h"

namespace engine {

MeshRenderer::MeshRenderer() : material_(std::make_shared<Material>()) {}

MeshRenderer::MeshRenderer(const Material& material) : material_(std::make_shared<Material>(material)) {}

MeshRenderer::~MeshRenderer() = default;

Material& MeshRenderer::material() {
    if (!ownsMaterial_) {
        material_ = std::make_shared<Material>(*material_);
        ownsMaterial_ = true;
    }
    return *material_;
}

void MeshRenderer::SetMaterial(const Material& m) {
    // An owned material is overwritten in place, so references from material() stay valid; a
    // shared one is replaced, leaving its sharers alone.
    if (ownsMaterial_) {
        *material_ = m;
    } else {
        material_ = std::make_shared<Material>(m);
        ownsMaterial_ = true;
    }
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (m == nullptr) {
        material_ = std::make_shared<Material>();
        ownsMaterial_ = true;
        return;
    }
    material_ = std::move(m);
    ownsMaterial_ = false;
}

MeshFilter* MeshRenderer::filter() const {
    MeshFilter* f = filter_.Get();
    // Looked up again while the cached reference is null, so a MeshFilter added later is still
    // found.
    if (f == nullptr) {
        f = GetComponent<MeshFilter>();
        filter_ = f;
    }
    return f;
}

void MeshRenderer::OnEnable() {
    Engine::GetService<Renderer>().Add(*this);
}

void MeshRenderer::OnDisable() {
    if (Renderer* r = Engine::FindService<Renderer>()) {
        r->Remove(*this);
    }
}

}  // namespace engine
