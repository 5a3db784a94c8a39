// Every screen a player meets, under every key and tap that might go through it: Escape, Enter, Space, a tap
// beside the screen's buttons, and a quick second tap on its main button. Each case starts the game afresh,
// brings the screen up, gives the one input and checks what is on top afterwards, the time scale, how often
// a level started or ended, and that no button of a screen lying under the top one was pressed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/AdNetwork.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Find.h"
#include "engine/ui/Button.h"
#include "game/core/ConfigKeys.h"
#include "game/enemy/Enemy.h"
#include "game/flow/CheatGame.h"
#include "game/services/AdsManager.h"
#include "game/services/HouseAdNetwork.h"
#include "game/services/HouseAdScreen.h"
#include "game/ui/popups/PopupCaller.h"
#include "game/ui/popups/PopupLevelReward.h"
#include "game/ui/popups/PopupPause.h"
#include "game/ui/popups/PopupRateUs.h"
#include "game/ui/shop/PopupOutfit.h"
#include "game/ui/tutorial/PopupTutorial.h"
#include "tests/play/LevelFlowHarness.h"

namespace {

using namespace playtest;
using game::GUIManager;

enum class In { Escape, Enter, Space, TapOutside, DoubleTap };

const char* Name(In in) {
    switch (in) {
        case In::Escape:
            return "Escape";
        case In::Enter:
            return "Enter";
        case In::Space:
            return "Space";
        case In::TapOutside:
            return "a tap outside";
        case In::DoubleTap:
            return "a second quick tap";
    }
    return "";
}

// What is on top, by the name the table uses.
std::string Top() {
    if (const game::HouseAdScreen* ad = game::HouseAdScreen::Find(); ad != nullptr && ad->IsFullScreenShown()) {
        return "ad";
    }
    if (const engine::GameObject* loading = GUIManager::Instance()->GetGOPanelLoading();
        loading != nullptr && loading->activeInHierarchy()) {
        return "loading";
    }
    if (game::UICanvas* popup = GUIManager::Instance()->TopPopup()) {
        switch (popup->ID()) {
            case game::UIID::POPUP_WIN:
                return "win";
            case game::UIID::POPUP_LOSE:
                return "lose";
            case game::UIID::POPUP_PAUSE:
                return "pause";
            case game::UIID::POPUP_OUTFIT:
                return "shop";
            case game::UIID::POPUP_LEVELREWARD:
                return "level reward";
            case game::UIID::POPUP_RATEUS:
                return "rate-us";
            case game::UIID::POPUP_TUTORIAL:
                return "lesson";
            default:
                return "popup";
        }
    }
    if (const auto* cheats = engine::FindObjectOfType<game::CheatGame>();
        cheats != nullptr && cheats->g_CheatPanel->activeInHierarchy()) {
        return "cheats";
    }
    game::PanelInGame* hud = engine::FindObjectOfType<game::PanelInGame>();
    if (hud == nullptr) {
        return "none";
    }
    return hud->g_Play->activeInHierarchy() ? "home" : "play";
}

// The object everything of the top screen lies under.
engine::GameObject* TopRoot() {
    if (game::HouseAdScreen* ad = game::HouseAdScreen::Find(); ad != nullptr && ad->IsFullScreenShown()) {
        return ad->g_FullScreen.Get();
    }
    if (game::UICanvas* popup = GUIManager::Instance()->TopPopup()) {
        return &popup->gameObject();
    }
    if (auto* cheats = engine::FindObjectOfType<game::CheatGame>(); cheats != nullptr && cheats->g_CheatPanel->activeInHierarchy()) {
        return cheats->g_CheatPanel.Get();
    }
    game::PanelInGame* hud = engine::FindObjectOfType<game::PanelInGame>();
    return hud != nullptr ? &hud->gameObject() : nullptr;
}

bool Under(const engine::GameObject& object, const engine::GameObject& root) {
    for (const engine::Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        if (t == &root.transform()) {
            return true;
        }
    }
    return false;
}

// What an input leaves: the screen on top, the time scale, and the levels started and ended meanwhile.
struct After {
    // A view of the literal a row names: as a std::string, GCC 12 at -O3 warns falsely that the table's strings
    // may be used uninitialized while it builds the table (-Wmaybe-uninitialized).
    std::string_view top;
    float timeScale = 1;
    int starts = 0;
    int ends = 0;
};

struct Row {
    std::string screen;
    // The house ads fill (the ads' own rows); elsewhere none comes, so nothing covers what a row checks.
    bool ads;
    // Brings the screen up (false when it could not).
    std::function<bool()> setUp;
    // The button a quick double tap lands on: the screen's main one.
    std::function<engine::Button*()> mainButton;
    After escape, enter, space, tapOutside, doubleTap;

