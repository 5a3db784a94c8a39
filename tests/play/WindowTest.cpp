// The game in a real window: what the home screen of level 2 looks like, a tap synthesised through SDL's
// event queue on the play button, and the keyboard steering the hider. The pictures are kept in the build
// folder (tests/play/shots) to look at.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/SettingsStore.h"
#include "engine/platform/sdl/Window.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "game/core/Tuning.h"
#include "tests/play/WindowGame.h"
#include "tests/support/TempDir.h"

namespace {

using engine::Color;
using engine::Engine;
using engine::Vec2;

constexpr float kDt = 1.0f / 90.0f;

class PlayWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        engine::Input::Clear();
        engine::WindowOptions o;
        o.title = "Lurkabout play tests";
        if (const char* d = std::getenv("LURKABOUT_TEST_VIDEO_DRIVER")) {
            o.videoDriver = d;
        }
        ASSERT_TRUE(window_.Open(o));
        ASSERT_TRUE(Engine::GetService<engine::Renderer>().InitGraphics());
        engine::Resources::SetAssetRoot(LURKABOUT_TEST_ASSETS);
        game::Tuning::Load();
        engine::SettingsStore::Options options;
        options.directory = data_.path();
        engine::SettingsStore::Open(options);
        std::filesystem::create_directories(LURKABOUT_SHOTS);
    }
    void TearDown() override {
        if (auto* r = Engine::FindService<engine::Renderer>()) {
            r->ShutdownGraphics();
        }
        window_.Close();
        Engine::Reset();
        engine::Input::Clear();
        engine::SettingsStore::Close();
    }

    void Frame() {
        window_.PumpEvents();
        Engine::Step(kDt);
        window_.SwapBuffers();
    }
    void Seconds(float s) {
        for (float t = 0; t < s; t += kDt) {
            Frame();
        }
    }
    bool Until(bool (*done)(), float limit) {
        for (float t = 0; t < limit; t += kDt) {
            if (done()) {
                return true;
            }
            Frame();
        }
        return done();
    }
    // Draws a frame, keeps its picture as shots/<name>.png and returns it.
    engine::Picture Shot(const std::string& name) {
        window_.PumpEvents();
        Engine::Step(kDt);
        engine::Picture picture;
        EXPECT_TRUE(Engine::GetService<engine::Renderer>().ReadFrame(picture));
        window_.SwapBuffers();
        EXPECT_TRUE(engine::WritePng(std::string(LURKABOUT_SHOTS) + "/" + name + ".png", picture));
        return picture;
    }
    // A left click at a screen pixel (origin bottom-left), as SDL would report it.
    void Click(Vec2 pixel, Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = 0;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        const Vec2 at = WindowPoint(pixel);
        e.button.x = static_cast<int>(at.x);
        e.button.y = static_cast<int>(at.y);
        SDL_PushEvent(&e);
    }
    // A pixel of the picture the game draws (origin bottom-left) as a window point (from the top). The
    // window's points are its drawable's pixels here; the picture may be drawn smaller and scaled up.
    Vec2 WindowPoint(Vec2 pixel) const {
        const float scale =
            static_cast<float>(window_.drawableWidth()) / static_cast<float>(engine::Screen::width());
        return {pixel.x * scale, (static_cast<float>(engine::Screen::height()) - pixel.y) * scale};
    }
    // The mouse moved to a screen pixel with the left button held.
    void Motion(Vec2 pixel) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = 0;
        e.motion.state = SDL_BUTTON_LMASK;
        const Vec2 at = WindowPoint(pixel);
        e.motion.x = static_cast<int>(at.x);
        e.motion.y = static_cast<int>(at.y);
        SDL_PushEvent(&e);
    }
    void Key(SDL_Scancode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = key;
        SDL_PushEvent(&e);
    }
    void BootToHome(int level) {
        playwindow::BootGame(level);
        ASSERT_TRUE(Until(playwindow::PlaySceneReady, 20));
        Seconds(1.2f);  // the camera's glide to the home view
        ASSERT_TRUE(playwindow::HomeShown());
    }

    // Level `level` running, started with a click on play.
    void PlayLevel(int level) {
        BootToHome(level);
        Click(playwindow::PlayButton(), SDL_MOUSEBUTTONDOWN);
        Frame();
        Click(playwindow::PlayButton(), SDL_MOUSEBUTTONUP);
        ASSERT_TRUE(Until(playwindow::LevelRunning, 2));
    }

    // A finger event at a screen pixel (origin bottom-left), as SDL reports a touch screen's: positions are
    // fractions of the window, and may lie outside it once a finger slides off.
    void Finger(std::int64_t id, Vec2 pixel, Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        e.tfinger.x = pixel.x / static_cast<float>(engine::Screen::width());
        e.tfinger.y = 1.0f - pixel.y / static_cast<float>(engine::Screen::height());
        e.tfinger.pressure = 1;
        SDL_PushEvent(&e);
    }

    // A click at a screen pixel, pressed one frame and let go the next.
    void Tap(Vec2 pixel) {
        Click(pixel, SDL_MOUSEBUTTONDOWN);
        Frame();
        Click(pixel, SDL_MOUSEBUTTONUP);
        Frame();
    }

    engine::Window window_;
    testutil::TempDir data_;
};

