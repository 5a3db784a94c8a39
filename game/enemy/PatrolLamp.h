#pragma once
// What the two patrol lamps share: the patrol they read (the sibling, when not set), the renderer they
// colour (the object's own, when not set), red while the patrol waits and green while it moves. The colour
// is written only when it changes, so the renderer's own material is copied once.
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Object.h"

namespace game {

template <class Patrol>
class PatrolLamp : public engine::Component {
  public:
    static constexpr engine::Color kWaiting = engine::Color::Red();
    static constexpr engine::Color kMoving{0, 1, 0, 1};

    engine::Ref<Patrol> m_Patrol;
    engine::Ref<engine::MeshRenderer> m_Renderer;

    void Awake() override {
        if (!m_Patrol) {
            m_Patrol = GetComponent<Patrol>();
        }
        if (!m_Renderer) {
            m_Renderer = GetComponent<engine::MeshRenderer>();
        }
    }

  protected:
    void Paint(bool waiting) {
        engine::MeshRenderer* renderer = m_Renderer.Get();
        const engine::Color color = waiting ? kWaiting : kMoving;
        if (renderer != nullptr && !(renderer->sharedMaterial().color == color)) {
            renderer->material().color = color;
        }
    }
};

}  // namespace game
