/*
 * Builds the game's popups, the shop's card and the coin of the gold bursts in code, on an empty
 * root that the resource system hands in. A builder sets up the root with its canvas, lays out
 * pictures, texts and buttons through the shared interface blocks, and stores pointers to them in
 * the popup component, which does the work at run time. The registration at the end ties resource
 * paths to these builders, so it has to run before a path is first loaded. Positions are offsets
 * from an anchor, mostly the centre of the screen, with y pointing up.
 */
#include "game/content/PopupContent.h"

#include <string>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "game/content/UIBlocks.h"
#include "game/services/HouseAdNetwork.h"
#include "game/ui/effects/Flyer.h"
#include "game/ui/popups/PopupLevelReward.h"
#include "game/ui/popups/PopupLose.h"
#include "game/ui/popups/PopupPause.h"
#include "game/ui/popups/PopupRateUs.h"
#include "game/ui/popups/PopupWin.h"
#include "game/ui/shop/PopupOutfit.h"
#include "game/ui/shop/UICharacterCard.h"
#include "game/ui/shop/UICharacterOutfit.h"
#include "game/ui/tutorial/PopupTutorial.h"

namespace game::content {

using engine::BuiltinSprite;
using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace ui;

namespace {

// Set by hand on the roots built here; the card and the coin, which do not go through PopupRoot,
// set it themselves.
constexpr int kUILayer = 5;
// Sorting orders of the popups' own canvases; the dark layer goes one below the pause popup, and one above
// the win popup while its bar fills completely.
constexpr int kResultOrder = 20;
// The orders in use here are 20 for win and lose, 22 for the level reward, 24 for rate us, 25 for
// the shop, 30 for pause and 40 for the tutorial. A new popup has to pick its number by what it
// must cover.
constexpr int kPauseOrder = 30;
constexpr Color kCard = Color(0.13f, 0.17f, 0.4f, 0.94f);
constexpr Color kGold = Color::Hex(0xFFD23F);
constexpr Color kVideoPurple = Color::Hex(0x9B51E0);
constexpr Color kRetryOrange = Color::Hex(0xFF9F1C);

// The popup's root: over the whole main canvas, with its own canvas and the group the fades animate.
void PopupRoot(GameObject& root, int order) {
    // Run this before anything else in a builder: the stretch over the main canvas gives the
    // anchored children the full screen to measure from.
    root.SetLayer(kUILayer);
    engine::RectOf(root).Stretch();
    root.AddComponent<engine::Canvas>()->SetSortingOrder(order);
    root.AddComponent<engine::CanvasGroup>();
}

// A dark layer over what lies behind, which takes the taps meant for it.
void Backdrop(GameObject& root, float alpha = 0.7f) {
    // The image keeps its raycasts, unlike the decorations below, since stopping taps is half of
    // its purpose. It is called right after PopupRoot, so that the rest of the popup comes later
    // among the children and lies over it.
    AddImage(Stretched("Backdrop", &root), Sprite(BuiltinSprite::White), Color(0.02f, 0.03f, 0.08f, alpha));
}

// The panel is only a background: the builders parent their contents to the root and not to the
// card. Moving or resizing it therefore leaves texts and buttons where they are, and their offsets
// have to be changed too.
GameObject* Card(GameObject& root, Vec2 offset, Vec2 size) {
    GameObject* card = UIObject("Card", &root, {0.5f, 0.5f}, offset, size);
    AddImage(card, Sprite(BuiltinSprite::Panel), kCard, true);
    return card;
}

// Where the character's preview shows, on a soft glow.
engine::Image* Preview(GameObject& root, Vec2 offset, float size) {
    // The glow takes nine tenths of the picture's size, so a 620 preview gets a 558 wide circle
    // that stays inside the picture's square.
    AddImage(UIObject("Glow", &root, {0.5f, 0.5f}, offset, {size * 0.9f, size * 0.9f}),
             Sprite(BuiltinSprite::Circle), Color(1, 1, 1, 0.1f))
        ->SetRaycastTarget(false);
    GameObject* holder = UIObject("Character", &root, {0.5f, 0.5f}, offset, {size, size});
    // No sprite is set here. The image goes back to the builder, which stores it in the popup for
    // the character's picture.
    auto* image = holder->AddComponent<engine::Image>();
    image->SetRaycastTarget(false);
    return image;
}

// The popup component is added before the contents, because the pointers to them are stored in it
// as they are made. The order is the same as that of the lose popup.
void BuildWin(GameObject& root) {
    PopupRoot(root, kResultOrder);
    Backdrop(root);
    // Lifted clear of the banner strip along the bottom.
    Card(root, {0, 0}, {940, 1560});
    auto* popup = root.AddComponent<PopupWin>();
    popup->txt_Level = ShadowedText("Level", &root, {0.5f, 0.5f}, {0, 680}, {900, 160}, "LEVEL", 112, kGold);
    ShadowedText("Complete", &root, {0.5f, 0.5f}, {0, 570}, {900, 90}, "COMPLETE!", 64, kWhite);
    popup->img_Char = Preview(root, {0, 220}, 620);

    GameObject* coin = UIObject("GoldIcon", &root, {0.5f, 0.5f}, {-120, -130}, {120, 120});
    AddImage(coin, Sprite(GameSprite::Coin), kWhite)->SetPreserveAspect(true);
    // The coin beside the level's gold is handed over as the start of the coin effect; the
    // counter's icon at the end of this method is its target.
    popup->m_GoldEffectStart = coin;
    GameObject* gold = UIObject("GoldLevel", &root, {0.5f, 0.5f}, {70, -130}, {300, 130});
    popup->txt_GoldLevel = AddText(gold, "+0", 96, kGold, true, engine::TextAnchor::MiddleLeft);

    // The track is 700 wide and centred 30 to the left, which leaves room at its right end for the
    // gift. Track and gift together reach from -380 to 420, inside the card's half width of 470.
    GameObject* track = UIObject("RewardBar", &root, {0.5f, 0.5f}, {-30, -280}, {700, 64});
    AddImage(track, Sprite(BuiltinSprite::Panel), Color(0.02f, 0.04f, 0.15f, 0.7f), true);
    GameObject* fill = Stretched("Fill", track);
    // Replaces the plain stretch with margins of 8 on each side, so the fill measures 684 by 48
    // and the track shows as a frame around it.
    engine::RectOf(*fill).Stretch({8, 8}, {8, 8});
    engine::Image* bar = AddImage(fill, Sprite(BuiltinSprite::White), Color::Hex(0xFFB13B));
    bar->SetType(engine::ImageType::Filled);
    bar->SetFillMethod(engine::FillMethod::Horizontal);
    // The bar grows by its fill amount and not by its width, so it starts empty and the popup only
    // has to raise this number from 0 to 1.
    bar->SetFillAmount(0);
    popup->img_RewardBar = bar;
    popup->g_RewardBar = track;
    // A child of the track, so it goes wherever the bar goes and hides with it. Its centre is 390
    // from the track's middle, 40 past the right end at 350, and its left edge overlaps the bar by
    // 20.
    AddImage(UIObject("Gift", track, {0.5f, 0.5f}, {390, 0}, {120, 120}), Sprite(GameSprite::Star), kGold)
        ->SetPreserveAspect(true);

    popup->btn_X3Reward = IconButton("X3Reward", &root, {0.5f, 0.5f}, {0, -480}, {620, 170}, kVideoPurple,
                                     Sprite(GameSprite::Play), nullptr, "GOLD x3", 66);
    popup->btn_Claim = IconButton("Claim", &root, {0.5f, 0.5f}, {0, -690}, {540, 180}, kPlayGreen,
                                  Sprite(GameSprite::Coin), nullptr, "CLAIM", 80);

    // Counter gives back its holder through the last argument, since its return value is the text.
    // The holder is needed to reach the icon inside it.
    GameObject* counter = nullptr;
    popup->txt_TotalGold =
        Counter("Gold", &root, {0, 1}, {230, -120}, {380, 110}, Sprite(GameSprite::Coin), "0", &counter);
    // The icon is found by its child name, which must stay the one Counter gives it. Without a
    // match the target simply remains unset and the rest of the popup is still built.
    if (engine::Transform* icon = counter->transform().Find("Icon")) {
        popup->m_GoldEffectTarget = &icon->gameObject();
    }
}

// Shares order 20 with the win popup, so the sorting order alone would not decide between the two
// if both were open.
void BuildLose(GameObject& root) {
    PopupRoot(root, kResultOrder);
    Backdrop(root);
    Card(root, {0, 0}, {900, 1400});
    auto* popup = root.AddComponent<PopupLose>();
    ShadowedText("Title", &root, {0.5f, 0.5f}, {0, 590}, {900, 160}, "CAUGHT!", 120, Color::Hex(0xFF7A7A));
    ShadowedText("Subtitle", &root, {0.5f, 0.5f}, {0, 480}, {900, 80}, "A SEEKER SPOTTED YOU", 52, kWhite);
    popup->img_Char = Preview(root, {0, 120}, 620);
    // The preview ends at -190 and this button starts at -240. It reaches down to -420, and the
    // next one starts at -460, so a taller button has to push the one below it.
    popup->btn_Retry = IconButton("Retry", &root, {0.5f, 0.5f}, {0, -330}, {560, 180}, kPlayGreen,
                                  Sprite(GameSprite::Retry), nullptr, "RETRY", 80);
    popup->btn_Home = IconButton("Home", &root, {0.5f, 0.5f}, {0, -540}, {560, 160}, kRoundBlue,
                                 Sprite(GameSprite::Home), nullptr, "HOME", 70);
}

void BuildPause(GameObject& root) {
    // There is no backdrop in this popup, unlike the others: the dimming comes from the separate
    // dark layer, which sits one order lower, at 29.
    PopupRoot(root, kPauseOrder);
    Card(root, {0, 0}, {800, 1000});
    auto* popup = root.AddComponent<PopupPause>();
    ShadowedText("Title", &root, {0.5f, 0.5f}, {0, 350}, {800, 160}, "PAUSED", 112, kWhite);
    // The three buttons are 40 apart: this one ends at 40, the next spans 0 to -160, and the last
    // starts at -200.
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
    // Only the size is set. The root gets no canvas, unlike the popups, so the coin relies on
    // being placed under an object that has one.
    engine::RectOf(root).SetSizeDelta({90, 90});
    engine::Image* image = AddImage(&root, Sprite(GameSprite::Coin), kWhite);
    image->SetPreserveAspect(true);
    // Coins fly over buttons, so they must not take the taps meant for what lies beneath them.
    image->SetRaycastTarget(false);
    // The flyer is given the image of its own object, so the whole coin is a single object without
    // children.
    root.AddComponent<Flyer>()->m_Image = image;
}

// ---- The character shop

constexpr int kShopOrder = 25;
// Room kept free along the bottom for the banner strip.
constexpr float kBannerClearance = game::HouseAdNetwork::kBannerHeight + 20;
constexpr Color kCardFace = Color(0.19f, 0.24f, 0.52f, 1);
constexpr Color kOutline = Color::Hex(0xFFD23F);
// The shop's grid: three cards a row; the list ends above the banner strip.
constexpr Vec2 kCardSize{300, 370};

// The badge does not take taps, so a tap on it still counts for the card beneath. The text is
// stretched over the badge and follows its fixed 200 by 60 size.
GameObject* Badge(const char* name, GameObject* parent, Vec2 anchor, Vec2 offset, std::string_view text, Color color) {
    GameObject* badge = UIObject(name, parent, anchor, offset, {200, 60});
    AddImage(badge, Sprite(BuiltinSprite::Panel), color, true)->SetRaycastTarget(false);
    AddText(Stretched("Text", badge), text, 36, kWhite);
    return badge;
}

// A small icon beside a value, centred in its own row of the card.
engine::Text* IconValue(const char* name, GameObject* parent, Vec2 offset, const engine::Sprite& icon, GameObject** holder) {
    // The row is anchored to the parent's bottom edge. Inside it the icon spans 14 to 66 and the
    // value 70 to 250, so a longer number grows to the right and never moves the icon.
    GameObject* row = UIObject(name, parent, {0.5f, 0}, offset, {260, 60});
    AddImage(UIObject("Icon", row, {0, 0.5f}, {40, 0}, {52, 52}), icon, kWhite)->SetPreserveAspect(true);
    engine::Text* value = AddText(UIObject("Value", row, {0, 0.5f}, {160, 0}, {180, 60}), "", 44, kWhite, true,
                                  engine::TextAnchor::MiddleLeft);
    *holder = row;
    // The caller gets two things: the text to write the number into, and through holder the row,
    // so that icon and number can be shown or hidden together. The holder pointer is written
    // without a check and must not be null.
    return value;
}

// Builds one cell of the shop's list. Nothing is hidden here: outline, price, badges and lock all
// start switched on, and it is up to the card component to leave on only those that fit the
// character.
void BuildCharacterCard(GameObject& root) {
    root.SetLayer(kUILayer);
    engine::RectOf(root).SetSizeDelta(kCardSize);
    auto* card = root.AddComponent<UICharacterCard>();
    GameObject* outline = Stretched("SelectedOutline", &root);
    // Negative margins make the outline 10 larger on each side, 320 by 390 in all. It is made
    // before the background, which covers its middle and leaves a rim. With 26 between cards, two
    // neighbouring outlines would still be 6 apart.
    engine::RectOf(*outline).Stretch({-10, -10}, {-10, -10});
    AddImage(outline, Sprite(BuiltinSprite::Panel), kOutline, true)->SetRaycastTarget(false);
    card->g_SelectedOutline = outline;
    card->img_BG = AddImage(Stretched("Background", &root), Sprite(BuiltinSprite::Panel), kCardFace, true);
    card->btn_LoadChar = root.AddComponent<engine::Button>();
    // The button sits on the root, which has no picture, so it needs the background as its
    // graphic. The background must therefore be made first.
    card->btn_LoadChar->SetTargetGraphic(card->img_BG.Get());
    engine::Image* picture = AddImage(UIObject("Picture", &root, {0.5f, 1}, {0, -140}, {240, 240}),
                                      Sprite(BuiltinSprite::Circle), kWhite);
    picture->SetPreserveAspect(true);
    picture->SetRaycastTarget(false);
    card->img_Char = picture;
    card->m_Name = AddText(UIObject("Name", &root, {0.5f, 0}, {0, 92}, {280, 50}), "", 38, kWhite);
    GameObject* price = nullptr;
    // Price, ad count and the two badges share one place, 40 above the card's bottom edge, so no
    // more than one of them should be on at a time.
    card->txt_Price = IconValue("Price", &root, {0, 40}, Sprite(GameSprite::Coin), &price);
    card->g_Price = price;
    GameObject* ads = nullptr;
    card->txt_AdsClaim = IconValue("AdsClaim", &root, {0, 40}, Sprite(GameSprite::Play), &ads);
    card->g_AdsClaim = ads;
    card->g_Owned = Badge("Owned", &root, {0.5f, 0}, {0, 40}, "OWNED", Color::Hex(0x4C7DF0));
    card->g_Equipped = Badge("Equipped", &root, {0.5f, 0}, {0, 40}, "IN USE", kPlayGreen);
    GameObject* lock = UIObject("Lock", &root, {1, 1}, {-46, -46}, {64, 64});
    AddImage(lock, Sprite(GameSprite::Lock), kWhite)->SetRaycastTarget(false);
    card->g_Lock = lock;
}

void BuildOutfit(GameObject& root) {
    // Order 25 puts the shop over the result popups and below pause and the tutorial. It has no
    // card, as its contents use the whole screen.
    PopupRoot(root, kShopOrder);
    // The shop is a screen of its own: the home screen's buttons must not show through its grid.
    Backdrop(root, 0.94f);
    auto* popup = root.AddComponent<PopupOutfit>();
    GameObject* counter = nullptr;
    popup->txt_TotalGold = Counter("Gold", &root, {0, 1}, {230, -120}, {380, 110}, Sprite(GameSprite::Coin), "0", &counter);
    if (engine::Transform* icon = counter->transform().Find("Icon")) {
        (void)icon;
    }
    popup->btn_Close = IconButton("Close", &root, {1, 1}, {-110, -120}, {140, 140}, kRetryOrange, Sprite(GameSprite::Close));

    popup->img_Preview = Preview(root, {0, 650}, 460);
    popup->txt_CharName = ShadowedText("CharName", &root, {0.5f, 0.5f}, {0, 360}, {800, 100}, "", 72, kGold);

    // One place for the action of the viewed character: only one of the four shows.
    const Vec2 action{-170, 215};
    // The four action buttons take this place and size: they span -430 to 90 across, and the
    // button for extra gold starts at 120, so the two never touch.
    const Vec2 actionSize{520, 150};
    popup->btn_Equip = IconButton("Equip", &root, {0.5f, 0.5f}, action, actionSize, kPlayGreen, Sprite(GameSprite::Play),
                                  nullptr, "EQUIP", 64);
    popup->btn_Equipped = IconButton("Equipped", &root, {0.5f, 0.5f}, action, actionSize, Color(0.4f, 0.44f, 0.6f, 1),
                                     Sprite(GameSprite::Star), nullptr, "IN USE", 64);
    // This button only states that the character is in use, so it looks like the others but cannot
    // be pressed.
    popup->btn_Equipped->SetInteractable(false);
    engine::Button* buyGold = IconButton("BuyByGold", &root, {0.5f, 0.5f}, action, actionSize, kShopOrange,
                                         Sprite(GameSprite::Coin), nullptr, "500", 64);
    popup->btn_BuyByGold = buyGold;
    // The caption is looked up by its child name so that the popup can change the number on the
    // button. If no such child exists, the text pointer stays unset.
    if (engine::Transform* caption = buyGold->transform().Find("Caption")) {
        popup->txt_BuyByGold = caption->gameObject().GetComponent<engine::Text>();
    }
    engine::Button* buyAds = IconButton("BuyByAds", &root, {0.5f, 0.5f}, action, actionSize, kVideoPurple,
                                        Sprite(GameSprite::Play), nullptr, "0/3", 64);
    popup->btn_BuyByAds = buyAds;
    if (engine::Transform* caption = buyAds->transform().Find("Caption")) {
        popup->txt_AdsNumber = caption->gameObject().GetComponent<engine::Text>();
    }
    popup->btn_AdsGold = IconButton("AdsGold", &root, {0.5f, 0.5f}, {290, 215}, {340, 150}, kVideoPurple,
                                    Sprite(GameSprite::Play), nullptr, "+100", 60);

    GameObject* warning = UIObject("Warning", &root, {0.5f, 0.5f}, {0, 480}, {760, 110});
    AddImage(warning, Sprite(BuiltinSprite::Panel), Color::Hex(0xE0464B), true)->SetRaycastTarget(false);
    AddText(Stretched("Text", warning), "NOT ENOUGH GOLD", 56, kWhite);
    // Hidden from the start, since it belongs on screen only after a purchase fails. It lies over
    // the lower part of the preview, which begins at 420, and so must come after it.
    warning->SetActive(false);
    popup->g_Warning = warning;

    GameObject* grid = UIObject("Cards", &root, {0.5f, 0}, {0, 0}, {1000, 900});
    engine::RectTransform& gridRect = engine::RectOf(*grid);
    // With the pivot on the bottom edge, the position below is that of the list's lower end. With
    // a centred pivot, half of its 900 height would hang down over the banner strip.
    gridRect.SetPivot({0.5f, 0});
    gridRect.SetAnchoredPosition({0, kBannerClearance});
    // Cuts off the cards that scroll past the list's edges; otherwise they would run over the
    // action buttons above and the banner strip below.
    grid->AddComponent<engine::RectMask>();
    auto* list = grid->AddComponent<engine::ScrollList>();
    // Must match the size BuildCharacterCard gives its root, hence the shared constant. Three
    // cards and two gaps need 952 of the 1000 width. Rows repeat every 396, so with 16 on top the
    // third row starts at 808 and shows 92 of its height, a hint that the list scrolls.
    list->cellSize = kCardSize;
    list->columns = 3;
    list->spacing = {26, 26};
    list->paddingTop = 16;
    list->paddingBottom = 16;
    // The card's template goes straight to the list and not into the resources, so it has no path
    // of its own.
    list->SetCellTemplate(engine::Template{"UICharacterCard", BuildCharacterCard});
    auto* outfit = grid->AddComponent<UICharacterOutfit>();
    outfit->m_ScrollList = list;
    popup->m_UICharacterOutfit = outfit;
}

void BuildLevelReward(GameObject& root) {
    // Order 22, so it can open over a win popup that is still up, while the shop at 25 would cover
    // it.
    PopupRoot(root, kResultOrder + 2);
    Backdrop(root);
    Card(root, {0, 0}, {900, 1300});
    auto* popup = root.AddComponent<PopupLevelReward>();
    ShadowedText("Title", &root, {0.5f, 0.5f}, {0, 520}, {900, 150}, "NEW HIDER!", 108, kGold);
    popup->img_Preview = Preview(root, {0, 150}, 600);
    popup->txt_Name = ShadowedText("Name", &root, {0.5f, 0.5f}, {0, -190}, {800, 100}, "", 72, kWhite);
    popup->btn_Video = IconButton("Video", &root, {0.5f, 0.5f}, {0, -370}, {600, 170}, kVideoPurple,
                                  Sprite(GameSprite::Play), nullptr, "GET IT", 72);
    popup->btn_NoThanks = IconButton("NoThanks", &root, {0.5f, 0.5f}, {0, -560}, {460, 120},
                                     Color(0.4f, 0.44f, 0.6f, 1), Sprite(GameSprite::Close), nullptr, "NO THANKS", 50);
}


// ---- Rate us

void BuildRateUs(GameObject& root) {
    PopupRoot(root, kResultOrder + 4);
    Backdrop(root);
    Card(root, {0, 0}, {920, 1000});
    auto* popup = root.AddComponent<PopupRateUs>();
    ShadowedText("Title", &root, {0.5f, 0.5f}, {0, 350}, {800, 140}, "ENJOYING THE GAME?", 68, kGold);
    ShadowedText("Ask", &root, {0.5f, 0.5f}, {0, 250}, {880, 90}, "TAP A STAR TO RATE US", 50, kWhite);
    // Small at the ends, large in the middle, as the pictures are drawn.
    constexpr float kSizes[5] = {120, 150, 180, 150, 120};
    constexpr float kGap = 24;
    // The sizes add up to 720 and the four gaps to 96, so the row is 816 wide and starts at -408.
    // The value is the left edge of the next star, not its centre.
    float x = -(kSizes[0] + kSizes[1] + kSizes[2] + kSizes[3] + kSizes[4] + 4 * kGap) / 2;
    for (int i = 0; i < 5; ++i) {
        const float size = kSizes[i];
        // Half the star's own size turns the left edge into a centre: the first lands at -348, the
        // second at -189 and the third at 0, and the last two mirror them.
        GameObject* star = UIObject(("Star" + std::to_string(i + 1)).c_str(), &root, {0.5f, 0.5f},
                                    {x + size / 2, 60}, {size, size});
        engine::Image* image = AddImage(star, Sprite(GameSprite::Star), kWhite);
        image->SetPreserveAspect(true);
        auto* button = star->AddComponent<engine::Button>();
        button->SetTargetGraphic(image);
        // Button and picture go under the same index, 0 for Star1 up to 4 for Star5, so that the
        // popup can tell from a tapped button which pictures to change.
        popup->btn_Star[static_cast<std::size_t>(i)] = button;
        popup->img_Star[static_cast<std::size_t>(i)] = image;
        x += size + kGap;
    }
    popup->btn_Rate = IconButton("Rate", &root, {0.5f, 0.5f}, {0, -170}, {560, 170}, kPlayGreen,
                                 Sprite(GameSprite::Star), nullptr, "RATE", 76);
    popup->btn_NotNow = IconButton("NotNow", &root, {0.5f, 0.5f}, {0, -370}, {460, 130},
                                   Color(0.4f, 0.44f, 0.6f, 1), Sprite(GameSprite::Close), nullptr, "NOT NOW", 54);
    // The card's own close, on its corner, as every other popup with a way out has: it does what not now
    // does.
    popup->btn_Close = IconButton("Close", &root, {0.5f, 0.5f}, {425, 465}, {110, 110}, kRetryOrange,
                                  Sprite(GameSprite::Close));
}

// Above the shop and every other popup: what it lifts must be the one thing that takes a tap.
constexpr int kTutorialOrder = 40;
constexpr Vec2 kHandSize{190, 190};

void BuildTutorial(GameObject& root) {
    PopupRoot(root, kTutorialOrder);
    Backdrop(root, 0.6f);
    auto* popup = root.AddComponent<PopupTutorial>();
    // This empty layer is made between the backdrop and the hand, so what is placed in it shows
    // above the dark and below the hand.
    popup->tf_Content = &engine::RectOf(*Stretched("Content", &root));
    GameObject* hand = UIObject("Hand", &root, {0.5f, 0.5f}, {0, 0}, kHandSize);
    // The pivot is the fingertip (the picture's forefinger ends at the top, a little left of the middle).
    engine::RectOf(*hand).SetPivot({0.46f, 0.97f});
    // The hand points at the very thing to be tapped, so it must let the tap through.
    AddImage(hand, Sprite(GameSprite::Hand), kWhite)->SetRaycastTarget(false);
    hand->SetActive(false);
    popup->rect_Hand = &engine::RectOf(*hand);
}

}  // namespace

// Only stores names and builders; no popup is built until its path is asked for. A path must match
// the one its opener uses, letter for letter.
void RegisterPopupContent() {
    engine::Resources::Register("UI/Popups/PopupWin", engine::Template{"PopupWin", BuildWin});
    engine::Resources::Register("UI/Popups/PopupLose", engine::Template{"PopupLose", BuildLose});
    engine::Resources::Register("UI/Popups/PopupPause", engine::Template{"PopupPause", BuildPause});
    engine::Resources::Register("UI/Popups/PopupOutfit", engine::Template{"PopupOutfit", BuildOutfit});
    engine::Resources::Register("UI/Popups/PopupLevelReward", engine::Template{"PopupLevelReward", BuildLevelReward});
    engine::Resources::Register("UI/Popups/PopupRateUs", engine::Template{"PopupRateUs", BuildRateUs});
    engine::Resources::Register("UI/Popups/PopupTutorial", engine::Template{"PopupTutorial", BuildTutorial});
    engine::Resources::Register("Effects/GoldEffect1", engine::Template{"GoldEffect1", BuildGoldEffect});
}

}  // namespace game::content
