#include "game/content/PopupContent.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/content/UIBlocks.h"
#include "game/ui/Flyer.h"
#include "game/ui/PopupLose.h"
#include "game/ui/PopupPause.h"
#include "game/ui/PopupWin.h"

namespace game::content {

using engine::BuiltinSprite;
using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace ui;

namespace {

constexpr int kUILayer = 5;
// Sorting orders of the popups' own canvases; the dark layer goes one below the pause popup, and one above
// the win popup while its bar fills completely.
constexpr int kResultOrder = 20;
constexpr int kPauseOrder = 30;
constexpr Color kCard = Color(0.13f, 0.17f, 0.4f, 0.94f);
constexpr Color kGold = Color::Hex(0xFFD23F);
constexpr Color kVideoPurple = Color::Hex(0x9B51E0);
constexpr Color kRetryOrange = Color::Hex(0xFF9F1C);

// The popup's root: over the whole main canvas, with its own canvas and the group the fades animate.
void PopupRoot(GameObject& root, int order) {
    root.SetLayer(kUILayer);
    engine::RectOf(root).Stretch();
    root.AddComponent<engine::Canvas>()->SetSortingOrder(order);
    root.AddComponent<engine::CanvasGroup>();
}

// A dark layer over what lies behind, which takes the taps meant for it.
void Backdrop(GameObject& root) {
    AddImage(Stretched("Backdrop", &root), Sprite(BuiltinSprite::White), Color(0.02f, 0.03f, 0.08f, 0.7f));
}

GameObject* Card(GameObject& root, Vec2 offset, Vec2 size) {
    GameObject* card = UIObject("Card", &root, {0.5f, 0.5f}, offset, size);
    AddImage(card, Sprite(BuiltinSprite::Panel), kCard, true);
    return card;
}

// Where the character's preview shows, on a soft glow.
engine::Image* Preview(GameObject& root, Vec2 offset, float size) {
    AddImage(UIObject("Glow", &root, {0.5f, 0.5f}, offset, {size * 0.9f, size * 0.9f}),
             Sprite(BuiltinSprite::Circle), Color(1, 1, 1, 0.1f))
        ->SetRaycastTarget(false);
    GameObject* holder = UIObject("Character", &root, {0.5f, 0.5f}, offset, {size, size});
    auto* image = holder->AddComponent<engine::Image>();
    image->SetRaycastTarget(false);
    return image;
}

void BuildWin(GameObject& root) {
    PopupRoot(root, kResultOrder);
    Backdrop(root);
    Card(root, {0, -40}, {940, 1560});
    auto* popup = root.AddComponent<PopupWin>();
    popup->txt_Level = ShadowedText("Level", &root, {0.5f, 0.5f}, {0, 640}, {900, 160}, "LEVEL", 112, kGold);
    ShadowedText("Complete", &root, {0.5f, 0.5f}, {0, 530}, {900, 90}, "COMPLETE!", 64, kWhite);
    popup->img_Char = Preview(root, {0, 180}, 620);

    GameObject* coin = UIObject("GoldIcon", &root, {0.5f, 0.5f}, {-120, -170}, {120, 120});
    AddImage(coin, Sprite(GameSprite::Coin), kWhite)->SetPreserveAspect(true);
    popup->m_GoldEffectStart = coin;
    GameObject* gold = UIObject("GoldLevel", &root, {0.5f, 0.5f}, {70, -170}, {300, 130});
    popup->txt_GoldLevel = AddText(gold, "+0", 96, kGold, true, engine::TextAnchor::MiddleLeft);

    GameObject* track = UIObject("RewardBar", &root, {0.5f, 0.5f}, {-30, -320}, {700, 64});
    AddImage(track, Sprite(BuiltinSprite::Panel), Color(0.02f, 0.04f, 0.15f, 0.7f), true);
    GameObject* fill = Stretched("Fill", track);
    engine::RectOf(*fill).Stretch({8, 8}, {8, 8});
    engine::Image* bar = AddImage(fill, Sprite(BuiltinSprite::White), Color::Hex(0xFFB13B));
    bar->SetType(engine::ImageType::Filled);
    bar->SetFillMethod(engine::FillMethod::Horizontal);
    bar->SetFillAmount(0);
    popup->img_RewardBar = bar;
    AddImage(UIObject("Gift", &root, {0.5f, 0.5f}, {360, -320}, {120, 120}), Sprite(GameSprite::Star), kGold)
        ->SetPreserveAspect(true);

    popup->btn_X3Reward = IconButton("X3Reward", &root, {0.5f, 0.5f}, {0, -520}, {620, 170}, kVideoPurple,
                                     Sprite(GameSprite::Play), nullptr, "GOLD x3", 66);
    popup->btn_Claim = IconButton("Claim", &root, {0.5f, 0.5f}, {0, -730}, {540, 180}, kPlayGreen,
                                  Sprite(GameSprite::Coin), nullptr, "CLAIM", 80);

    GameObject* counter = nullptr;
    popup->txt_TotalGold =
        Counter("Gold", &root, {0, 1}, {230, -120}, {380, 110}, Sprite(GameSprite::Coin), "0", &counter);
    if (engine::Transform* icon = counter->transform().Find("Icon")) {
        popup->m_GoldEffectTarget = &icon->gameObject();
    }
}

void BuildLose(GameObject& root) {
    PopupRoot(root, kResultOrder);
    Backdrop(root);
    Card(root, {0, 0}, {900, 1400});
    auto* popup = root.AddComponent<PopupLose>();
    ShadowedText("Title", &root, {0.5f, 0.5f}, {0, 590}, {900, 160}, "CAUGHT!", 120, Color::Hex(0xFF7A7A));
    ShadowedText("Subtitle", &root, {0.5f, 0.5f}, {0, 480}, {900, 80}, "A SEEKER SPOTTED YOU", 52, kWhite);
    popup->img_Char = Preview(root, {0, 120}, 620);
    popup->btn_Retry = IconButton("Retry", &root, {0.5f, 0.5f}, {0, -330}, {560, 180}, kPlayGreen,
                                  Sprite(GameSprite::Retry), nullptr, "RETRY", 80);
    popup->btn_Home = IconButton("Home", &root, {0.5f, 0.5f}, {0, -540}, {560, 160}, kRoundBlue,
                                 Sprite(GameSprite::Home), nullptr, "HOME", 70);
}

void BuildPause(GameObject& root) {
    PopupRoot(root, kPauseOrder);
    Card(root, {0, 0}, {800, 1000});
    auto* popup = root.AddComponent<PopupPause>();
    ShadowedText("Title", &root, {0.5f, 0.5f}, {0, 350}, {800, 160}, "PAUSED", 112, kWhite);
    popup->btn_Resume = IconButton("Resume", &root, {0.5f, 0.5f}, {0, 130}, {560, 180}, kPlayGreen,
                                   Sprite(GameSprite::Play), nullptr, "RESUME", 76);
    popup->btn_Retry = IconButton("Retry", &root, {0.5f, 0.5f}, {0, -80}, {560, 160}, kRetryOrange,
                                  Sprite(GameSprite::Retry), nullptr, "RETRY", 70);
    popup->btn_Home = IconButton("Home", &root, {0.5f, 0.5f}, {0, -280}, {560, 160}, kRoundBlue,
                                 Sprite(GameSprite::Home), nullptr, "HOME", 70);
}

// A coin of the popups' bursts: an interface image about the size of the counter's icon.
void BuildGoldEffect(GameObject& root) {
    root.SetLayer(kUILayer);
    engine::RectOf(root).SetSizeDelta({90, 90});
    engine::Image* image = AddImage(&root, Sprite(GameSprite::Coin), kWhite);
    image->SetPreserveAspect(true);
    image->SetRaycastTarget(false);
    root.AddComponent<Flyer>()->m_Image = image;
}

}  // namespace

void RegisterPopupContent() {
    engine::Resources::Register("UI/Popups/PopupWin", engine::Template{"PopupWin", BuildWin});
    engine::Resources::Register("UI/Popups/PopupLose", engine::Template{"PopupLose", BuildLose});
    engine::Resources::Register("UI/Popups/PopupPause", engine::Template{"PopupPause", BuildPause});
    engine::Resources::Register("Effects/GoldEffect1", engine::Template{"GoldEffect1", BuildGoldEffect});
}

}  // namespace game::content