    const After& For(In in) const {
        switch (in) {
            case In::Escape:
                return escape;
            case In::Enter:
                return enter;
            case In::Space:
                return space;
            case In::TapOutside:
                return tapOutside;
            case In::DoubleTap:
                return doubleTap;
        }
        return escape;
    }
};

class ScreenKeys : public LevelFlow {
  protected:
    void SetUp() override {
        LevelFlow::SetUp();
        game::Enemy::s_BlindForDebug = true;
    }
    void TearDown() override {
        game::Enemy::s_BlindForDebug = false;
        game::CheatGame::s_ForTesters = false;
        engine::AdNetwork::SetCurrent(nullptr);
        LevelFlow::TearDown();
        network_.reset();
    }

    // A fresh game for one case: the house ads, filling or not; the shop lesson passed unless a case wants it.
    void Fresh(bool ads) {
        TearDown();
        SetUp();
        network_ = std::make_unique<game::HouseAdNetwork>(ads ? engine::SimulatedAdNetwork::Fill::Always
                                                              : engine::SimulatedAdNetwork::Fill::Never);
        engine::AdNetwork::SetCurrent(network_.get());
        engine::SettingsStore::Get().SetInt(game::ConfigKeys::SHOP_BUYBYGOLD, 1);
    }

    static void Press(engine::Key key) {
        engine::Input::BeginFrame();
        engine::Input::SetKey(key, true);
        engine::Engine::Step(kFrame);
        engine::Input::BeginFrame();
        engine::Input::SetKey(key, false);
        engine::Engine::Step(kFrame);
    }

    // Gives the input; says which buttons of screens under the top one it pressed (none, or their names).
    static std::string Give(In in, engine::Button* main) {
        // Whether a button is the top screen's is read before the input: pressing one may move it (the shop
        // lesson puts what it lifted back in its screen).
        engine::GameObject* root = TopRoot();
        auto behind = std::make_shared<std::string>();
        for (engine::Button* button : engine::FindObjectsOfType<engine::Button>()) {
            if (root == nullptr || !Under(button->gameObject(), *root)) {
                button->AddListener([behind, name = button->gameObject().name()] { *behind += " " + name; });
            }
        }
        switch (in) {
            case In::Escape:
                Press(engine::Key::Escape);
                break;
            case In::Enter:
                Press(engine::Key::Enter);
                break;
            case In::Space:
                Press(engine::Key::Space);
                break;
            case In::TapOutside:
                TapAt({engine::Screen::width() * 0.03f, engine::Screen::height() * 0.85f});
                break;
            case In::DoubleTap: {
                const engine::Vec2 at = main != nullptr ? engine::RectOf(main->gameObject()).ScreenRect().center()
                                                        : engine::Vec2(engine::Screen::width() * 0.5f,
                                                                       engine::Screen::height() * 0.3f);
                TapAt(at);
                TapAt(at);
                break;
            }
        }
        return *behind;
    }

    // Lets what the input started finish: a fade, the camera's glide, a scene change behind the loading bar.
    static void Settle() {
        Seconds(0.4f);
        StepUntil([] { return Top() != "loading"; }, 8);
        Seconds(1.2f);
    }

    // ---- Bringing the screens up

