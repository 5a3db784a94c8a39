#pragma once
// The persistent manager root. The first Managers to wake keeps its object for the whole process; every
// manager that must outlive a scene change (GameManager, EventManager2, the screen manager) lives on it or
// below it. A later scene that carries its own root removes that copy at once, with everything below it.
#include "engine/runtime/Component.h"
#include "engine/runtime/Object.h"

namespace game {

class Managers : public engine::Component {
  public:
    // The root, or nullptr before one has woken (never searches, never creates).
    static Managers* Instance() { return m_Instance.Get(); }

    void Awake() override;

  private:
    static inline engine::Ref<Managers> m_Instance;
};

}  // namespace game
