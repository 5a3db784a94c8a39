#pragma once
// What the game tells the outside about itself, and the advertising controller as the game boots it: its three ad unit ids from the tuning file's "ads"
// section, and the loading panel it switches while a video is fetched.
#include <string>

#include "game/services/HouseAdScreen.h"

namespace game::content {

struct AdUnitIds {
    std::string banner;
    std::string interstitial;
    std::string rewarded;
};

// The ids in the tuning file ("bannerId", "interstitialId", "rewardedId").
AdUnitIds AdUnitIdsData();
// Empty when every id has the publisher/unit form; otherwise one line naming the key at fault and its value.
std::string CheckAdUnitIds();

// The game's identifier in the stores and its feedback address, from the tuning file's "app" section, into
// the platform's app information (the version comes from the build).
void ApplyAppSettings();

// What the house ads advertise: the cheapest gold character the player does not own, else a locked video
// character, else the character in use.
HouseAdScreen::Offer HouseAdOffer();

// Creates the process's advertising controller (it keeps itself across scene loads).
void AddAdsManager();

}  // namespace game::content