Color At(const engine::Picture& picture, Vec2 p) {
    return picture.AtScreen(static_cast<int>(p.x), static_cast<int>(p.y));
}
bool Greenish(const Color& c) {
    return c.g > c.r + 0.15f && c.g > c.b + 0.1f;
}
bool Orangeish(const Color& c) {
    return c.r > 0.8f && c.g > 0.45f && c.b < 0.35f;
}
// The hand's skin just past its fingertip (below it, or above it when the hand is turned over), and the
// fingertip on the lifted widget.
void ExpectHandOnLifted(const engine::Picture& picture, const std::string& step) {
    const Vec2 tip = playwindow::TutorialFingertip();
    EXPECT_TRUE(playwindow::TutorialFingertipOnLifted()) << step;
    const int away = playwindow::TutorialHandAbove() ? 1 : -1;
    int skin = 0;
    for (int dy = 10; dy <= 60; dy += 5) {
        const Color c = picture.AtScreen(static_cast<int>(tip.x), static_cast<int>(tip.y) + away * dy);
        skin += c.r > 0.85f && c.g > 0.75f && c.b > 0.6f && c.b < 0.9f ? 1 : 0;
    }
    EXPECT_GE(skin, 5) << step << ": the hand's finger under its tip";
}
// Some near-white pixels in a box around p (white text).
int WhiteAround(const engine::Picture& picture, Vec2 p, int half) {
    int n = 0;
    for (int dy = -half; dy <= half; dy += 2) {
        for (int dx = -half * 3; dx <= half * 3; dx += 2) {
            const Color c = picture.AtScreen(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
            n += c.r > 0.92f && c.g > 0.92f && c.b > 0.92f ? 1 : 0;
        }
    }
    return n;
}

TEST_F(PlayWindow, TheHomeScreenOfLevelTwoShowsItsCaptionGoldAndButtons) {
    BootToHome(2);
    EXPECT_EQ(playwindow::CaptionText(), "LEVEL2");
    EXPECT_EQ(playwindow::GoldText(), "600");
    const engine::Picture picture = Shot("home_level2");
    ASSERT_EQ(picture.width, engine::Screen::width());
    EXPECT_TRUE(Greenish(At(picture, playwindow::PlayButton() + Vec2(0, -30)))) << "the play button";
    EXPECT_TRUE(Orangeish(At(picture, playwindow::ShopButton() + Vec2(0, -20)))) << "the shop button";
    EXPECT_GT(WhiteAround(picture, playwindow::Caption(), 12), 20) << "the caption's letters";
    EXPECT_GT(WhiteAround(picture, playwindow::Gold(), 8), 5) << "the gold amount";
    // The hider stands in the middle of the picture, in front of the camera.
    const Vec2 hider = playwindow::HiderOnScreen();
    EXPECT_GT(hider.x, picture.width * 0.3f);
    EXPECT_LT(hider.x, picture.width * 0.7f);
    EXPECT_GT(hider.y, picture.height * 0.25f);
    EXPECT_LT(hider.y, picture.height * 0.75f);
}

TEST_F(PlayWindow, TheSettingsButtonOpensTheSoundMusicAndVibrationToggles) {
    BootToHome(2);
    Click(playwindow::SettingsButton(), SDL_MOUSEBUTTONDOWN);
    Frame();
    Click(playwindow::SettingsButton(), SDL_MOUSEBUTTONUP);
    Frame();
    ASSERT_TRUE(playwindow::SettingsOpen());
    Click(playwindow::SoundButton(), SDL_MOUSEBUTTONDOWN);
    Frame();
    Click(playwindow::SoundButton(), SDL_MOUSEBUTTONUP);
    Frame();
    EXPECT_EQ(engine::SettingsStore::Get().GetInt("Sound", -1), 0);
    Click(playwindow::VibrateButton(), SDL_MOUSEBUTTONDOWN);
    Frame();
    Click(playwindow::VibrateButton(), SDL_MOUSEBUTTONUP);
    Frame();
    EXPECT_EQ(engine::SettingsStore::Get().GetInt("Vibrate", -1), 0);
    Shot("settings_level2");
}

TEST_F(PlayWindow, TheLoadingScreenCoversTheStartWithItsBarHalfWay) {
    playwindow::BootGame(1);
    for (int i = 0; i < 24; ++i) {
        Frame();
    }
    const engine::Picture picture = Shot("loading");
    const Vec2 bar = playwindow::LoadingBar();
    const Color filled = At(picture, {bar.x - 120, bar.y});
    const Color empty = At(picture, {bar.x + 150, bar.y});
    EXPECT_TRUE(filled.r > 0.9f && filled.g > 0.7f && filled.b < 0.4f) << "yellow fill on the left";
    EXPECT_LT(empty.r, 0.6f) << "not yet on the right";
}

TEST_F(PlayWindow, ASynthesisedTapOnPlayStartsTheLevelAfterTheOneSecondGlide) {
    BootToHome(2);
    Click(playwindow::PlayButton(), SDL_MOUSEBUTTONDOWN);
    Frame();
    Click(playwindow::PlayButton(), SDL_MOUSEBUTTONUP);
    Frame();
    EXPECT_FALSE(playwindow::HomeShown()) << "the play layout at once";
    const double pressed = engine::Time::timeAsDouble();
    EXPECT_FALSE(playwindow::LevelRunning());
    ASSERT_TRUE(Until(playwindow::LevelRunning, 2));
    EXPECT_NEAR(engine::Time::timeAsDouble() - pressed, 1.0, 2 * kDt);
    Shot("play_level2");
}

TEST_F(PlayWindow, TheWKeyRunsTheHiderUpTheScreen) {
    PlayLevel(2);
    const engine::Vec3 start = playwindow::HiderPosition();
    Key(SDL_SCANCODE_W, true);
    Seconds(0.6f);
    Shot("running_level2");
    Key(SDL_SCANCODE_W, false);
    Seconds(0.2f);
    const engine::Vec3 end = playwindow::HiderPosition();
    EXPECT_GT(end.z - start.z, 1.5f) << "forward is +Z";
    EXPECT_NEAR(end.x, start.x, 0.3f);
    // The camera follows: the hider stays near where the play view keeps it (which is higher on the screen
    // than at the start, where the map's near edge holds the view back).
    EXPECT_NEAR(playwindow::HiderOnScreen().y, playwindow::HiderInThePlayView().y, 80);
}

// A flick faster than a frame: the button goes down and the mouse moves 100 px right before the game reads
// either, then holds still. The stick reads the push in that very frame, and the hider, which starts to run
// on the frame after its stick first reads a push, is off to the right.
TEST_F(PlayWindow, APressAndAMoveInOneBatchRunTheHiderAtOnce) {
    PlayLevel(2);
    Seconds(0.2f);
    const engine::Vec3 start = playwindow::HiderPosition();
    const Vec2 down(static_cast<float>(engine::Screen::width()) * 0.4f,
                    static_cast<float>(engine::Screen::height()) * 0.2f);
    Click(down, SDL_MOUSEBUTTONDOWN);
    Motion(down + Vec2(100, 0));
    Frame();
    EXPECT_GT(engine::Input::GetAxis(engine::Input::Axis("Mouse X")), 0.2f) << "pushed in the frame it landed";
    Frame();
    Frame();
    const engine::Vec3 end = playwindow::HiderPosition();
    EXPECT_GT(end.x - start.x, 0.02f) << "running right";
    EXPECT_NEAR(end.z, start.z, 0.01f);
    Click(down + Vec2(100, 0), SDL_MOUSEBUTTONUP);
    Frame();
}

// Two thumbs, as a phone is held: one on the joystick running the hider, the other tapping pause. The pause
// opens at the tap while the first thumb still steers; the joystick never takes the second finger, nor a
// third; and a thumb that slides off the screen and lifts there leaves nothing held.
TEST_F(PlayWindow, OneThumbSteersWhileTheOtherTapsPause) {
    PlayLevel(2);
    Seconds(0.2f);
    const Vec2 stick(static_cast<float>(engine::Screen::width()) * 0.4f,
                     static_cast<float>(engine::Screen::height()) * 0.2f);
    const Vec2 pause = playwindow::PauseButton();
    for (const bool steerFirst : {true, false}) {
        SCOPED_TRACE(steerFirst ? "the steering thumb lands first" : "the pause thumb lands first");
        if (!steerFirst) {
            Finger(202, pause, SDL_FINGERDOWN);
            Frame();
        }
        Finger(101, stick, SDL_FINGERDOWN);
        Frame();
        Finger(101, stick + Vec2(90, 0), SDL_FINGERMOTION);
        Frame();
        if (steerFirst) {
            Finger(202, pause, SDL_FINGERDOWN);
            Frame();
        }
        // A third finger lands in the joystick's zone and moves: the hider goes on where the first steers.
        Finger(303, stick + Vec2(0, 40), SDL_FINGERDOWN);
        Frame();
        Finger(303, stick + Vec2(0, 200), SDL_FINGERMOTION);
        Frame();
        EXPECT_TRUE(playwindow::JoystickHeld());
        EXPECT_GT(playwindow::StickAxes().x, 0.5f);
        EXPECT_NEAR(playwindow::StickAxes().y, 0, 0.05f);
        Finger(303, stick + Vec2(0, 200), SDL_FINGERUP);
        const engine::Vec3 before = playwindow::HiderPosition();
        Frame();
        EXPECT_GT(playwindow::HiderPosition().x, before.x) << "still running right";
        EXPECT_FALSE(playwindow::PausePopupComing());
        // The pause thumb lifts: the pause opens in that frame, the level stands still.
        Finger(202, pause, SDL_FINGERUP);
        Frame();
        EXPECT_TRUE(playwindow::PausePopupComing()) << "the pause opens at the tap";
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        // The steering thumb slides off the window's left edge and lifts there.
        Finger(101, Vec2(-30, stick.y), SDL_FINGERMOTION);
        Frame();
        Finger(101, Vec2(-30, stick.y), SDL_FINGERUP);
        Frame();
        EXPECT_FALSE(playwindow::JoystickHeld());
        ASSERT_TRUE(Until([] { return playwindow::OpenPopup() == "pause"; }, 2));
        // Resumed: nothing is held, nothing steers.
        Tap(playwindow::PrimaryButton());
        ASSERT_TRUE(Until([] { return engine::Time::timeScale() == 1.0f && !playwindow::PausePopupComing(); }, 2));
        Frame();
        EXPECT_FALSE(playwindow::JoystickHeld());
        EXPECT_EQ(playwindow::StickAxes(), Vec2(0, 0));
        EXPECT_EQ(engine::Input::touchCount(), 0) << "no finger left down";
    }
}

// A phone-sized window of 1440 × 2560, reached by resizing the window once the game runs: the game draws
// at 1080 × 1920 and the window shows that picture scaled to its own size; a click where the window shows
// the play button presses it.
TEST_F(PlayWindow, AWindowOf1440By2560DrawsAt1080By1920ScaledToTheWindow) {
    engine::LogCapture log;
    BootToHome(2);
    ASSERT_EQ(engine::Screen::width(), 540) << "a small window is drawn at its own size";
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 1440, 2560);
    Seconds(0.3f);
    ASSERT_EQ(window_.drawableWidth(), 1440);
    ASSERT_EQ(window_.drawableHeight(), 2560);
    EXPECT_EQ(engine::Screen::width(), 1080);
    EXPECT_EQ(engine::Screen::height(), 1920);
    EXPECT_TRUE(log.Contains("Render resolution 1080 x 1920 for a screen of 1440 x 2560"));
    const engine::Picture shot = Shot("home_1440x2560");
    ASSERT_EQ(shot.width, 1440) << "the picture the window shows";
    ASSERT_EQ(shot.height, 2560);
    // The play button, where the drawn picture has it, scaled by 1440 / 1080 in the window.
    const Vec2 play = playwindow::PlayButton();
    EXPECT_TRUE(Greenish(At(shot, play * (1440.0f / 1080.0f)))) << "the play button, scaled up";
    Click(play, SDL_MOUSEBUTTONDOWN);
    Frame();
    Click(play, SDL_MOUSEBUTTONUP);
    EXPECT_TRUE(Until(playwindow::LevelRunning, 2)) << "the click on the scaled button pressed it";
    Shot("play_1440x2560");
}

