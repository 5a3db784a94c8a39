/*
 * Drives the running game and reads its state through free functions that hand back plain values:
 * screen points, strings, numbers and flags. Scene objects are looked up again on each call
 * through the game's singletons or a scene search, so callers hold no pointer that a scene change
 * could leave stale. BootGame comes first, and the functions that read the HUD directly need
 * PlaySceneReady to have turned true. The only object kept here between calls is the house ad
 * network, which lives from UseHouseAds to StopHouseAds. BuildLineup stands apart from that flow
 * and fills a scene of its own with characters, floor and camera.
 */
#include "tests/play/WindowGame.h"

#include "engine/render/Camera.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include <memory>

#include "engine/platform/AdNetwork.h"
#include "engine/platform/SettingsStore.h"
#include "game/content/AdsContent.h"
#include "game/core/ConfigKeys.h"
#include "game/core/EventManager.h"
#include "game/core/EventManagerWithParam.h"
#include "game/level/PrefabManager.h"
#include "game/profile/ProfileManager.h"
#include "game/services/AdsManager.h"
#include "game/services/HouseAdNetwork.h"
#include "game/services/HouseAdScreen.h"
#include "game/ui/GUIManager.h"
#include "game/ui/pictures/CharacterPortraits.h"
#include "game/ui/pictures/MiniCharacterStudio.h"
#include "game/ui/popups/PopupCaller.h"
#include "game/ui/popups/PopupLevelReward.h"
#include "game/ui/popups/PopupLose.h"
#include "game/ui/popups/PopupPause.h"
#include "game/ui/popups/PopupWin.h"
#include "game/ui/shop/PopupOutfit.h"
#include "game/ui/shop/UICharacterCard.h"
#include "game/ui/tutorial/PopupTutorial.h"
#include "game/ui/tutorial/TutorialManager.h"
#include "tests/play/PlayHarness.h"

