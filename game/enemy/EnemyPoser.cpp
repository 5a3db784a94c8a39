/*
 * Turns animation triggers into a pose and computes the limb angles from sine waves, with no
 * stored clips. Awake finds the parts and the model's rest position, OnEnable starts over in Idle,
 * and LateUpdate consumes triggers, advances the clocks and writes the whole pose. Catch is timed
 * by clock_ alone; Idle and Run share one path in which blend_ weighs the running motion and
 * phase_ drives the stride.
 */
#include "game/enemy/EnemyPoser.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Animator.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "game/core/ConfigKeys.h"
#include "game/core/LimbRig.h"

namespace game {

namespace {
constexpr float kTau = 6.2831853f;
}  // namespace

void EnemyPoser::Awake() {
    FindRig(*this, anim, model, restPosition_,
            {{"ArmL", armL_},
             {"ArmR", armR_},
             {"LegL", legL_},
             {"LegR", legR_},
             {"WingL", wingL_},
             {"WingR", wingR_},
             {"Head", head_},
             {"Tail", tail_},
             {"LegFL", legFL_},
             {"LegFR", legFR_},
             {"LegBL", legBL_},
             {"LegBR", legBR_}});
}

// This reset is the only way out of Catch. phase_ is not reset, so the stride resumes wherever it
// stopped.
void EnemyPoser::OnEnable() {
    pose_ = Pose::Idle;
    clock_ = 0;
    blend_ = 0;
}

void EnemyPoser::LateUpdate() {
    engine::Animator* a = anim.Get();
    engine::GameObject* m = model.Get();
    if (a == nullptr || m == nullptr) {
        return;
    }
    // A catch holds until the seeker starts over (its next enable brings "Idle").
    if (a->ConsumeTrigger(ConfigKeys::e_Catch)) {
        pose_ = Pose::Catch;
        clock_ = 0;
    }
    // The trigger is consumed before the pose is tested, so a run request made during a catch is
    // used up and not left pending for the next enable. Idle is handled the same way and comes
    // last, so it wins when both arrive in one frame.
    if (a->ConsumeTrigger(ConfigKeys::e_Run) && pose_ != Pose::Catch) {
        pose_ = Pose::Run;
    }
    if (a->ConsumeTrigger(ConfigKeys::e_Idle) && pose_ != Pose::Catch) {
        pose_ = Pose::Idle;
    }
    // The animator's speed scales every motion below; at 0 the pose freezes.
    const float dt = engine::Time::deltaTime() * a->speed;
    clock_ += dt;
    engine::Transform& t = m->transform();

    if (pose_ == Pose::Catch) {
        // Leaps with the lunge, arms (or wings) thrown forward to grab, and holds on.
        const float f = Smooth(clock_ / 0.35f);
        // Half a sine wave: the leap peaks at 0.45 units after 0.35 s and is back to zero at 0.7
        // s, where the clamp keeps it.
        const float leap = std::sin(std::clamp(clock_ / 0.7f, 0.0f, 1.0f) * 3.14159265f) * 0.45f;
        const float shake = std::sin(clock_ * kTau * 5) * 4 * (1 - Smooth(clock_ / 1.2f));
        t.SetLocalPosition(restPosition_ + engine::Vec3(0, leap, 0.1f * f));
        t.SetLocalEulerAngles(engine::Vec3(18 * f, shake, 0));
        t.SetLocalScale(engine::Vec3(1));
        // Arms already held out have less far to swing: with armReach 80 the pitch changes by 20
        // degrees at full reach, with 0 by 100.
        Swing(armL_, {-(100 - armReach) * f, 0, 12 * f});
        Swing(armR_, {-(100 - armReach) * f, 0, -12 * f});
        Swing(wingL_, {0, 0, -55 * f});
        Swing(wingR_, {0, 0, 55 * f});
        Swing(legL_, {-25 * f, 0, 0});
        Swing(legR_, {20 * f, 0, 0});
        Swing(legFL_, {-40 * f, 0, 0});
        Swing(legFR_, {-40 * f, 0, 0});
        Swing(legBL_, {30 * f, 0, 0});
        Swing(legBR_, {30 * f, 0, 0});
        Swing(head_, {-10 * f, 0, 0});
        Swing(tail_, {0, std::sin(clock_ * kTau * 4) * 30, 0});
        return;
    }

    // Ease in and out of the run so a stop does not snap the limbs back.
    const float target = pose_ == Pose::Run ? 1.0f : 0.0f;
    // The weight moves by at most 6 per second, so a full change takes a sixth of a second: at 60
    // frames per second, 0.1 a frame. Clamping the remaining difference keeps it from overshooting
    // the target.
    blend_ += std::clamp(target - blend_, -dt * 6, dt * 6);
    // Wings beat at stepRate even at rest and twice as fast on the run; the other gaits go from
    // 0.6 up to stepRate. At 2.2 that is 2.2 to 4.4 for Fly and 0.6 to 2.2 for the rest.
    const float rate =
        gait == Gait::Fly ? stepRate * (1.0f + blend_) : stepRate * blend_ + 0.6f * (1 - blend_);
    // The factor 0.5 makes one sine cycle hold two strides, one for each leg: a rate of 2.2 gives
    // 1.1 cycles per second. Wrapping at a full turn keeps the phase small; the gaits use it only
    // at whole multiples, so the wrap does not show.
    phase_ = std::fmod(phase_ + dt * kTau * rate * 0.5f, kTau);
    const float breath = std::sin(clock_ * kTau * 0.6f);
    const float s = std::sin(phase_);
    engine::Vec3 offset(0);
    engine::Vec3 lean(0);
    engine::Vec3 scale(1);

    switch (gait) {
        case Gait::Walk: {
            // A shamble: rolling shoulders, arms kept out, legs dragging.
            offset.y = std::abs(s) * 0.08f * blend_;
            // The breathing roll fades out as the stride's roll fades in, so the two never add up
            // at full strength.
            lean = {8 * blend_, 0, s * 6 * blend_ + breath * 2 * (1 - blend_)};
            const float swing = s * 30 * blend_;
            Swing(legL_, {swing, 0, 0});
            Swing(legR_, {-swing, 0, 0});
            // Each arm swings against the leg on its own side, at 0.4 of the leg's angle.
            Swing(armL_, {-swing * 0.4f + breath * 4, 0, 0});
            Swing(armR_, {swing * 0.4f - breath * 4, 0, 0});
            Swing(head_, {0, 0, breath * 5 + s * 4 * blend_});
            break;
        }
        case Gait::Fly: {
            // Hovers and beats its wings, faster on the move.
            offset.y = std::sin(clock_ * kTau * 0.9f) * 0.08f + std::sin(phase_ * 2) * 0.04f;
            lean = {14 * blend_, 0, 0};
            const float beat = std::sin(phase_ * 2) * 45;
            Swing(wingL_, {0, 0, beat});
            Swing(wingR_, {0, 0, -beat});
            break;
        }
        case Gait::Roll: {
            // Treads: no stride, a forward tilt while moving and a scanning head.
            offset.y = std::sin(clock_ * kTau * 4) * 0.01f * blend_;
            lean = {6 * blend_, 0, 0};
            Swing(head_, {0, std::sin(clock_ * kTau * 0.3f) * 35 * (1 - blend_), 0});
            Swing(armL_, {-s * 15 * blend_, 0, 0});
            Swing(armR_, {s * 15 * blend_, 0, 0});
            break;
        }
        case Gait::Float: {
            // Drifts up and down, sways, and trails when it moves.
            offset.y = std::sin(clock_ * kTau * 0.5f) * 0.12f;
            lean = {-10 * blend_, 0, std::sin(clock_ * kTau * 0.35f) * 6};
            scale = {1 + 0.03f * breath, 1 - 0.03f * breath, 1 + 0.03f * breath};
            Swing(armL_, {0, 0, -20 - 10 * breath});
            Swing(armR_, {0, 0, 20 + 10 * breath});
            break;
        }
        case Gait::Hop: {
            // Bounces along on its one pole, arms flapping loose.
            const float hop = std::abs(s);
            offset.y = hop * 0.22f * blend_;
            lean = {6 * blend_, 0, breath * 3};
            // Squashes the body at the bottom of the hop and releases it at the top: at full run,
            // hop 0 gives 1.05 wide and 0.94 tall, hop 1 gives no change.
            scale = {1 + 0.05f * (1 - hop) * blend_, 1 - 0.06f * (1 - hop) * blend_, 1};
            Swing(armL_, {0, 0, -hop * 18 * blend_ - breath * 3});
            Swing(armR_, {0, 0, hop * 18 * blend_ + breath * 3});
            break;
        }
        case Gait::Trot: {
            // Diagonal legs together, head bobbing, tail wagging.
            offset.y = std::abs(s) * 0.05f * blend_;
            const float swing = s * 32 * blend_;
            Swing(legFL_, {swing, 0, 0});
            Swing(legBR_, {swing, 0, 0});
            Swing(legFR_, {-swing, 0, 0});
            Swing(legBL_, {-swing, 0, 0});
            Swing(head_, {std::sin(phase_ * 2) * 6 * blend_ + breath * 3, 0, 0});
            Swing(tail_, {0, std::sin(clock_ * kTau * (1.0f + 2.5f * blend_)) * 28, 0});
            break;
        }
    }
    // Written from the rest position every frame, not added to the current one, so offsets never
    // accumulate.
    t.SetLocalPosition(restPosition_ + offset);
    t.SetLocalEulerAngles(lean);
    t.SetLocalScale(scale);
}

}  // namespace game
