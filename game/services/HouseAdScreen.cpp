/*
 * Builds the ad canvas in code once, then runs it from two sides. The network calls Present and
 * Dismiss, while Update polls the network for the banner and counts the full-screen ad down.
 * Results go back through m_Network: WatchToEnd when a rewarded countdown runs out, CloseAd when
 * the close button is tapped. The active flag of the full-screen panel is the one record of
 * whether an ad is up, and the time scale saved by Present is put back by Dismiss.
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
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/services/HouseAdNetwork.h"

namespace game {

namespace {

using Format = engine::SimulatedAdNetwork::Format;

const engine::Color kShade(0.04f, 0.05f, 0.12f, 0.96f);
const engine::Color kStrip(0.97f, 0.96f, 0.9f, 1);
const engine::Color kInk(0.1f, 0.12f, 0.25f, 1);
const engine::Color kAccent(1.0f, 0.78f, 0.2f, 1);

// With both anchors on one point the size delta is the real size, and the centred pivot makes
// `offset` run from the anchor to the middle of the rect. The close button, 170 wide at {-130,
// -170} from the top right corner, therefore ends 130 - 85 = 45 units short of the right edge and
// 85 below the top.
engine::RectTransform& Pin(engine::GameObject& o, engine::Vec2 anchor, engine::Vec2 offset, engine::Vec2 size) {
    engine::RectTransform& rect = engine::RectOf(o);
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(offset);
    return rect;
}

}  // namespace

HouseAdScreen& HouseAdScreen::Get() {
    if (HouseAdScreen* screen = s_Screen.Get()) {
        return *screen;
    }
    engine::Canvas* canvas = engine::CreateCanvas("HouseAds", HouseAdNetwork::kSortingOrder);
    engine::DontDestroyOnLoad(&canvas->gameObject());
    HouseAdScreen* screen = canvas->gameObject().AddComponent<HouseAdScreen>();
    // Has to finish before the screen is handed out: Present uses the texts, the bar and the
    // button without null checks.
    screen->Build();
    s_Screen = screen;
    return *screen;
}

void HouseAdScreen::Build() {
    engine::Transform& root = transform();

    engine::Image* strip = engine::CreatePanel("Banner", &root, kStrip);
    engine::RectTransform& stripRect = engine::RectOf(strip->gameObject());
    // The anchors span the full width, so a width delta of 0 means as wide as the canvas, while
    // the height is exactly kBannerHeight. The pivot on the bottom edge makes the strip grow
    // upward from there.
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

    engine::Text* title = engine::CreateText("Title", &full.transform(), "", 72, kAccent);
    Pin(title->gameObject(), {0.5f, 0.62f}, {0, 0}, {960, 200});
    txt_Title = title;
    engine::Text* countdown = engine::CreateText("Countdown", &full.transform(), "", 56, {1, 1, 1, 1});
    Pin(countdown->gameObject(), {0.5f, 0.5f}, {0, 0}, {960, 120});
    txt_Countdown = countdown;

    engine::Image* track = engine::CreatePanel("Track", &full.transform(), {1, 1, 1, 0.18f});
    Pin(track->gameObject(), {0.5f, 0.43f}, {0, 0}, {760, 28});
    engine::Image* bar = engine::CreatePanel("Progress", &track->transform(), kAccent);
    engine::RectOf(bar->gameObject()).Stretch();
    // Filled makes the fill amount set in Update decide how much of the track the bar covers.
    bar->SetType(engine::ImageType::Filled);
    img_Progress = bar;

    engine::Button* close = engine::CreateButton("Close", &full.transform(), {170, 170}, {1, 1, 1, 0.9f});
    Pin(close->gameObject(), {1, 1}, {-130, -170}, {170, 170});
    engine::Text* cross = engine::CreateText("X", &close->transform(), "X", 80, kInk);
    engine::RectOf(cross->gameObject()).Stretch();
    close->AddListener([this] { OnClose(); });
    btn_Close = close;

    g_FullScreen = &full;
    full.SetActive(false);
}

void HouseAdScreen::Present(Format format) {
    m_Format = format;
    const bool rewarded = format == Format::Rewarded;
    m_Duration = rewarded ? HouseAdNetwork::kRewardedSeconds : HouseAdNetwork::kInterstitialSeconds;
    m_SecondsLeft = m_Duration;
    txt_Title->SetText(rewarded ? "REWARDED VIDEO" : "LURKABOUT  -  HOUSE AD");
    // A video may be left at any moment (it then pays nothing); an interstitial only after its wait.
    btn_Close->gameObject().SetActive(rewarded);
    img_Progress->SetFillAmount(0);
    g_FullScreen->SetActive(true);
    // A phone's ad takes the screen from the game, which stands still behind it: a level retried under the
    // between-levels ad must not run (and be lost) while the player watches the ad.
    m_TimeScaleBefore = engine::Time::timeScale();
    engine::Time::SetTimeScale(0);
    // Fills in the countdown text and the bar before the panel is first drawn, instead of leaving
    // those of the previous ad. It already takes one frame off: 3 s less 0.016 s is 2.984, which
    // still reads "CLOSE IN 3".
    Update();
}

void HouseAdScreen::Dismiss() {
    m_SecondsLeft = 0;
    engine::GameObject* full = g_FullScreen.Get();
    // Without an ad on screen the time scale is left alone; otherwise a repeated Dismiss would
    // write an old saved value over whatever the game has set since.
    if (full == nullptr || !full->activeSelf()) {
        return;
    }
    full->SetActive(false);
    engine::Time::SetTimeScale(m_TimeScaleBefore);
}

bool HouseAdScreen::IsFullScreenShown() const {
    const engine::GameObject* full = g_FullScreen.Get();
    return full != nullptr && full->activeSelf();
}

void HouseAdScreen::OnClose() {
    if (m_Network != nullptr) {
        // Only tells the network. The panel is hidden, and time set going again, in Dismiss.
        m_Network->CloseAd();
    }
}

void HouseAdScreen::Update() {
    if (engine::GameObject* banner = g_Banner.Get()) {
        const bool shown = m_Network != nullptr && m_Network->BannersShown() > 0;
        // Compared first, so that SetActive is called on a change and not on every frame.
        if (banner->activeSelf() != shown) {
            banner->SetActive(shown);
        }
    }
    if (!IsFullScreenShown()) {
        return;
    }
    // Taken before the subtraction, so the reward is reported on the one frame that crosses zero.
    // With 0.01 s left and a 0.016 s frame, the time is clamped to 0 and WatchToEnd is called; on
    // the next frame this is false.
    const bool wasRunning = m_SecondsLeft > 0;
    // Unscaled time is needed because Present has set the time scale to 0, which would stop a
    // scaled countdown for good.
    m_SecondsLeft = std::max(0.0f, m_SecondsLeft - engine::Time::unscaledDeltaTime());
    // With 2 of 5 seconds left the bar stands at 1 - 0.4 = 0.6.
    img_Progress->SetFillAmount(m_Duration > 0 ? 1 - m_SecondsLeft / m_Duration : 1);
    // Rounded up, so 0.2 s left still reads 1 and the number never shows 0 while the wait goes on.
    const int whole = static_cast<int>(std::ceil(m_SecondsLeft));
    if (m_Format == Format::Rewarded) {
        txt_Countdown->SetText(m_SecondsLeft > 0 ? "REWARD IN " + std::to_string(whole)
                                                 : std::string("REWARD EARNED  -  CLOSE"));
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