namespace playwindow {

namespace {
// A missing object gives a point of -1, outside the screen, so a caller can tell it from a real
// position.
engine::Vec2 Middle(engine::GameObject* o) {
    return o != nullptr ? engine::RectOf(*o).ScreenRect().center() : engine::Vec2(-1);
}
// Searched for on each call because claiming a win builds the home screen anew. It is null while
// no HUD exists, and functions such as Pause and PlayButton use the result unchecked.
game::PanelInGame* Hud() {
    return engine::FindObjectOfType<game::PanelInGame>();
}
}  // namespace

namespace {
// The manager's current popup counts only while it is active in the hierarchy; a hidden one is
// reported as none.
game::UICanvas* Current() {
    game::UICanvas* popup = game::GUIManager::Instance()->GetCurrentPopup();
    return popup != nullptr && popup->gameObject().activeInHierarchy() ? popup : nullptr;
}
}  // namespace

void EndLevel(bool won) {
    if (won) {
        game::GameManager::Instance()->EndLevel(game::GameEvent::CHAR_WIN);
    } else {
        // A loss is raised as the character being spotted, so it takes the same
        // GameManager::EndLevel path as a win and differs only in the event.
        game::GameManager::Instance()->EndLevel(game::GameEvent::CHAR_SPOTTED);
    }
}

void Pause() {
    Hud()->OnPause();
}

bool PauseIfPlaying() {
    return game::GUIManager::Instance()->PauseIfPlaying();
}

void PauseWhenPlaying() {
    game::GUIManager::Instance()->PauseWhenPlaying();
}

engine::Vec2 PauseButton() {
    return Middle(Hud()->g_Pause.Get());
}

// Ignores the popup's alpha, so it turns true while the popup is still fading in, earlier than
// OpenPopup reports "pause".
bool PausePopupComing() {
    return dynamic_cast<game::PopupPause*>(Current()) != nullptr;
}

// The zone must be active as well as held, so a stick inside a hidden zone does not count.
bool JoystickHeld() {
    engine::GameObject* zone = Hud()->g_Joystick.Get();
    const auto* stick = zone != nullptr ? zone->GetComponent<engine::Joystick>() : nullptr;
    return stick != nullptr && zone->activeInHierarchy() && stick->isHeld();
}

engine::Vec2 StickAxes() {
    return {engine::Input::GetAxis("Mouse X"), engine::Input::GetAxis("Mouse Y")};
}

// Names a popup only once its alpha has reached 1. The empty string therefore covers three cases:
// no popup, one still fading, and one of a type not listed here.
std::string OpenPopup() {
    game::UICanvas* popup = Current();
    if (popup == nullptr || popup->canvasGroup()->alpha() < 1.0f) {
        return {};
    }
    return dynamic_cast<game::PopupWin*>(popup) != nullptr    ? "win"
           : dynamic_cast<game::PopupLose*>(popup) != nullptr ? "lose"
           : dynamic_cast<game::PopupPause*>(popup) != nullptr ? "pause"
           : dynamic_cast<game::PopupLevelReward*>(popup) != nullptr ? "level reward"
                                                              : "";
}

bool WinPopupUp() {
    return dynamic_cast<game::PopupWin*>(Current()) != nullptr && Current()->gameObject().activeInHierarchy();
}

// Each popup type keeps its picture in a field of its own, hence the casts. Any other popup, or
// none, gives -1.
engine::Vec2 PreviewMiddle() {
    game::UICanvas* popup = Current();
    if (auto* win = dynamic_cast<game::PopupWin*>(popup)) {
        return Middle(&win->img_Char->gameObject());
    }
    if (auto* lose = dynamic_cast<game::PopupLose*>(popup)) {
        return Middle(&lose->img_Char->gameObject());
    }
    if (auto* offer = dynamic_cast<game::PopupLevelReward*>(popup)) {
        return Middle(&offer->img_Preview->gameObject());
    }
    return engine::Vec2(-1);
}

// The popup itself names its main button. No popup and a popup without such a button both end as a
// null passed to Middle, which gives -1.
engine::Vec2 PrimaryButton() {
    game::UICanvas* popup = Current();
    engine::Button* button = popup != nullptr ? popup->PrimaryButton() : nullptr;
    return Middle(button != nullptr ? &button->gameObject() : nullptr);
}

int CoinsInFlight() {
    return static_cast<int>(game::InGameObjectsManager::Instance()->m_IEffectFlyer.size());
}

// Returns -1 when the win popup is not current, which keeps that case apart from an empty bar at
// 0.
float RewardBarFill() {
    auto* win = dynamic_cast<game::PopupWin*>(Current());
    return win != nullptr ? win->img_RewardBar->fillAmount() : -1.0f;
}

// A running count, so two readings taken some frames apart show whether the preview is still being
// drawn. It is 0 before a texture exists.
int PreviewFramesDrawn() {
    const engine::RenderTexture* t = game::MiniCharacterStudio::Instance()->renderTexture();
    return t != nullptr ? t->framesDrawn() : 0;
}

void BootGame(int level) {
    game::content::RegisterPlayContent();
    game::content::RegisterLevelContent();
    // The scene must be registered under its name before LoadScene can ask for it by that name.
    engine::SceneManager::Register("Boot", playtest::BuildBoot);
    engine::SceneManager::LoadScene("Boot");
    game::ProfileManager::SetLevel(level);
}

// The scene's name alone is not enough: the transition must be over and both the panel and a
// character must exist. The name is tested first, so the game manager is dereferenced only once
// the play scene is active.
bool PlaySceneReady() {
    game::GameManager* flow = game::GameManager::Instance();
    return engine::SceneManager::ActiveSceneName() == game::content::kPlayScene && !flow->IsChanging &&
           flow->GetPanelInGame() != nullptr && engine::FindObjectOfType<game::Character>() != nullptr;
}

// The home screen is recognised by its play button being active. The reference is tested before
// use, and a missing HUD counts as not home.
bool HomeShown() {
    game::PanelInGame* hud = Hud();
    return hud != nullptr && hud->g_Play && hud->g_Play->activeInHierarchy();
}

bool LevelRunning() {
    return game::GameManager::Instance()->LevelRunning();
}

engine::Vec2 PlayButton() {
    return Middle(Hud()->g_Play.Get());
}
engine::Vec2 Caption() {
    return Middle(&Hud()->txt_Level->gameObject());
}
engine::Vec2 Gold() {
    return Middle(Hud()->g_Gold.Get());
}
engine::Vec2 SettingsButton() {
    return Middle(Hud()->g_Setting.Get());
}
engine::Vec2 ShopButton() {
    return Middle(Hud()->g_Shop.Get());
}
engine::Vec2 SoundButton() {
    return Middle(&Hud()->btn_Sound->gameObject());
}
engine::Vec2 VibrateButton() {
    return Middle(&Hud()->btn_Vibrate->gameObject());
}
bool SettingsOpen() {
    return Hud()->g_SettingOption->activeInHierarchy();
}
// Comes from the GUI manager and not from the HUD, so it can be asked for while no HUD exists.
engine::Vec2 LoadingBar() {
    return Middle(&game::GUIManager::Instance()->GetPanelLoading()->img_LoadingBar->gameObject());
}
std::string CaptionText() {
    return Hud()->CaptionText();
}
std::string GoldText() {
    return Hud()->txt_TotalGold->text();
}

// Gives the origin when there is no character, which a caller cannot tell from a character
// standing there.
engine::Vec3 HiderPosition() {
    const game::Character* hider = engine::FindObjectOfType<game::Character>();
    return hider != nullptr ? hider->transform().position() : engine::Vec3(0);
}

engine::Vec2 HiderOnScreen() {
    // Aims 0.6 units above the character's position, so one standing at y 0 is measured at y 0.6.
    const engine::Vec3 p =
        engine::Camera::main()->WorldToScreenPoint(HiderPosition() + engine::Vec3(0, 0.6f, 0));
    return {p.x, p.y};
}

// Answers where the character would appear from the play view without switching to it: the rig is
// moved, the point projected, and the rig put back within the same call, so no frame is stepped in
// between. Only the position is swapped; the rig keeps its present rotation.
engine::Vec2 HiderInThePlayView() {
    game::CamController* cam = game::CamController::Instance();
    engine::Transform& rig = cam->transform();
    const engine::Vec3 was = rig.position();
    rig.SetPosition(cam->PlayViewPosition(HiderPosition()));
    const engine::Vec2 seen = HiderOnScreen();
    // Without this the camera would stay at the play view after what should be a mere query.
    rig.SetPosition(was);
    return seen;
}

}  // namespace playwindow