TEST_F(PlayWindow, TheThirteenHidersAreToldApartAtAGlance) {
    const std::vector<engine::Vec3> spots = playwindow::BuildLineup();
    engine::Screen::Set(engine::Screen::width(), engine::Screen::height());
    Seconds(0.3f);
    const engine::Picture picture = Shot("hiders");
    // Each hider's own colours where its body is: no two the same.
    std::vector<Color> bodies;
    for (const engine::Vec3& p : spots) {
        // The middle of the body, averaged over a few pixels.
        const Vec2 c = playwindow::ToScreen(p + engine::Vec3(0, 0.62f, 0));
        Color sum(0, 0, 0, 0);
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const Color px = At(picture, c + Vec2(dx, dy));
                sum = Color(sum.r + px.r / 25, sum.g + px.g / 25, sum.b + px.b / 25, 1);
            }
        }
        bodies.push_back(sum);
    }
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        for (std::size_t j = i + 1; j < bodies.size(); ++j) {
            const float d = std::abs(bodies[i].r - bodies[j].r) + std::abs(bodies[i].g - bodies[j].g) +
                            std::abs(bodies[i].b - bodies[j].b);
            EXPECT_GT(d, 0.08f) << "hiders " << i + 1 << " and " << j + 1;
        }
    }
}

