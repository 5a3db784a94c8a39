#pragma once
// The desktop's ad network: the simulated network with its ads drawn by the game itself, so a player sees
// what a phone would show. A banner strip along the bottom while a banner is loaded; an interstitial over
// the whole screen with a countdown before its close button appears; a rewarded video with a countdown
// that pays only when it runs out — closing it earlier pays nothing and still closes it.
//
// The drawing lives on a canvas of its own above every popup, made on first use and kept across scene
// loads; its countdowns run on real time, so a paused game does not freeze an ad.
#include <string_view>

#include "engine/platform/SimulatedAdNetwork.h"

namespace game {

class HouseAdNetwork : public engine::SimulatedAdNetwork {
  public:
    // Seconds an interstitial stays before it may be closed, and a rewarded video runs before it pays.
    static constexpr float kInterstitialSeconds = 3;
    static constexpr float kRewardedSeconds = 5;
    // Height of the banner strip in canvas units (the standard 50-unit banner on a phone of this width).
    static constexpr float kBannerHeight = 150;
    // Sorting order of the ads' canvas: above the popups, the loading screens and the block panel.
    static constexpr int kSortingOrder = 1000;

    // "fill", "nofill" or "flaky"; false when the word is none of them. Here in the header, so the command
    // line's reader (and its fuzz target) needs nothing else of the ad network.
    static bool ParseFill(std::string_view word, Fill& fill) {
        if (word == "fill") {
            fill = Fill::Always;
        } else if (word == "nofill") {
            fill = Fill::Never;
        } else if (word == "flaky") {
            fill = Fill::Flaky;
        } else {
            return false;
        }
        return true;
    }

    explicit HouseAdNetwork(Fill fill);
    ~HouseAdNetwork() override;

    // The strip is drawn from the moment a banner view exists: the screen is made here if need be.
    std::shared_ptr<engine::BannerView> CreateBannerView(std::string_view adUnitId, engine::AdSize size,
                                                         engine::AdPosition position) override;
};

}  // namespace game