    bool Home(int level = 2) {
        Boot();
        game::ProfileManager::SetLevel(level);
        if (!StepUntil(PlaySceneReady, 20)) {
            return false;
        }
        Seconds(1.2f);
        return true;
    }
    bool Running(int level) {
        BootToRunningLevel(level);
        Seconds(0.3f);
        return Top() == "play" && Flow()->LevelRunning();
    }
    bool OfferUp() {
        if (!Running(5) || (End(game::GameEvent::CHAR_WIN), !StepUntil([] { return Top() == "level reward"; }, 5))) {
            return false;
        }
        Seconds(game::PopupLevelReward::kNoThanksDelay + 0.2f);
        return true;
    }
    bool WinUp(int level) {
        if (!Running(level) || Win() == nullptr) {
            return false;
        }
        Seconds(1.3f);
        return Top() == "win";
    }
    bool ShopUp() {
        if (!Home() || Top() != "home") {
            return false;
        }
        Tap(Hud()->btn_Outfit.Get());
        Seconds(0.5f);
        return Top() == "shop";
    }
    static game::PopupTutorial* Lesson() { return game::PopupCaller::GetTutorialPopup(); }
    bool LessonAtHome() {
        engine::SettingsStore::Get().SetInt(game::ConfigKeys::SHOP_BUYBYGOLD, 0);
        if (!Home() || Top() != "home") {
            return false;
        }
        // As the claim of a win opens it.
        game::PopupCaller::OpenTutorialPopup(false);
        Lesson()->SetupTutShopByBuyGold_ClickShopIcon();
        Seconds(0.5f);
        return Top() == "lesson";
    }
    bool LessonInShop() {
        if (!LessonAtHome()) {
            return false;
        }
        Tap(Lesson()->LiftedButton());
        Seconds(0.6f);
        return Top() == "lesson" && Lesson()->Lifted() != &engine::RectOf(*Hud()->g_Shop);
    }
    static game::HouseAdScreen* Ad() {
        game::HouseAdScreen* ad = game::HouseAdScreen::Find();
        return ad != nullptr && ad->IsFullScreenShown() ? ad : nullptr;
    }
    bool InterstitialAfterLoss(bool waitForClose) {
        if (!Running(2) || Lose() == nullptr) {
            return false;
        }
        Tap(Open<game::PopupLose>()->btn_Home.Get());
        if (!StepUntil([] { return Ad() != nullptr; }, 8)) {
            return false;
        }
        Seconds(waitForClose ? game::HouseAdNetwork::kInterstitialSeconds + 0.3f : 0.5f);
        return Ad() != nullptr && Ad()->format() == engine::SimulatedAdNetwork::Format::Interstitial;
    }
    bool VideoAskedForInShop() {
        if (!ShopUp()) {
            return false;
        }
        Tap(dynamic_cast<game::PopupOutfit*>(Current())->btn_AdsGold.Get());
        return StepUntil([] { return Ad() != nullptr; }, 3) && Ad()->format() == engine::SimulatedAdNetwork::Format::Rewarded;
    }
    bool VideoBetweenLevels() {
        if (!Home() || Top() != "home") {
            return false;
        }
        game::AdsManager* ads = game::AdsManager::Instance();
        // Nothing loaded for the interstitial: the between-levels ad falls to the video.
        ads->interstitial = network_->CreateInterstitialAd(ads->m_InterId);
        ads->Ad();
        Seconds(0.5f);
        return Ad() != nullptr && Ad()->format() == engine::SimulatedAdNetwork::Format::Rewarded;
    }

    template <class T>
    static engine::Button* Of(engine::Ref<engine::Button> T::*button) {
        T* popup = dynamic_cast<T*>(GUIManager::Instance()->TopPopup());
        return popup != nullptr ? (popup->*button).Get() : nullptr;
    }
    static engine::Button* AdClose() { return Ad() != nullptr ? Ad()->btn_Close.Get() : nullptr; }

