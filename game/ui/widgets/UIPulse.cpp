/*
 * Chains a grow and a shrink tween into one sequence and hangs the caller's write on the shrink.
 */
#include "game/ui/widgets/UIPulse.h"

#include <utility>

#include "engine/runtime/Component.h"
#include "engine/runtime/Transform.h"

namespace game {

engine::Sequence UIPulse::Play(engine::Component& label, TextMoment moment, engine::TweenCallback write) {
    engine::Transform& t = label.transform();
    engine::Tween grow = engine::Tweens::Scale(t, engine::Vec3(kScale), kStepSeconds);
    engine::Tween shrink = engine::Tweens::Scale(t, engine::Vec3(1.0f), kStepSeconds);
    if (moment == TextMoment::SecondStepStarts) {
        shrink.OnStart(std::move(write));
    } else {
        shrink.OnComplete(std::move(write));
    }
    // Shrink follows grow, so it starts 0.25 s in and completes at 0.5 s.
    return engine::Tweens::NewSequence().Append(grow).Append(shrink);
}

}  // namespace game
