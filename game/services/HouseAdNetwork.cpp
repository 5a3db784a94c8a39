#include "game/services/HouseAdNetwork.h"

#include "game/services/HouseAdScreen.h"

namespace game {

// A phone's network takes a moment to answer; half a second reads as one without holding anybody up.
HouseAdNetwork::HouseAdNetwork(Fill fill)
    : SimulatedAdNetwork(Settings{.fill = fill, .loadSeconds = 0.5f, .initializeSeconds = 0.2f}) {
    onPresent = [this](Format format, const std::string&) {
        HouseAdScreen& screen = HouseAdScreen::Get();
        // Must precede Present, which runs the screen's Update at once and reads this pointer
        // there.
        screen.m_Network = this;
        screen.Present(format);
    };
    onDismiss = [] { HouseAdScreen::Get().Dismiss(); };
}

std::shared_ptr<engine::BannerView> HouseAdNetwork::CreateBannerView(std::string_view adUnitId,
                                                                     engine::AdSize size,
                                                                     engine::AdPosition position) {
    HouseAdScreen::Get().m_Network = this;
    return SimulatedAdNetwork::CreateBannerView(adUnitId, size, position);
}

HouseAdNetwork::~HouseAdNetwork() {
    onPresent = nullptr;
    onDismiss = nullptr;
}

}  // namespace game
