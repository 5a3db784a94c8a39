/*
 * Puts the disc on the renderer's list while the component is enabled and takes it off afterwards.
 */
#include "engine/render/BlobShadow.h"

#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"

namespace engine {

void BlobShadow::OnEnable() {
    Engine::GetService<Renderer>().Add(*this);
}

void BlobShadow::OnDisable() {
    if (Renderer* r = Engine::FindService<Renderer>()) {
        r->Remove(*this);
    }
}

}  // namespace engine