    std::unique_ptr<game::HouseAdNetwork> network_;
};

TEST_F(ScreenKeys, NoKeyOrTapGoesThroughTheScreenOnTop) {
    const After home{"home"};
    const After play{"play"};
    const Row rows[] = {
        {"home", false, [&] { return Home() && Top() == "home"; }, [] { return Hud()->btn_Play.Get(); },
         home, {"play", 1, 1}, {"play", 1, 1}, home, {"play", 1, 1}},
        {"HUD in play", false, [&] { return Running(2); }, [] { return Hud()->btn_Pause.Get(); },
         {"pause", 0}, play, play, play, {"pause", 0}},
        // The first level has no pause button, and Escape presses what the screen shows.
        {"HUD in play, level 1", false, [&] { return Running(1); }, [] { return nullptr; },
         play, play, play, play, play},
        {"win", false, [&] { return WinUp(2); }, [] { return Of(&game::PopupWin::btn_Claim); },
         {"win"}, {"home", 1, 0, 1}, {"home", 1, 0, 1}, {"win"}, {"home", 1, 0, 1}},
        {"lose", false, [&] { return Running(2) && Lose() != nullptr; }, [] { return Of(&game::PopupLose::btn_Retry); },
         {"lose"}, {"play", 1, 1}, {"play", 1, 1}, {"lose"}, {"play", 1, 1}},
        {"pause", false, [&] { return Running(2) && (Hud()->OnPause(), Seconds(0.3f), Top() == "pause"); },
         [] { return Of(&game::PopupPause::btn_Resume); },
         play, play, play, {"pause", 0}, play},
        {"shop", false, [&] { return ShopUp(); }, [] { return Of(&game::UICanvas::btn_Close); },
         home, {"shop"}, {"shop"}, {"shop"}, home},
        {"lesson, at the shop button", false, [&] { return LessonAtHome(); }, [] { return Lesson()->LiftedButton(); },
         home, {"lesson"}, {"lesson"}, {"lesson"}, {"lesson"}},
        {"lesson, at the card", false, [&] { return LessonInShop(); }, [] { return Lesson()->LiftedButton(); },
         {"shop"}, {"lesson"}, {"lesson"}, {"lesson"}, {"lesson"}},
        {"level reward", false, [&] { return OfferUp(); }, [] { return Of(&game::PopupLevelReward::btn_NoThanks); },
         {"win"}, {"level reward"}, {"level reward"}, {"level reward"}, {"win"}},
        {"rate-us", false,
         [&] { return Home() && (game::PopupCaller::OpenRateUsPopup(), Seconds(0.4f), Top() == "rate-us"); },
         [] { return Of(&game::UICanvas::btn_Close); },
         home, {"rate-us"}, {"rate-us"}, {"rate-us"}, home},
        {"cheat panel", false, [&] { return (game::CheatGame::s_ForTesters = true, Home()) && Top() == "cheats"; },
         [] {
             engine::Transform* close =
                 engine::FindObjectOfType<game::CheatGame>()->g_CheatPanel->transform().Find("Card/Close");
             return close != nullptr ? close->gameObject().GetComponent<engine::Button>() : nullptr;
         },
         home, {"cheats"}, {"cheats"}, {"cheats"}, home},
        {"interstitial, counting down", true, [&] { return InterstitialAfterLoss(false); }, [] { return AdClose(); },
         {"ad", 0}, {"ad", 0}, {"ad", 0}, {"ad", 0}, {"ad", 0}},
        {"interstitial, its close offered", true, [&] { return InterstitialAfterLoss(true); },
         [] { return AdClose(); }, home, {"ad", 0}, {"ad", 0}, {"ad", 0}, home},
        {"video asked for", true, [&] { return VideoAskedForInShop(); }, [] { return AdClose(); },
         {"shop"}, {"ad", 0}, {"ad", 0}, {"ad", 0}, {"shop"}},
        {"video between levels", true, [&] { return VideoBetweenLevels(); }, [] { return AdClose(); },
         home, {"ad", 0}, {"ad", 0}, {"ad", 0}, home},
    };
    for (const Row& row : rows) {
        for (In in : {In::Escape, In::Enter, In::Space, In::TapOutside, In::DoubleTap}) {
            SCOPED_TRACE(row.screen + " + " + Name(in));
            Fresh(row.ads);
            ASSERT_TRUE(row.setUp()) << "the screen came up (" << Top() << " on top)";
            Counter starts(game::GameEvent::LEVEL_START);
            Counter ends(game::GameEvent::LEVEL_END);
            const std::string behind = Give(in, row.mainButton());
            const bool adAfter = row.For(in).top == "ad";
            if (!adAfter) {
                Settle();
            } else {
                Seconds(0.4f);
            }
            const After& want = row.For(in);
            EXPECT_EQ(Top(), want.top);
            EXPECT_EQ(engine::Time::timeScale(), want.timeScale);
            EXPECT_EQ(starts.count, want.starts) << "levels started";
            EXPECT_EQ(ends.count, want.ends) << "levels ended";
            EXPECT_EQ(behind, "") << "pressed under the top screen";
        }
    }
}

}  // namespace
