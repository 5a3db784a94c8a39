#include "engine/tween/Ease.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

constexpr float kHalfPi = 1.57079632679489661923f;
constexpr float kPi = 3.14159265358979323846f;

float InQuad(float t) {
    return t * t;
}
float OutQuad(float t) {
    return t * (2 - t);
}
float InOutQuad(float t) {
    return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
}

// One rise or fall of a flash, shaped by the flash flavour.
float FlashShape(Ease ease, float u) {
    switch (ease) {
        case Ease::InFlash:
            return InQuad(u);
        case Ease::OutFlash:
            return OutQuad(u);
        case Ease::InOutFlash:
            return InOutQuad(u);
        default:
            return u;
    }
}

float FlashValue(Ease ease, float t, int flashes, float power) {
    const int n = std::max(1, flashes);
    const float s = 1.0f / static_cast<float>(n);
    // k-th rise or fall (1-based); t = 0 belongs to the first, and rounding never runs past the last.
    const int k = std::clamp(static_cast<int>(std::ceil(t * static_cast<float>(n))), 1, n);
    const float tau = t - static_cast<float>(k - 1) * s;
    const float raw = (k % 2 == 1) ? tau / s : (s - tau) / s;
    const float u = FlashShape(ease, std::clamp(raw, 0.0f, 1.0f));
    const float p = std::clamp(power, -1.0f, 1.0f);
    if (p > 0) {
        // Weakening: the swings away from where the wave comes to rest shrink as time goes on, so the
        // first flash is full and the last one is the faintest; start and end stay put.
        const float rest = (n % 2 == 1) ? 1.0f : 0.0f;
        return rest + (u - rest) * (1 - p * t);
    }
    if (p < 0) {
        // Strengthening: the swings grow from (1 + p) of full to full by the end.
        return u * (1 + p * (1 - t));
    }
    return u;
}

struct NamedEase {
    std::string_view name;
    Ease ease;
};
constexpr std::array<NamedEase, 17> kNames{{
    {"Linear", Ease::Linear},
    {"InSine", Ease::InSine},
    {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine},
    {"InQuad", Ease::InQuad},
    {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad},
    {"InCubic", Ease::InCubic},
    {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic},
    {"InBack", Ease::InBack},
    {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack},
    {"Flash", Ease::Flash},
    {"InFlash", Ease::InFlash},
    {"OutFlash", Ease::OutFlash},
    {"InOutFlash", Ease::InOutFlash},
}};

}  // namespace

float EaseValue(Ease ease, float t, const EaseParams& params) {
    t = std::clamp(t, 0.0f, 1.0f);
    const bool flash =
        ease == Ease::Flash || ease == Ease::InFlash || ease == Ease::OutFlash || ease == Ease::InOutFlash;
    // The ends are exact, whatever rounding the formulas would bring.
    if (t <= 0) {
        return 0;
    }
    if (t >= 1 && !flash) {
        return 1;
    }
    const float s = params.overshoot;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1);
        case Ease::InQuad:
            return InQuad(t);
        case Ease::OutQuad:
            return OutQuad(t);
        case Ease::InOutQuad:
            return InOutQuad(t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) {
                return 4 * t * t * t;
            }
            const float u = 2 * t - 2;
            return 0.5f * u * u * u + 1;
        }
        case Ease::InBack:
            return t * t * ((s + 1) * t - s);
        case Ease::OutBack: {
            const float u = t - 1;
            return 1 + (s + 1) * u * u * u + s * u * u;
        }
        case Ease::InOutBack: {
            const float s2 = s * 1.525f;
            if (t < 0.5f) {
                const float u = 2 * t;
                return 0.5f * (u * u * ((s2 + 1) * u - s2));
            }
            const float u = 2 * t - 2;
            return 0.5f * (u * u * ((s2 + 1) * u + s2) + 2);
        }
        case Ease::Flash:
        case Ease::InFlash:
        case Ease::OutFlash:
        case Ease::InOutFlash:
            return FlashValue(ease, t, params.flashes, params.power);
    }
    return t;
}

std::optional<Ease> EaseFromName(std::string_view name) {
    for (const NamedEase& n : kNames) {
        if (n.name == name) {
            return n.ease;
        }
    }
    return std::nullopt;
}

std::string_view EaseName(Ease ease) {
    for (const NamedEase& n : kNames) {
        if (n.ease == ease) {
            return n.name;
        }
    }
    return {};
}

}  // namespace engine