namespace playwindow {

// Returns the characters' positions in id order, so id n is at index n - 1.
std::vector<engine::Vec3> BuildLineup() {
    game::content::RegisterPlayContent();
    std::vector<engine::Vec3> at;
    engine::GameObject* floor =
        engine::CreatePrimitive(engine::PrimitiveType::Plane, "Floor", nullptr, engine::Color::Hex(0xF1E7D0));
    floor->transform().SetLocalScale({30, 1, 30});
    for (int id = 1; id <= game::content::kHiderCount; ++id) {
        // Four to a row, the last one alone in the middle.
        const int row = (id - 1) / 4;
        const int column = (id - 1) % 4;
        // Columns are centred on 0 and odd rows shift by 0.3, so the rows interleave. Id 6 is row
        // 1, column 1: x = (1 - 1.5) * 1.35 + 0.3 = -0.375, z = 1.7. Id 13 is row 3: x = 0 + 0.3,
        // z = 5.1. Row 3 ignores the column, so the layout has room for 13 ids.
        const float x = row == 3 ? 0.0f : (static_cast<float>(column) - 1.5f) * 1.35f;
        const engine::Vec3 p{x + (row % 2 == 1 ? 0.3f : 0.0f), 0, static_cast<float>(row) * 1.7f};
        const engine::Template* t = engine::Resources::Load(game::PrefabManager::CharPrefabPath(id));
        engine::GameObject* hider = engine::Instantiate(*t, p, engine::FromEuler({0, 180, 0}));
        // Still: no level runs, so the idle pose breathes.
        (void)hider;
        at.push_back(p);
    }
    engine::GameObject* camera = engine::GameObject::Create("Camera");
    // x 0.15 is halfway between the centres of the even rows (0) and the odd rows (0.3).
    camera->transform().SetPosition({0.15f, 6.5f, -9.5f});
    camera->transform().SetEulerAngles({27, 0, 0});
    camera->AddComponent<engine::Camera>()->fieldOfView = 45;
    return at;
}

}  // namespace playwindow

