#pragma once
// A mark over a seeker's head that fills up as its catch builds: the same fraction that tints the cone from
// white to red, told by length instead of colour, for players who cannot tell the two apart. Hidden while the
// seeker gathers nothing; full, with an exclamation mark over it, once it has caught. It always faces the
// camera.
#include "engine/runtime/Component.h"
#include "engine/runtime/Object.h"

namespace engine {
class GameObject;
}

namespace game {

class Enemy;
class PatrolSight;

class CatchMeter : public engine::Component {
  public:
    // Width of the full bar, world units.
    static constexpr float kWidth = 0.9f;

    // Whose catch it shows: a seeker's, or a patrol's.
    engine::Ref<Enemy> m_Enemy;
    engine::Ref<PatrolSight> m_Sight;
    // The meter's holder (a child of the seeker), the bar that fills and the mark shown when caught.
    engine::Ref<engine::GameObject> g_Meter;
    engine::Ref<engine::GameObject> g_Fill;
    engine::Ref<engine::GameObject> g_Mark;
    // Height of the meter above the seeker's feet, world units.
    float m_Height = 2.1f;

    // The fraction shown by the last update, 0…1.
    float shown() const { return m_Shown; }

    // Builds the holder, its backing, the fill and the mark under `parent` (the seeker's root).
    static CatchMeter& Build(engine::GameObject& root, Enemy& enemy, float height);
    static CatchMeter& Build(engine::GameObject& root, PatrolSight& sight, float height);

    void OnEnable() override;
    void LateUpdate() override;

  private:
    static CatchMeter& Build(engine::GameObject& root, float height);
    float Fraction() const;
    void Show(float fraction);
    float m_Shown = -1.0f;
    float m_Clock = 0.0f;
};

}  // namespace game