// ---- The end of a level

// Distinct colours on a coarse grid inside a square around p: a drawn character shows many, a flat panel few.
int ColoursAround(const engine::Picture& picture, Vec2 p, int half) {
    std::vector<std::uint32_t> seen;
    for (int dy = -half; dy <= half; dy += 4) {
        for (int dx = -half; dx <= half; dx += 4) {
            const Color c = picture.AtScreen(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
            const std::uint32_t key = static_cast<std::uint32_t>(c.r * 31) << 10 |
                                      static_cast<std::uint32_t>(c.g * 31) << 5 | static_cast<std::uint32_t>(c.b * 31);
            if (std::find(seen.begin(), seen.end(), key) == seen.end()) {
                seen.push_back(key);
            }
        }
    }
    return static_cast<int>(seen.size());
}

class ResultWindow : public PlayWindow {
  protected:
    void RunLevel(int level) {
        BootToHome(level);
        Click(playwindow::PlayButton(), SDL_MOUSEBUTTONDOWN);
        Frame();
        Click(playwindow::PlayButton(), SDL_MOUSEBUTTONUP);
        Frame();
        ASSERT_TRUE(Until(playwindow::LevelRunning, 2));
        Seconds(0.5f);
    }
    static bool WinShown() { return playwindow::OpenPopup() == "win"; }
    static bool LoseShown() { return playwindow::OpenPopup() == "lose"; }
    static bool PauseShown() { return playwindow::OpenPopup() == "pause"; }
};

// One win for both looks: its first frames while it fades in (the coins burst out of the gold icon, not in a
// heap over it), and the popup half a second in.
TEST_F(ResultWindow, TheWinPopupShowsTheCharacterOnItsStageCoinsBurstingOutAndTheBarFilling) {
    RunLevel(3);
    playwindow::EndLevel(true);
    ASSERT_TRUE(Until(playwindow::WinPopupUp, 3));
    Frame();
    Frame();
    Shot("popup_win_frame_2");
    Seconds(0.15f);
    Shot("popup_win_0_2s");
    ASSERT_TRUE(Until(WinShown, 1));
    Seconds(0.3f);
    EXPECT_GT(playwindow::CoinsInFlight(), 0) << "coins mid-air";
    const float fill = playwindow::RewardBarFill();
    EXPECT_GT(fill, 0.0f);
    EXPECT_LT(fill, 0.6f) << "the bar still filling";
    const int drawn = playwindow::PreviewFramesDrawn();
    const engine::Picture picture = Shot("popup_win");
    EXPECT_EQ(playwindow::PreviewFramesDrawn(), drawn + 1);
    EXPECT_GT(ColoursAround(picture, playwindow::PreviewMiddle(), 60), 12) << "the character on the preview";
    EXPECT_TRUE(Greenish(At(picture, playwindow::PrimaryButton() + Vec2(0, -20)))) << "the claim button";
    Seconds(0.4f);
    Shot("popup_win_0_9s");
    EXPECT_GT(playwindow::CoinsInFlight(), 0) << "coins mid-air";
}

TEST_F(ResultWindow, TheLevelRewardAfterAWinShowsItsCharacterASecondIn) {
    RunLevel(5);
    playwindow::EndLevel(true);
    ASSERT_TRUE(Until([] { return playwindow::OpenPopup() == "level reward"; }, 5));
    Seconds(1);
    const engine::Picture picture = Shot("popup_level_reward_after_win");
    EXPECT_GT(ColoursAround(picture, playwindow::PreviewMiddle(), 60), 12) << "the character on offer";
}

TEST_F(ResultWindow, TheLosePopupShowsTheCharacterSulkingAndRetry) {
    RunLevel(3);
    playwindow::EndLevel(false);
    ASSERT_TRUE(Until(LoseShown, 3));
    Seconds(0.6f);
    const engine::Picture picture = Shot("popup_lose");
    EXPECT_GT(ColoursAround(picture, playwindow::PreviewMiddle(), 60), 12) << "the character on the preview";
    EXPECT_TRUE(Greenish(At(picture, playwindow::PrimaryButton() + Vec2(0, -20)))) << "the retry button";
}

TEST_F(ResultWindow, ThePausePopupStandsOverTheDarkenedLevel) {
    RunLevel(2);
    playwindow::Pause();
    ASSERT_TRUE(Until(PauseShown, 1));
    const engine::Picture picture = Shot("popup_pause");
    EXPECT_TRUE(Greenish(At(picture, playwindow::PrimaryButton() + Vec2(0, -20)))) << "the resume button";
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

// The shop lesson walked with synthesised clicks: the claim of level 2 with the new player's gold lifts the
// shop button, its tap the card of character 2, that tap buy-by-gold; each shot shows the hand on the lifted
// widget over the darkened screen. After the purchase, closing the shop shows the home screen with the shop
// button where it was.
TEST_F(ResultWindow, TheShopLessonWalksFromTheClaimToBuyingCharacter2WithTheHandOnEachWidget) {
    BootToHome(2);
    const Vec2 shopAtHome = playwindow::ShopButton();
    const Vec2 playAtHome = playwindow::PlayButton();
    Tap(playAtHome);
    ASSERT_TRUE(Until(playwindow::LevelRunning, 2));
    Seconds(0.5f);
    playwindow::EndLevel(true);
    ASSERT_TRUE(Until(WinShown, 3));
    Seconds(1.5f);
    Tap(playwindow::PrimaryButton());

    ASSERT_TRUE(Until([] { return playwindow::TutorialLifted() == "shop"; }, 20));
    Seconds(0.2f);
    engine::Picture picture = Shot("tutorial_step1_shop_button");
    ExpectHandOnLifted(picture, "step 1");
    EXPECT_TRUE(Orangeish(At(picture, playwindow::TutorialLiftedAboveMiddle()))) << "the shop button, lit";
    EXPECT_LT(At(picture, playAtHome + Vec2(0, -20)).g, 0.6f) << "play, under the dark layer";

    Tap(playwindow::TutorialLiftedMiddle());
    ASSERT_TRUE(Until([] { return playwindow::TutorialLifted() == "card2"; }, 3));
    Seconds(0.3f);
    picture = Shot("tutorial_step3_card");
    ExpectHandOnLifted(picture, "step 3");

    Tap(playwindow::TutorialLiftedMiddle());
    ASSERT_TRUE(Until([] { return playwindow::TutorialLifted() == "buy"; }, 3));
    Seconds(0.3f);
    picture = Shot("tutorial_step5_buy_by_gold");
    ExpectHandOnLifted(picture, "step 5");
    EXPECT_TRUE(Orangeish(At(picture, playwindow::TutorialLiftedAboveMiddle()))) << "buy-by-gold, lit";

    Tap(playwindow::TutorialLiftedMiddle());
    ASSERT_TRUE(Until(playwindow::TutorialPassed, 2));
    EXPECT_TRUE(playwindow::Character2Owned());
    Seconds(0.3f);
    EXPECT_FALSE(playwindow::TutorialOverlayShown());
    Shot("tutorial_after_purchase");
    Tap(playwindow::ShopCloseButton());
    ASSERT_TRUE(Until(playwindow::HomeWithoutPopup, 2));
    Seconds(0.4f);
    EXPECT_FALSE(playwindow::TutorialOverlayShown()) << "the overlay does not come back";
    picture = Shot("tutorial_home_after");
    EXPECT_NEAR(playwindow::ShopButton().x, shopAtHome.x, 0.5f);
    EXPECT_NEAR(playwindow::ShopButton().y, shopAtHome.y, 0.5f);
    EXPECT_TRUE(Orangeish(At(picture, playwindow::ShopButton() + Vec2(0, -20)))) << "the shop button at home";
    EXPECT_TRUE(Greenish(At(picture, playwindow::PlayButton() + Vec2(0, -20)))) << "play, no longer darkened";
}

// ---- A lost GL context (a phone or a browser takes it back): a new device, nothing of the old one reused

// Pixels of `a` whose colour differs from `b`'s by more than `tolerance` (of 255) in a channel, counted
// outside `skip` (a square of half-side `half` around it; none when half is 0).
int PixelsChanged(const engine::Picture& a, const engine::Picture& b, int tolerance, Vec2 skip = {}, int half = 0) {
    if (a.width != b.width || a.height != b.height) {
        return a.width * a.height;
    }
    int changed = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const int sy = a.height - 1 - y;
            if (half > 0 && std::abs(x - static_cast<int>(skip.x)) <= half &&
                std::abs(sy - static_cast<int>(skip.y)) <= half) {
                continue;
            }
            const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) +
                                   static_cast<std::size_t>(x)) * 4;
            for (std::size_t c = 0; c < 3; ++c) {
                if (std::abs(static_cast<int>(a.rgba[i + c]) - static_cast<int>(b.rgba[i + c])) > tolerance) {
                    ++changed;
                    break;
                }
            }
        }
    }
    return changed;
}

