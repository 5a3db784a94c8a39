#pragma once
// Poses a seeker's model from its animation triggers: "Idle" (standing, breathing or hovering), "Run" (the
// kind's own way of getting about) and "Catch" (a lunge with grabbing arms that holds). The model is the
// seeker's "Model" child; the parts it moves are found by name below it (ArmL, ArmR, LegL, LegR, WingL,
// WingR, Head, Tail, LegFL, LegFR, LegBL, LegBR), and any of them may be missing.
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Object.h"
#include "game/core/LimbRig.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace game {

class EnemyPoser : public engine::Component {
  public:
    enum class Pose { Idle, Run, Catch };
    // How the kind gets about: legs and arms, wings, treads, a floating sheet, hops on a pole, four legs.
    enum class Gait { Walk, Fly, Roll, Float, Hop, Trot };

    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::GameObject> model;
    Gait gait = Gait::Walk;
    // Strides (or wing beats) per second while running.
    float stepRate = 2.2f;
    // Pitch of the arms at rest, degrees (a zombie holds them out in front).
    float armReach = 0.0f;

    Pose pose() const { return pose_; }

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

  private:
    Pose pose_ = Pose::Idle;
    float clock_ = 0;  // seconds in the current pose
    float phase_ = 0;  // stride phase, radians
    float blend_ = 0;  // 0…1, run pose weight
    engine::Vec3 restPosition_{0, 0, 0};
    Limb armL_, armR_, legL_, legR_, wingL_, wingR_, head_, tail_, legFL_, legFR_, legBL_, legBR_;
};

}  // namespace game
