/*
 * Draws the house ads on one canvas that outlives scene changes, and turns taps and elapsed real
 * time into calls on the ad network. Present fills the full-screen page, stops game time and
 * starts a countdown; Update runs it down, reports a video watched to its end and brings out an
 * interstitial's close button. The page is not taken down by its own buttons: they ask the network
 * to close the ad, and the network's dismiss callback leads to Dismiss, which gives the time scale
 * back and starts a short fade. m_Network has to be set by whoever obtains the screen, since
 * without it no banner shows and closing does nothing.
 */
#include "game/services/HouseAdScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/platform/AdNetwork.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/services/AdsManager.h"
#include "game/services/HouseAdNetwork.h"

namespace game {

namespace {

using Format = engine::SimulatedAdNetwork::Format;

// Opaque, so the game is hidden completely until the fade lowers the group's alpha.
const engine::Color kShade(0.07f, 0.1f, 0.3f, 1);
const engine::Color kStrip(0.97f, 0.96f, 0.9f, 1);
const engine::Color kInk(0.1f, 0.12f, 0.25f, 1);
const engine::Color kAccent(1.0f, 0.82f, 0.25f, 1);
const engine::Color kShop = engine::Color::Hex(0xFF9F1C);
// The price's coin and the room between it and the figures, canvas units.
constexpr float kPriceIcon = 84;
constexpr float kPriceGap = 18;

// With both anchors on one point the size delta is the real size, and with a centred pivot the
// offset runs from the anchor to the middle of the element. The ad tag, for example, hangs from
// the top left corner at {110, -170} with size {130, 70}, so it covers 45 to 175 units from the
// left edge and 135 to 205 below the top.
engine::RectTransform& Pin(engine::GameObject& o, engine::Vec2 anchor, engine::Vec2 offset, engine::Vec2 size) {
    engine::RectTransform& rect = engine::RectOf(o);
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(offset);
    return rect;
}

}  // namespace

// The screen is held by handle, so if its canvas is gone the next call builds a fresh one, whose
// m_Network the caller must set again. The handle is stored only after Build, which therefore must
// not call Get itself.
HouseAdScreen& HouseAdScreen::Get() {
    if (HouseAdScreen* screen = s_Screen.Get()) {
        return *screen;
    }
    engine::Canvas* canvas = engine::CreateCanvas("HouseAds", HouseAdNetwork::kSortingOrder);
    engine::DontDestroyOnLoad(&canvas->gameObject());
    HouseAdScreen* screen = canvas->gameObject().AddComponent<HouseAdScreen>();
    screen->Build();
    s_Screen = screen;
    return *screen;
}

// Runs once per screen, before anything else touches it: the other methods use most of the handles
// stored here without checking them. The banner and the page both start inactive; Update and
// Present switch them on.
void HouseAdScreen::Build() {
    engine::Transform& root = transform();

    // The banner keeps above a home indicator, as a phone's banner does.
    engine::GameObject* safe = engine::GameObject::Create("SafeArea", &root);
    engine::RectOf(*safe).SetFitsSafeArea(true);
    engine::Image* strip = engine::CreatePanel("Banner", &safe->transform(), kStrip);
    engine::RectTransform& stripRect = engine::RectOf(strip->gameObject());
    // Anchored to both bottom corners, the strip takes its parent's full width, so its size delta
    // adds 0 across and gives only the height. The pivot on the lower edge makes it grow upward
    // from the bottom.
    stripRect.SetAnchors({0, 0}, {1, 0});
    stripRect.SetPivot({0.5f, 0});
    stripRect.SetSizeDelta({0, HouseAdNetwork::kBannerHeight});
    stripRect.SetAnchoredPosition({0, 0});
    engine::Text* stripText = engine::CreateText("Text", &strip->transform(), "LURKABOUT  -  NEW HIDERS IN THE SHOP", 44, kInk);
    engine::RectOf(stripText->gameObject()).Stretch();
    g_Banner = &strip->gameObject();
    strip->gameObject().SetActive(false);

    // Full screen, and a tap target of its own, so nothing under the ad takes a tap meant for it.
    engine::Image* shade = engine::CreatePanel("FullScreen", &root, kShade);
    engine::RectOf(shade->gameObject()).Stretch();
    shade->SetRaycastTarget(true);
    engine::GameObject& full = shade->gameObject();
    // Present and FadeAway fetch this group without a null check and fade the whole page through
    // its alpha.
    full.AddComponent<engine::CanvasGroup>();
    engine::Transform& page = full.transform();

    // An ad is marked as one.
    engine::Image* tag = engine::CreateImage("AdTag", &page, engine::BuiltinSprite::Panel, {1, 1, 1, 0.2f});
    tag->SetType(engine::ImageType::Sliced);
    Pin(tag->gameObject(), {0, 1}, {110, -170}, {130, 70});
    engine::Text* tagText = engine::CreateText("Text", &tag->transform(), "AD", 44, {1, 1, 1, 0.85f});
    engine::RectOf(tagText->gameObject()).Stretch();

    engine::Text* title = engine::CreateText("Title", &page, "LURKABOUT", 104, kAccent);
    Pin(title->gameObject(), {0.5f, 1}, {0, -330}, {1000, 150});
    txt_Title = title;
    engine::Text* tagline = engine::CreateText("Tagline", &page, "NEW IN THE SHOP", 56, {1, 1, 1, 0.9f});
    Pin(tagline->gameObject(), {0.5f, 1}, {0, -450}, {1000, 90});

    // The character on a soft light, its name and its price.
    engine::Image* glow = engine::CreateImage("Glow", &page, engine::BuiltinSprite::Circle, {1, 1, 1, 0.12f});
    glow->SetRaycastTarget(false);
    Pin(glow->gameObject(), {0.5f, 0.58f}, {0, 40}, {580, 580});
    engine::Image* portrait = engine::CreateImage("Portrait", &page, engine::BuiltinSprite::Circle, {1, 1, 1, 1});
    portrait->SetRaycastTarget(false);
    portrait->SetPreserveAspect(true);
    Pin(portrait->gameObject(), {0.5f, 0.58f}, {0, 40}, {540, 540});
    img_Portrait = portrait;
    engine::Text* name = engine::CreateText("Name", &page, "", 88, kAccent);
    Pin(name->gameObject(), {0.5f, 0.58f}, {0, -300}, {1000, 120});
    txt_Name = name;
    // The icon and the price centred together (ShowOffer places them for the price's width).
    engine::GameObject* price = engine::CreateUIObject("Price", &page);
    Pin(*price, {0.5f, 0.58f}, {0, -410}, {800, 100});
    engine::Image* priceIcon = engine::CreateImage("Icon", &price->transform(), engine::BuiltinSprite::Circle, kAccent);
    priceIcon->SetRaycastTarget(false);
    priceIcon->SetPreserveAspect(true);
    Pin(priceIcon->gameObject(), {0.5f, 0.5f}, {0, 0}, {kPriceIcon, kPriceIcon});
    img_PriceIcon = priceIcon;
    engine::Text* priceText = engine::CreateText("Value", &price->transform(), "", 72, {1, 1, 1, 1});
    Pin(priceText->gameObject(), {0.5f, 0.5f}, {0, 0}, {700, 100});
    txt_Price = priceText;

    engine::Button* shop = engine::CreateButton("Shop", &page, {620, 170}, kShop);
    Pin(shop->gameObject(), {0.5f, 0}, {0, 510}, {620, 170});
    engine::Text* shopText = engine::CreateText("Caption", &shop->transform(), "SEE IN SHOP", 66, {1, 1, 1, 1});
    engine::RectOf(shopText->gameObject()).Stretch();
    shop->AddListener([this] { OnShop(); });
    btn_Shop = shop;

    engine::Text* prize = engine::CreateText("Prize", &page, "", 50, {1, 1, 1, 0.9f});
    Pin(prize->gameObject(), {0.5f, 0}, {0, 380}, {1000, 80});
    txt_Prize = prize;
    engine::Text* countdown = engine::CreateText("Countdown", &page, "", 52, {1, 1, 1, 1});
    Pin(countdown->gameObject(), {0.5f, 0}, {0, 300}, {1000, 90});
    txt_Countdown = countdown;

    engine::Image* track = engine::CreatePanel("Track", &page, {1, 1, 1, 0.18f});
    Pin(track->gameObject(), {0.5f, 0}, {0, 235}, {760, 28});
    engine::Image* bar = engine::CreatePanel("Progress", &track->transform(), kAccent);
    engine::RectOf(bar->gameObject()).Stretch();
    // Stretched over the whole track, the bar shows progress by its fill amount, from 0 to 1,
    // rather than by its size.
    bar->SetType(engine::ImageType::Filled);
    img_Progress = bar;

    engine::Button* close = engine::CreateButton("Close", &page, {170, 170}, {1, 1, 1, 0.9f});
    Pin(close->gameObject(), {1, 1}, {-130, -170}, {170, 170});
    engine::Text* cross = engine::CreateText("X", &close->transform(), "X", 80, kInk);
    engine::RectOf(cross->gameObject()).Stretch();
    close->AddListener([this] { OnClose(); });
    btn_Close = close;

    g_FullScreen = &full;
    full.SetActive(false);
}

// Needs m_Prize to be set for the current ad, because the shop button depends on it. An offer with
// id 0 means there is none: portrait, price icon and shop button are then hidden.
void HouseAdScreen::ShowOffer() {
    const Offer offer = ChooseOffer ? ChooseOffer() : Offer{};
    m_OfferId = offer.id;
    const bool shown = offer.id != 0;
    img_Portrait->gameObject().SetActive(shown);
    txt_Name->SetText(offer.name);
    txt_Price->SetText(offer.price);
    const bool icon = shown && offer.priceIcon;
    img_PriceIcon->gameObject().SetActive(icon);
    if (icon) {
        img_PriceIcon->SetSprite(offer.priceIcon);
    }
    // Measured after the new price is set, since the layout depends on its width. A price 200 wide
    // with an icon has a lead of 84 + 18 = 102 and a total of 302: the icon's centre goes to -151
    // + 42 = -109 and the text's to 51, so the pair spans -151 to 151 with the gap of 18 between.
    // Without an icon the lead is 0 and the price stays in the middle.
    const float width = txt_Price->PreferredSize().x;
    const float lead = icon ? kPriceIcon + kPriceGap : 0;
    engine::RectOf(img_PriceIcon->gameObject()).SetAnchoredPosition({-(width + lead) / 2 + kPriceIcon / 2, 0});
    engine::RectOf(txt_Price->gameObject()).SetAnchoredPosition({lead / 2, 0});
    // Leaving for the shop forfeits a reward the player asked for: only an ad that pays nothing offers it.
    btn_Shop->gameObject().SetActive(shown && m_Prize.empty() && CanOpenShop && OpenShop && CanOpenShop());
}

// Reuses the one page for either format, so everything the previous ad may have changed is set
// again here: texts, buttons, progress, fade and alpha.
void HouseAdScreen::Present(Format format) {
    m_Format = format;
    const bool rewarded = format == Format::Rewarded;
    // A video promises a reward only when somebody pays it.
    const AdsManager* ads = AdsManager::Instance();
    // AdsManager records whether the video was asked for before it calls Show, so the answer read
    // here belongs to this video. An interstitial, or a video with no controller alive, gets an
    // empty prize, which also selects the plain title and countdown words.
    m_Prize = rewarded && ads != nullptr ? std::string(ads->VideoPrize()) : std::string();
    m_Duration = rewarded ? HouseAdNetwork::kRewardedSeconds : HouseAdNetwork::kInterstitialSeconds;
    m_SecondsLeft = m_Duration;
    txt_Title->SetText(rewarded && !m_Prize.empty() ? "REWARDED VIDEO" : "LURKABOUT");
    txt_Prize->SetText(m_Prize.empty() ? std::string() : "WATCH TO THE END FOR " + m_Prize);
    // Has to follow the assignment of m_Prize, or the shop button would be decided by the previous
    // ad's prize.
    ShowOffer();
    // A video may be left at any moment (it then pays nothing); an interstitial only after its wait.
    btn_Close->gameObject().SetActive(rewarded);
    img_Progress->SetFillAmount(0);
    // A new ad may arrive while the last one is still fading. Unless the fade is cancelled, Update
    // would carry on with it and hide the new page.
    m_Leaving = 0;
    g_FullScreen->GetComponent<engine::CanvasGroup>()->SetAlpha(1);
    g_FullScreen->SetActive(true);
    // A phone's ad takes the screen from the game, which stands still behind it: a level retried under the
    // between-levels ad must not run (and be lost) while the player watches the ad.
    m_TimeScaleBefore = engine::Time::timeScale();
    engine::Time::SetTimeScale(0);
    // Fills in the countdown at once, so the page does not appear with the text left by the
    // previous ad.
    Update();
}

// Works once per ad: when no page is up, or it is already fading, it returns before touching the
// time scale, so a repeated call cannot overwrite a scale the game has set since.
void HouseAdScreen::Dismiss() {
    m_SecondsLeft = 0;
    if (!IsFullScreenShown()) {
        return;
    }
    // The ad is over, yet its page stays a moment while it fades, still taking taps: a quick second tap
    // on its close must not land on whatever button lies under it.
    m_Leaving = kLeaveSeconds;
    btn_Close->gameObject().SetActive(false);
    btn_Shop->gameObject().SetActive(false);
    engine::Time::SetTimeScale(m_TimeScaleBefore);
}

// A fading page counts as not shown although its object is still active. That is what ends the
// countdown, withholds the back button and makes a second Dismiss harmless.
bool HouseAdScreen::IsFullScreenShown() const {
    const engine::GameObject* full = g_FullScreen.Get();
    return full != nullptr && full->activeSelf() && m_Leaving <= 0;
}

// Uses unscaled time, so the fade finishes even if the game is paused. The clamp at 0 lets a long
// frame end the fade instead of producing a negative alpha, and the alpha returns to 1 once the
// page is inactive.
void HouseAdScreen::FadeAway() {
    m_Leaving = std::max(0.0f, m_Leaving - engine::Time::unscaledDeltaTime());
    engine::CanvasGroup* group = g_FullScreen->GetComponent<engine::CanvasGroup>();
    if (m_Leaving > 0) {
        group->SetAlpha(m_Leaving / kLeaveSeconds);
        return;
    }
    group->SetAlpha(1);
    g_FullScreen->SetActive(false);
}

// Gives the close button only while it could be tapped: null during an interstitial's wait, during
// the fade and when no ad is up.
engine::Button* HouseAdScreen::BackButton() const {
    engine::Button* close = btn_Close.Get();
    return IsFullScreenShown() && close != nullptr && close->gameObject().activeSelf() ? close : nullptr;
}

void HouseAdScreen::OnClose() {
    if (m_Network != nullptr) {
        m_Network->CloseAd();
    }
}

void HouseAdScreen::OnShop() {
    // Out of the ad first, so the shop opens over a game whose time runs again.
    OnClose();
    // Asked again after the close, because the answer that made the button visible dates from the
    // moment the ad came up.
    if (OpenShop && CanOpenShop && CanOpenShop()) {
        OpenShop();
    }
}

void HouseAdScreen::Update() {
    if (engine::GameObject* banner = g_Banner.Get()) {
        // The strip follows the network's count of banners by polling, and is switched only when
        // the state differs.
        const bool shown = m_Network != nullptr && m_Network->BannersShown() > 0;
        if (banner->activeSelf() != shown) {
            banner->SetActive(shown);
        }
    }
    // Must come before the shown test, which is false during a fade: the other way round the page
    // would never be hidden and would go on taking taps.
    if (m_Leaving > 0) {
        FadeAway();
        return;
    }
    if (!IsFullScreenShown()) {
        return;
    }
    // Remembers whether time was left before this frame, so the end of a video is reported only in
    // the frame that reaches 0, however long the page then stays open.
    const bool wasRunning = m_SecondsLeft > 0;
    m_SecondsLeft = std::max(0.0f, m_SecondsLeft - engine::Time::unscaledDeltaTime());
    // With 2 of 5 seconds left the bar is filled to 0.6. A duration of 0 counts as finished and
    // avoids the division.
    img_Progress->SetFillAmount(m_Duration > 0 ? 1 - m_SecondsLeft / m_Duration : 1);
    // Asked on each frame of the ad, so a portrait that becomes available or changes meanwhile
    // still appears; an empty sprite leaves the current picture in place.
    if (Portrait && m_OfferId != 0) {
        if (const engine::Sprite portrait = Portrait(m_OfferId); portrait && !(portrait == img_Portrait->sprite())) {
            img_Portrait->SetSprite(portrait);
        }
    }
    // Rounded up, so 2.1 seconds read as 3 and the last second shows 1 until time has really run
    // out.
    const int whole = static_cast<int>(std::ceil(m_SecondsLeft));
    if (m_Format == Format::Rewarded) {
        if (m_Prize.empty()) {
            txt_Countdown->SetText(m_SecondsLeft > 0 ? "VIDEO ENDS IN " + std::to_string(whole) : std::string(""));
        } else {
            txt_Countdown->SetText(m_SecondsLeft > 0 ? "REWARD IN " + std::to_string(whole)
                                                     : std::string("REWARD EARNED  -  CLOSE"));
        }
        // Reached only if the page stays up for the whole countdown; a video closed early never
        // gets here, so no reward is reported for it.
        if (wasRunning && m_SecondsLeft <= 0 && m_Network != nullptr) {
            m_Network->WatchToEnd();
        }
    } else {
        txt_Countdown->SetText(m_SecondsLeft > 0 ? "CLOSE IN " + std::to_string(whole) : std::string(""));
        if (m_SecondsLeft <= 0) {
            btn_Close->gameObject().SetActive(true);
        }
    }
}

}  // namespace game