// The paused level, with its HUD's texts and icons and the pause popup over it, is the same picture drawn
// by a device made after the loss: every mesh, text and picture of the sprite atlas came back.
TEST_F(ResultWindow, APausedLevelLooksTheSameAfterALostContext) {
    RunLevel(2);
    playwindow::Pause();
    ASSERT_TRUE(Until(PauseShown, 1));
    Seconds(0.6f);  // the popup has faded in
    const engine::Picture before = Shot("lost_context_before");
    ASSERT_TRUE(Engine::GetService<engine::Renderer>().ReplaceLostGraphics());
    const engine::Picture after = Shot("lost_context_after");
    EXPECT_GT(Engine::GetService<engine::Renderer>().lastFrameStats().meshUploads, 0) << "meshes uploaded again";
    EXPECT_EQ(PixelsChanged(before, after, 2), 0) << "see shots/lost_context_*.png";
    EXPECT_TRUE(Greenish(At(after, playwindow::PrimaryButton() + Vec2(0, -20)))) << "the resume button";
}

// Graphics lost while the level runs, even just after the player resumed it: once they are back the level
// waits on its pause popup. Under a popup nothing more happens.
TEST_F(ResultWindow, ALevelRunningWhenTheGraphicsGoIsPausedWhenTheyComeBack) {
    RunLevel(3);
    playwindow::Pause();
    ASSERT_TRUE(Until(PauseShown, 1));
    EXPECT_FALSE(playwindow::PauseIfPlaying()) << "already paused";
    Click(playwindow::PrimaryButton(), SDL_MOUSEBUTTONDOWN);
    Frame();
    Click(playwindow::PrimaryButton(), SDL_MOUSEBUTTONUP);
    ASSERT_TRUE(Until([] { return playwindow::LevelRunning() && engine::Time::timeScale() == 1.0f; }, 1));
    // The popup is still fading out: the pause waits for it, then opens it again.
    ASSERT_TRUE(Engine::GetService<engine::Renderer>().ReplaceLostGraphics());
    playwindow::PauseWhenPlaying();
    ASSERT_TRUE(Until(PauseShown, 1));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FALSE(playwindow::PauseIfPlaying()) << "already paused";
}

