#pragma once
// The pulse of the HUD's counters: the label grows to twice its size over 0.25 s and shrinks back over
// 0.25 s, on game time with the default ease, and its new text is written at one moment of the pulse (the
// level gold as it starts to shrink, the keys counter when the pulse is over).
#include "engine/tween/InlineFunction.h"
#include "engine/tween/Tween.h"

namespace engine {
class Component;
}

namespace game {

class UIPulse {
  public:
    static constexpr float kStepSeconds = 0.25f;
    static constexpr float kScale = 2.0f;

    enum class TextMoment { SecondStepStarts, SecondStepCompletes };

    // Starts a pulse on the label's transform; `write` runs at `moment`. A pulse already running on the
    // label keeps running: the newest one writes the scale each frame.
    static engine::Sequence Play(engine::Component& label, TextMoment moment, engine::TweenCallback write);
};

}  // namespace game
