/*
 * Drives the model procedurally, without animation clips. Each LateUpdate first picks the pose
 * from the animator's triggers and running flag, then advances clock_ and computes the whole pose
 * from it. Idle and run share one branch and are mixed by blend_; the other poses depend on clock_
 * alone, which restarts when their trigger arrives. Every branch writes position, rotation, scale
 * and all five limbs, so nothing of the previous pose lingers.
 */
#include "game/player/CharacterPoser.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Animator.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "game/core/LimbRig.h"
#include "game/player/Character.h"

namespace game {

namespace {
// One full turn in radians: sin(clock_ * kTau * f) swings f times per second.
constexpr float kTau = 6.2831853f;
}  // namespace

void CharacterPoser::Awake() {
    FindRig(*this, anim, model, restPosition_,
            {{"ArmL", armL_}, {"ArmR", armR_}, {"LegL", legL_}, {"LegR", legR_}, {"Tail", tail_}});
}

void CharacterPoser::OnEnable() {
    pose_ = Pose::Idle;
    clock_ = 0;
    blend_ = 0;
}

void CharacterPoser::LateUpdate() {
    engine::Animator* a = anim.Get();
    engine::GameObject* m = model.Get();
    if (a == nullptr || m == nullptr) {
        return;
    }
    // Scaled by the animator's speed, so a speed of 0 freezes the pose. It must not be negative,
    // or the clamp bounds below would cross.
    const float dt = engine::Time::deltaTime() * a->speed;
    // The order sets the priority: death beats everything else. A win trigger is consumed even
    // when the hider is already dead, because that test comes first, so it cannot fire later. Win,
    // Die and Lose last until another trigger; the running flag only switches between Idle and
    // Run.
    if (a->ConsumeTrigger(Character::kDieTrigger)) {
        pose_ = Pose::Die;
        clock_ = 0;
    } else if (a->ConsumeTrigger(Character::kWinTrigger) && pose_ != Pose::Die) {
        pose_ = Pose::Win;
        clock_ = 0;
    } else if (a->ConsumeTrigger(kLoseTrigger)) {
        pose_ = Pose::Lose;
        clock_ = 0;
    } else if (a->ConsumeTrigger(kIdleTrigger)) {
        pose_ = Pose::Idle;
        clock_ = 0;
    } else if (pose_ == Pose::Idle || pose_ == Pose::Run) {
        pose_ = a->GetBool(Character::kIsRunning) ? Pose::Run : Pose::Idle;
    }
    clock_ += dt;

    engine::Transform& t = m->transform();
    switch (pose_) {
        case Pose::Idle:
        case Pose::Run: {
            // Ease in and out of the run so a stop does not snap the limbs back.
            const float target = pose_ == Pose::Run ? 1.0f : 0.0f;
            // Moves at most 8 per second, so a full change takes an eighth of a second: a frame of
            // 0.02 s shifts the weight by 0.16.
            blend_ += std::clamp(target - blend_, -dt * 8, dt * 8);
            // One cycle holds two steps, hence the half: 2.6 steps per second make 1.3 cycles.
            // Wrapping at a full turn keeps the float precise without a jump in the sine.
            phase_ = std::fmod(phase_ + dt * kTau * stepRate * 0.5f, kTau);
            const float breath = std::sin(clock_ * kTau * 0.7f) * (1 - blend_);
            const float bob = std::abs(std::sin(phase_)) * 0.14f * blend_;
            // Offset from the rest position, not from last frame's, so the bob cannot add up to a
            // drift.
            t.SetLocalPosition(restPosition_ + engine::Vec3(0, bob, 0));
            t.SetLocalEulerAngles(engine::Vec3(11 * blend_, 0, std::sin(phase_) * 3 * blend_));
            t.SetLocalScale(engine::Vec3(1 - 0.012f * breath, 1 + 0.028f * breath, 1 - 0.012f * breath));
            const float swing = std::sin(phase_) * 38 * blend_;
            Swing(legL_, {swing, 0, 0});
            Swing(legR_, {-swing, 0, 0});
            // Each arm swings against the leg on its own side, at nine tenths of its angle.
            Swing(armL_, {-swing * 0.9f, 0, 4 * breath});
            Swing(armR_, {swing * 0.9f, 0, -4 * breath});
            Swing(tail_, {0, std::sin(clock_ * kTau * (0.8f + 1.6f * blend_)) * (12 + 18 * blend_), 0});
            break;
        }
        case Pose::Win: {
            // Hops with a turn each, arms up.
            const float hop = std::abs(std::sin(clock_ * kTau * 0.8f));
            t.SetLocalPosition(restPosition_ + engine::Vec3(0, 0.55f * hop, 0));
            t.SetLocalEulerAngles(engine::Vec3(0, std::fmod(clock_ * 300.0f, 360.0f), 0));
            // Squashed at landing (hop 0: 1.05 wide, 0.94 high) and back to normal size at the top
            // of the hop.
            t.SetLocalScale(
                engine::Vec3(1 + 0.05f * (1 - hop), 1 - 0.06f * (1 - hop), 1 + 0.05f * (1 - hop)));
            const float wave = std::sin(clock_ * kTau * 2) * 15;
            Swing(armL_, {0, 0, -150 + wave});
            Swing(armR_, {0, 0, 150 - wave});
            Swing(legL_, {-20 * hop, 0, 0});
            Swing(legR_, {-20 * hop, 0, 0});
            Swing(tail_, {0, wave * 2, 0});
            break;
        }
        case Pose::Lose: {
            // Sinks into a sulk over a third of a second: shoulders down, head bowed, arms hanging in front,
            // then a slow shake of the head and a sigh.
            const float f = Smooth(clock_ / 0.35f);
            const float shake = std::sin(clock_ * kTau * 0.6f) * 14 * f;
            // Not weighted by f, yet it starts without a jump because the sine is 0 when the clock
            // restarts.
            const float sigh = std::sin(clock_ * kTau * 0.35f);
            t.SetLocalPosition(restPosition_ + engine::Vec3(0, -0.12f * f, 0));
            t.SetLocalEulerAngles(engine::Vec3(16 * f, shake, 0));
            t.SetLocalScale(engine::Vec3(1 + 0.03f * f, 1 - 0.05f * f + 0.012f * sigh, 1 + 0.03f * f));
            Swing(armL_, {-28 * f, 0, 8 * f});
            Swing(armR_, {-28 * f, 0, -8 * f});
            Swing(legL_, {0, 0, -6 * f});
            Swing(legR_, {0, 0, 6 * f});
            Swing(tail_, {0, 0, 0});
            break;
        }
        case Pose::Die: {
            // Topples backwards over half a second and stays down, limbs limp.
            const float f = Smooth(clock_ / 0.5f);
            t.SetLocalPosition(restPosition_ + engine::Vec3(0, 0.25f * f, -0.2f * f));
            t.SetLocalEulerAngles(engine::Vec3(-88 * f, 0, 0));
            // Clears any squash or breathing scale left by the pose that the fall interrupted.
            t.SetLocalScale(engine::Vec3(1));
            Swing(armL_, {0, 0, -60 * f});
            Swing(armR_, {0, 0, 60 * f});
            Swing(legL_, {-15 * f, 0, 0});
            Swing(legR_, {-25 * f, 0, 0});
            Swing(tail_, {0, 0, 0});
            break;
        }
    }
}

}  // namespace game