class MoneyWindow : public PlayWindow {
  protected:
    void SetUp() override {
        PlayWindow::SetUp();
        playwindow::UseHouseAds();
    }
    void TearDown() override {
        PlayWindow::TearDown();
        playwindow::StopHouseAds();
    }
    static bool AdShown() { return playwindow::FullScreenAdShown(); }
};

TEST_F(MoneyWindow, TheShopShowsThePreviewAndAPictureOfEachCharacterOnItsCard) {
    BootToHome(2);
    playwindow::OpenShop();
    ASSERT_TRUE(Until(playwindow::ShopReady, 3));
    Seconds(0.3f);
    const engine::Picture picture = Shot("shop");
    EXPECT_GT(ColoursAround(picture, playwindow::ShopPreviewMiddle(), 60), 12) << "the character on the preview";
    for (int id : {1, 2, 3}) {
        EXPECT_GT(ColoursAround(picture, playwindow::ShopCardMiddle(id), 30), 6) << "the picture of card " << id;
    }
}

TEST_F(MoneyWindow, ALockedVideoCharacterShowsItsVideoButtonAndProgress) {
    BootToHome(2);
    playwindow::OpenShop();
    ASSERT_TRUE(Until(playwindow::ShopReady, 3));
    playwindow::ViewInShop(4);
    Seconds(0.3f);
    const engine::Picture picture = Shot("shop_video_character");
    EXPECT_GT(ColoursAround(picture, playwindow::ShopPreviewMiddle(), 60), 12);
}