namespace playwindow {
engine::Vec2 ToScreen(const engine::Vec3& world) {
    const engine::Vec3 p = engine::Camera::main()->WorldToScreenPoint(world);
    return {p.x, p.y};
}
}  // namespace playwindow

namespace playwindow {

namespace {
// Owns the network, while engine::AdNetwork is given only a raw pointer to it; it must stay alive
// as long as it is the current one.
std::unique_ptr<game::HouseAdNetwork> g_houseAds;

game::PopupOutfit* Shop() {
    return dynamic_cast<game::PopupOutfit*>(game::PopupCaller::GetOutfitPopup());
}
// Overload for objects known to exist. The const is cast away because RectOf takes a mutable
// reference; the rectangle is only read.
engine::Vec2 Middle(const engine::GameObject& o) {
    return engine::RectOf(const_cast<engine::GameObject&>(o)).ScreenRect().center();
}
}  // namespace

void UseHouseAds() {
    g_houseAds = std::make_unique<game::HouseAdNetwork>(game::HouseAdNetwork::Fill::Always);
    // Set before the ads manager is added, so the network is already in place when the manager
    // arrives.
    engine::AdNetwork::SetCurrent(g_houseAds.get());
    game::content::AddAdsManager();
}

void StopHouseAds() {
    // Detached before it is destroyed; the other order would leave the current network pointing at
    // freed memory for a moment.
    engine::AdNetwork::SetCurrent(nullptr);
    g_houseAds.reset();
}

void OpenShop() {
    game::PopupCaller::OpenOutfitPopup(false);
}

// Waits for the portraits as well as the fade, so the shop counts as ready only when its pictures
// can be seen too.
bool ShopReady() {
    const game::PopupOutfit* shop = Shop();
    return shop != nullptr && shop->gameObject().activeInHierarchy() && game::CharacterPortraits::Ready() &&
           shop->canvasGroup() != nullptr && shop->canvasGroup()->alpha() >= 1;
}

// The first event carries the id; the second has no payload and can only tell its listeners that
// the selection is to be shown.
void ViewInShop(int id) {
    game::EventManagerWithParam<int>::CallEvent(game::GameEvent::LOAD_OUTFIT_CHARACTER, id);
    game::EventManager::CallEvent(game::GameEvent::UI_CARD_SET_SELECT_CHAR);
}

engine::Vec2 ShopPreviewMiddle() {
    const game::PopupOutfit* shop = Shop();
    return shop != nullptr && shop->img_Preview ? Middle(shop->img_Preview->gameObject()) : engine::Vec2(0);
}

// Matches on the item a card currently shows, not on its place in the grid, since grid cells can
// be handed to other items. An id that no card shows gives 0, not the -1 used elsewhere.
engine::Vec2 ShopCardMiddle(int id) {
    for (auto* card : engine::FindObjectsOfType<game::UICharacterCard>()) {
        if (card->info().m_Id == id && card->img_Char) {
            return Middle(card->img_Char->gameObject());
        }
    }
    return engine::Vec2(0);
}

void OpenRateUs() {
    game::PopupCaller::OpenRateUsPopup();
}

void OpenLevelReward() {
    game::PopupCaller::OpenLevelRewardPopup();
}

// Looks the popup up by its id instead of asking for the current one, so another popup on top does
// not hide it from this check.
bool LevelRewardShown() {
    const auto* popup = game::GUIManager::Instance()->FindRegistered(game::UIID::POPUP_LEVELREWARD);
    return popup != nullptr && popup->gameObject().activeInHierarchy() && popup->canvasGroup() != nullptr &&
           popup->canvasGroup()->alpha() >= 1;
}

bool FullScreenAdShown() {
    return game::HouseAdScreen::Get().IsFullScreenShown();
}

void ShowBetweenLevelsAd() {
    game::AdsManager::Instance()->Ad();
}

void WatchGoldVideo() {
    game::AdsManager::Instance()->WatchRewardVideo(game::RewardType::GOLD_1);
}

bool BannerShown() {
    const engine::GameObject* banner = game::HouseAdScreen::Get().g_Banner.Get();
    return banner != nullptr && banner->activeInHierarchy();
}

namespace {
// The overlay can be found here even while hidden, so a non-null result does not mean it is
// showing.
game::PopupTutorial* Tutorial() {
    return dynamic_cast<game::PopupTutorial*>(game::GUIManager::Instance()->FindRegistered(game::UIID::POPUP_TUTORIAL));
}
}  // namespace

bool TutorialOverlayShown() {
    const game::PopupTutorial* t = Tutorial();
    return t != nullptr && t->gameObject().activeInHierarchy() && t->canvasGroup() != nullptr &&
           t->canvasGroup()->alpha() >= 1;
}

std::string TutorialLifted() {
    const game::PopupTutorial* t = Tutorial();
    // TutorialOverlayShown is false for a null overlay, so the second test never dereferences one.
    if (!TutorialOverlayShown() || t->Lifted() == nullptr) {
        return "";
    }
    engine::GameObject& lifted = t->Lifted()->gameObject();
    const game::PanelInGame* hud = Hud();
    if (hud != nullptr && &lifted == hud->g_Shop.Get()) {
        return "shop";
    }
    // Cards are told by their component because any cell may be lifted; the two buttons are told
    // by address. The card of character 2 gives "card2".
    if (const auto* card = lifted.GetComponent<game::UICharacterCard>()) {
        return "card" + std::to_string(card->info().m_Id);
    }
    if (const game::PopupOutfit* shop = Shop(); shop != nullptr && &lifted == &shop->btn_BuyByGold->gameObject()) {
        return "buy";
    }
    return "other";
}

engine::Vec2 TutorialLiftedMiddle() {
    const game::PopupTutorial* t = Tutorial();
    return t != nullptr && t->Lifted() != nullptr ? Middle(t->Lifted()->gameObject()) : engine::Vec2(-1);
}

// A point a third of the height above the centre, still inside the widget: with a height of 150
// the centre is at 75 and the point at 125 from the bottom edge.
engine::Vec2 TutorialLiftedAboveMiddle() {
    const game::PopupTutorial* t = Tutorial();
    if (t == nullptr || t->Lifted() == nullptr) {
        return engine::Vec2(-1);
    }
    const engine::UIRect r = t->Lifted()->ScreenRect();
    return r.center() + engine::Vec2(0, r.height() / 3);
}

engine::Vec2 TutorialFingertip() {
    const game::PopupTutorial* t = Tutorial();
    if (t == nullptr || !t->rect_Hand) {
        return engine::Vec2(-1);
    }
    // The hand's transform position is its pivot, which serves as the fingertip.
    const engine::Vec3 tip = t->rect_Hand->transform().position();
    return {tip.x, tip.y};
}

// A negative y scale means the hand is drawn flipped upside down.
bool TutorialHandAbove() {
    const game::PopupTutorial* t = Tutorial();
    return t != nullptr && t->rect_Hand && t->rect_Hand->transform().localScale().y < 0;
}

// With no hand the fingertip is -1, which lies outside any widget on the screen, so the answer is
// false.
bool TutorialFingertipOnLifted() {
    const game::PopupTutorial* t = Tutorial();
    return t != nullptr && t->Lifted() != nullptr && t->Lifted()->ScreenRect().Contains(TutorialFingertip());
}

bool TutorialPassed() {
    return engine::SettingsStore::Get().GetInt(game::ConfigKeys::SHOP_BUYBYGOLD, 0) == 1;
}

bool Character2Owned() {
    return game::ProfileManager::IsOwned(game::TutorialManager::kBuyByGoldCharacter);
}

engine::Vec2 ShopCloseButton() {
    const game::PopupOutfit* shop = Shop();
    return shop != nullptr && shop->btn_Close ? Middle(shop->btn_Close->gameObject()) : engine::Vec2(-1);
}

// The shop and the lesson overlay are checked on their own besides the current popup, so either
// one still showing without being current also counts as a popup.
bool HomeWithoutPopup() {
    game::GUIManager* gui = game::GUIManager::Instance();
    const game::UICanvas* top = gui != nullptr ? gui->GetCurrentPopup() : nullptr;
    const game::PopupOutfit* shop = Shop();
    return HomeShown() && (top == nullptr || !top->gameObject().activeInHierarchy()) &&
           (shop == nullptr || !shop->gameObject().activeInHierarchy()) && !TutorialOverlayShown();
}

}  // namespace playwindow
