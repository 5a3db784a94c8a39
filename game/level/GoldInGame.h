#pragma once
// A gold pick-up lying in the level. The hider touching it takes its value once: the trigger goes off, the
// coin rises two units in 0.15 s, then goes back to its pool and off the level's list.
//
// A coin turned edge-on reads as a yellow sliver from the camera high above, so instead of spinning round it
// keeps its face turned to the camera and swings to and fro about the upright, never more than kSwingDegrees
// away; each coin swings in its own phase, taken from where it lies, so a row of coins never moves in step.
#include "engine/physics/Collider.h"
#include "engine/physics/ContactListener.h"
#include "game/level/InGameObject.h"

namespace game {

class GoldInGame : public InGameObject, public engine::ContactListener {
  public:
    static constexpr float kSwingDegrees = 50.0f;  // the most the face turns away from the camera
    static constexpr float kSwingRate = 1.25f;     // swings a second, to and fro
    static constexpr float kRiseHeight = 2.0f;   // world units
    static constexpr float kRiseTime = 0.15f;    // seconds

    GoldInGame() { m_ObjectType = ObjectType::GOLD; }

    // Value of the pick-up, set on each gold template.
    int m_Goldvalue = 1;
    // The trigger volume; the first collider on the object unless a template says otherwise.
    engine::Ref<engine::Collider> col_Owner;

    void Awake() override;
    // Spawned again from its pool: takeable again.
    void OnEnable() override;
    void Update() override;
    // The face's direction (unit, world) as the coin is turned now; either face, the one towards the camera.
    engine::Vec3 FaceDirection() const;
    // Where in its swing a coin at `position` starts, radians: spread over the whole turn by position.
    static float SwingPhaseAt(const engine::Vec3& position);
    void OnTriggerEnter(engine::Collider& other) override;
    // Stops a rise that is under way, so a copy handed out again is not sent back by it.
    void OnDisable() override;
    void Despawn() override;

  private:
    float m_SwingClock = 0;
    float m_SwingPhase = 0;
    bool m_SwingStarted = false;
};

}  // namespace game