TEST_F(MoneyWindow, TheLevelRewardOffersACharacterOnThePreview) {
    BootToHome(2);
    playwindow::OpenLevelReward();
    ASSERT_TRUE(Until(playwindow::LevelRewardShown, 2));
    Seconds(2.2f);
    const engine::Picture picture = Shot("popup_level_reward");
    EXPECT_GT(ColoursAround(picture, {270, 560}, 60), 12) << "the character on offer";
}

TEST_F(MoneyWindow, TheRateUsQuestionShowsItsStarsAndItsClose) {
    BootToHome(2);
    playwindow::OpenRateUs();
    Seconds(0.5f);
    Shot("popup_rate_us");
}

TEST_F(MoneyWindow, AnInterstitialCoversTheScreenWithItsCountdown) {
    BootToHome(2);
    Seconds(1);
    playwindow::ShowBetweenLevelsAd();
    ASSERT_TRUE(Until(AdShown, 1));
    Seconds(1);
    const engine::Picture picture = Shot("ad_interstitial");
    const Color page = At(picture, {270, 920});
    EXPECT_LT(page.r + page.g + page.b, 0.6f) << "the ad's dark page over the game";
    EXPECT_GT(ColoursAround(picture, {270, 380}, 60), 12) << "a shop character's portrait";
}

