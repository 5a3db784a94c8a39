#pragma once
// Eases: functions from normalised time t in [0, 1] to the fraction of a tween's change applied at t. Every
// ease starts at 0; all but the even-count flashes end at 1. Screens and data refer to eases by name
// ("OutQuad", "Flash"), so each has one.
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    // A triangle wave of `flashes` rises and falls (see EaseParams); In/Out/InOut ease each rise and fall.
    Flash,
    InFlash,
    OutFlash,
    InOutFlash,
};

// The ease a tween has unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Shape settings of the eases that have any. Out-of-range values are brought into range when a tween takes
// them (flashes at least 1, power clamped to [-1, 1]).
struct EaseParams {
    // Back eases: how far past the ends they swing (1.70158 overshoots by about 10%).
    float overshoot = 1.70158f;
    // Flash eases: number of rises and falls, a whole number >= 1. Odd counts end on the end value, even
    // counts back on the start value.
    int flashes = 1;
    // Flash eases, in [-1, 1]: > 0 the flashes weaken towards the final value as time goes on, < 0 they
    // start weak and grow to full strength; 0 all flashes are full.
    float power = 0;

    static constexpr EaseParams Back(float overshoot) { return {overshoot, 1, 0}; }
    static constexpr EaseParams Flash(int flashes, float power = 0) { return {1.70158f, flashes, power}; }
};

// The ease at t (clamped to [0, 1]).
float EaseValue(Ease ease, float t, const EaseParams& params = {});

// The ease named `name` ("Linear", "OutQuad", "Flash", ... exactly as the enumerators are spelled), or
// nothing.
std::optional<Ease> EaseFromName(std::string_view name);
// The name of an ease, as EaseFromName reads it.
std::string_view EaseName(Ease ease);

}  // namespace engine
