#pragma once
// Poses a hider's model from its animation parameters: breathing while idle, a bobbing, leaning run with
// swinging arms and legs ("IsRunning"), a jump and spin after a win ("Win"), a fall on its back after a
// catch ("Die"), and on the lose popup's preview a slumped, head-shaking sulk ("Lose"); "Idle" settles it
// back to breathing. The model is the hider's "Model" child; its limbs are found by name below it (ArmL, ArmR,
// LegL, LegR, Tail), and any of them may be missing.
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Object.h"
#include "game/core/LimbRig.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace game {

class CharacterPoser : public engine::Component {
  public:
    enum class Pose { Idle, Run, Win, Die, Lose };

    static constexpr const char* kLoseTrigger = "Lose";
    static constexpr const char* kIdleTrigger = "Idle";

    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::GameObject> model;
    // Running steps per second (each leg once).
    float stepRate = 2.6f;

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
    Limb armL_, armR_, legL_, legR_, tail_;
};

}  // namespace game