TEST_F(MoneyWindow, ARewardedVideoRunsItsCountdown) {
    BootToHome(2);
    Seconds(1);
    playwindow::WatchGoldVideo();
    ASSERT_TRUE(Until(AdShown, 2));
    Seconds(2);
    Shot("ad_rewarded_video");
    EXPECT_TRUE(AdShown()) << "still running";
}

TEST_F(MoneyWindow, TheHomeScreenHasTheBannerAlongTheBottom) {
    BootToHome(2);
    Seconds(1.5f);
    ASSERT_TRUE(playwindow::BannerShown());
    const engine::Picture picture = Shot("home_banner");
    const Color strip = At(picture, {270, 10});
    EXPECT_GT(strip.r + strip.g + strip.b, 2.4f) << "the light strip at the bottom";
}

// The shop's card pictures were photographed once: they are kept as pixels and come back as they were; the
// preview's camera draws its picture again (its character moves, so its square is left out).
TEST_F(MoneyWindow, TheShopsCardPicturesComeBackAfterALostContext) {
    BootToHome(2);
    playwindow::OpenShop();
    ASSERT_TRUE(Until(playwindow::ShopReady, 3));
    Seconds(0.3f);
    const engine::Picture before = Shot("lost_context_shop_before");
    ASSERT_TRUE(Engine::GetService<engine::Renderer>().ReplaceLostGraphics());
    const engine::Picture after = Shot("lost_context_shop_after");
    EXPECT_EQ(PixelsChanged(before, after, 2, playwindow::ShopPreviewMiddle(), 150), 0)
        << "see shots/lost_context_shop_*.png";
    for (int id : {1, 2, 3}) {
        EXPECT_GT(ColoursAround(after, playwindow::ShopCardMiddle(id), 30), 6) << "the picture of card " << id;
    }
    EXPECT_GT(ColoursAround(after, playwindow::ShopPreviewMiddle(), 60), 12) << "the character on the preview";
}

}  // namespace
