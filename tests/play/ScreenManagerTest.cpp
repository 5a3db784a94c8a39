// The screen manager: popups made from their templates on first use, the open list with its flags, fades on
// real time, registration without a manager, the click wiring and the resolution cap.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioCapture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "game/services/SoundManager.h"
#include "tests/play/PlayHarness.h"

namespace {

using namespace playtest;
using engine::GameObject;
using game::GUIManager;
using game::ScreenResolution;
using game::UICanvas;
using game::UIID;

// A popup of the kind `id`, counting how often it is enabled.
class TestPopup : public UICanvas {
  public:
    // Awake takes the popup's kind from here, so it has to be set just before AddComponent; a
    // component made this way gets no constructor argument.
    static inline UIID nextId = UIID::POPUP_WIN;
    int enables = 0;
    // Counts calls of FadeOut, not finished fades, so a close that is ignored leaves it unchanged.
    int hides = 0;
    void Awake() override {
        m_ID = nextId;
        Init(false);
    }
    void OnEnable() override { ++enables; }
    // The base call has to stay: it runs the fade that finally deactivates the popup, which the
    // visibility checks wait for.
    void FadeOut() override {
        ++hides;
        UICanvas::FadeOut();
    }
};

// The lambda captures id by value because it runs long after this function has returned, when the
// manager first asks for the popup.
void RegisterPopup(UIID id, const char* name) {
    engine::Resources::Register(std::string("UI/Popups/") + name,
                                engine::Template{name, [id](GameObject& root) {
                                                     TestPopup::nextId = id;
                                                     root.AddComponent<TestPopup>();
                                                 }});
}

class ScreenManager : public PlayHarness {
  protected:
    // The templates and the scene are registered before anything asks for them. The manager comes
    // after the scene, so MainCanvas already exists when it is made, and one frame passes before a
    // test uses it.
    void SetUp() override {
        PlayHarness::SetUp();
        RegisterPopup(UIID::POPUP_WIN, "PopupWin");
        RegisterPopup(UIID::POPUP_LOSE, "PopupLose");
        RegisterPopup(UIID::POPUP_PAUSE, "PopupPause");
        engine::SceneManager::Register("Menu", [] {
            GameObject* canvas = GameObject::Create("MainCanvas");
            canvas->AddComponent<engine::Canvas>();
        });
        ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
        gui_ = GameObject::Create("GUIManager")->AddComponent<GUIManager>();
        Frames(1);
    }
    // Null both when the manager has no such popup and when the one it has is not a TestPopup.
    TestPopup* Get(UIID id) { return dynamic_cast<TestPopup*>(gui_->GetUICanvasByID(id)); }
    // Shown and fully faded in, or hidden and faded out.
    static bool Visible(const UICanvas* popup) { return popup->gameObject().activeSelf(); }
    // Counts hidden popups too: one that was covered by another stays in the list unless it is
    // auto-removed.
    std::size_t Opened() const { return gui_->m_CurrentOpenedPopup.size(); }

    GUIManager* gui_ = nullptr;
};

TEST_F(ScreenManager, IdentifiersWithoutATemplateGiveNothingAndShowingNothingIsHarmless) {
    for (int id : {10, -1, 0, 1, 2, 6}) {
        EXPECT_EQ(gui_->GetUICanvasByID(id), nullptr) << id;
    }
    EXPECT_EQ(GUIManager::GetPrefab(static_cast<UIID>(10)), "");
    EXPECT_EQ(GUIManager::GetPrefab(UIID::POPUP_LEVELREWARD), "PopupLevelReward");
    gui_->ShowUIPopup(nullptr);
    gui_->HideUIPopup(nullptr, true);
    EXPECT_EQ(Opened(), 0u);
}

TEST_F(ScreenManager, APopupIsMadeOnFirstUseRegisteredHiddenAndReused) {
    TestPopup* win = Get(UIID::POPUP_WIN);
    ASSERT_NE(win, nullptr);
    EXPECT_FALSE(Visible(win));
    EXPECT_EQ(win->transform().parent(), &gui_->m_MainCanvas->transform());
    EXPECT_EQ(gui_->FindRegistered(UIID::POPUP_WIN), win);
    // The second request finds the registered popup and builds no second copy from the template.
    EXPECT_EQ(Get(UIID::POPUP_WIN), win);
}

TEST_F(ScreenManager, OpeningOverAPopupHidesItAndClosingTheTopShowsItAgain) {
    TestPopup* a = Get(UIID::POPUP_WIN);
    TestPopup* b = Get(UIID::POPUP_LOSE);
    gui_->ShowUIPopup(a);
    // Longer than a fade, which takes about 0.2 s, so the popup is fully up before the next one
    // opens.
    Seconds(0.3f);
    gui_->ShowUIPopup(b);
    Seconds(0.3f);
    EXPECT_FALSE(Visible(a));
    EXPECT_TRUE(Visible(b));
    // The hidden popup keeps its entry below the top one. That entry is what lets closing the top
    // bring it back.
    EXPECT_EQ(Opened(), 2u);
    EXPECT_EQ(gui_->GetCurrentPopup(), b);
    // Read while a is hidden, so the one extra enable counted below can only come from its being
    // shown again.
    const int enablesBefore = a->enables;
    b->OnClose();
    Seconds(0.3f);
    EXPECT_FALSE(Visible(b));
    EXPECT_TRUE(Visible(a));
    EXPECT_EQ(a->enables, enablesBefore + 1) << "its enabled hook runs again";
    EXPECT_EQ(gui_->GetCurrentPopup(), a);
}

TEST_F(ScreenManager, AnAutoRemovedPopupLeavesTheListWhenHiddenSoClosingTheTopShowsNothing) {
    TestPopup* a = Get(UIID::POPUP_WIN);
    TestPopup* b = Get(UIID::POPUP_LOSE);
    // Set before b opens, because it is the hiding of a by that opening that drops it from the
    // list.
    a->IsAutoRemove = true;
    gui_->ShowUIPopup(a);
    gui_->ShowUIPopup(b);
    // No frame has passed since both calls: the entry goes at once, not when the fade ends.
    EXPECT_EQ(Opened(), 1u);
    b->OnClose();
    Seconds(0.3f);
    EXPECT_FALSE(Visible(a));
    EXPECT_EQ(Opened(), 0u);
}

TEST_F(ScreenManager, WithoutClosingThePreviousBothStayUpAndReshowingKeepsTheOrder) {
    TestPopup* a = Get(UIID::POPUP_WIN);
    TestPopup* b = Get(UIID::POPUP_LOSE);
    gui_->ShowUIPopup(a);
    // With false as the second argument the popup already open is neither hidden nor removed.
    gui_->ShowUIPopup(b, false);
    Seconds(0.3f);
    EXPECT_TRUE(Visible(a));
    EXPECT_TRUE(Visible(b));
    // The list is a, b and the current popup is its last entry. Showing a again adds no second
    // entry and does not move it to the end, so b stays current.
    gui_->ShowUIPopup(a, false);
    EXPECT_EQ(gui_->GetCurrentPopup(), b) << "already in the list: keeps its place";
    ASSERT_EQ(Opened(), 2u);
    EXPECT_EQ(gui_->m_CurrentOpenedPopup[0].Get(), a);
}

TEST_F(ScreenManager, ClosingTheOnlyPopupEmptiesTheListAndASecondCloseDoesNothing) {
    TestPopup* a = Get(UIID::POPUP_WIN);
    gui_->ShowUIPopup(a);
    // Two closes with no frame between them: the second arrives while the popup is still fading
    // out and must not start another fade.
    a->OnClose();
    a->OnClose();
    EXPECT_EQ(a->hides, 1);
    EXPECT_EQ(Opened(), 0u);
    Seconds(0.3f);
    EXPECT_FALSE(Visible(a));
    // Showing the popup again makes it closable once more, so hides goes from 1 to 2.
    gui_->ShowUIPopup(a);
    a->OnClose();
    EXPECT_EQ(a->hides, 2) << "opening again allows a close again";
}

TEST_F(ScreenManager, PopupsFadeOnRealTimeEvenWhileTheGameIsPaused) {
    TestPopup* a = Get(UIID::POPUP_PAUSE);
    // At scale 0 a fade running on game time would stay at alpha 0, so the checks below hold only
    // if it runs on real time.
    engine::Time::SetTimeScale(0);
    gui_->ShowUIPopup(a);
    // No frame has run yet, so these are the starting values of the fade: transparent and 5% too
    // large.
    EXPECT_EQ(a->canvasGroup()->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(a->transform().localScale().x, 1.05f);
    Seconds(0.1f);
    // Half the alpha after 0.1 s means a fade of 0.2 s. The tolerance of 0.06 allows for 0.012 s
    // of it.
    EXPECT_NEAR(a->canvasGroup()->alpha(), 0.5f, 0.06f) << "Flash with its defaults is linear";
    // Brings the total to 0.22 s, just past the end of the fade, where alpha and scale must sit
    // exactly on their final values.
    Seconds(0.12f);
    EXPECT_FLOAT_EQ(a->canvasGroup()->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(a->transform().localScale().x, 1.0f);
    a->OnClose();
    Seconds(0.1f);
    EXPECT_TRUE(Visible(a)) << "still fading out";
    Seconds(0.12f);
    EXPECT_FALSE(Visible(a));
}

TEST_F(ScreenManager, AClosedPopupShownAgainBeforeItsFadeEndsStaysUp) {
    TestPopup* a = Get(UIID::POPUP_WIN);
    gui_->ShowUIPopup(a);
    Seconds(0.3f);
    a->OnClose();
    // About halfway through the fade-out when the popup is shown again.
    Seconds(0.1f);
    gui_->ShowUIPopup(a);
    // Runs well past the moment the interrupted fade-out would have ended. If it were still
    // running, it would deactivate the popup here.
    Seconds(0.3f);
    EXPECT_TRUE(Visible(a));
    EXPECT_FLOAT_EQ(a->canvasGroup()->alpha(), 1.0f);
}

TEST_F(ScreenManager, AfterASceneChangeAskingAgainMakesAFreshPopup) {
    TestPopup* old = Get(UIID::POPUP_WIN);
    gui_->ShowUIPopup(old);
    // The raw pointer says nothing once the popup is destroyed, while the Ref turns false.
    // Comparing the old and new addresses would prove little, since memory can be reused.
    const engine::Ref<UICanvas> oldRef(old);
    // The list is emptied while its popups still exist, before the scene load destroys them.
    gui_->ClearAllOpenedPopupList();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    Frames(1);
    EXPECT_FALSE(oldRef);
    TestPopup* fresh = Get(UIID::POPUP_WIN);
    ASSERT_NE(fresh, nullptr);
    // The new popup has taken the place of the destroyed one in the register.
    EXPECT_EQ(gui_->FindRegistered(UIID::POPUP_WIN), fresh);
}

TEST_F(ScreenManager, APopupMadeBeforeAnyManagerRegistersAtTheEndOfTheFrameAndHides) {
    // Removes the manager that SetUp made, so that the popup wakes with none to register with.
    engine::DestroyImmediate(&gui_->gameObject());
    TestPopup::nextId = UIID::POPUP_LOSE;
    GameObject* early = GameObject::Create("Early");
    auto* popup = early->AddComponent<TestPopup>();
    // Without a manager nothing has hidden it yet.
    EXPECT_TRUE(early->activeSelf());
    // Made before the frame is run, so the popup's delayed registration finds it.
    gui_ = GameObject::Create("GUIManager")->AddComponent<GUIManager>();
    Frames(1);
    EXPECT_FALSE(early->activeSelf());
    EXPECT_EQ(gui_->FindRegistered(UIID::POPUP_LOSE), popup);
}

TEST_F(ScreenManager, AClickPlaysTheClickSoundBeforeTheButtonsAction) {
    // Called only to have the sound manager in place before the click; the result is not needed.
    game::SoundManager::Instance();
    engine::AudioCapture played;
    GameObject* o = GameObject::Create("Button");
    auto* button = o->AddComponent<engine::Button>();
    // Starts at -1 so that an action that never ran can be told from one that ran before the
    // sound, which would give 0.
    int clicksHeardFirst = -1;
    // The count is read inside the action: 1 there means that the sound had already been played.
    GUIManager::AddClickEvent(button, [&] { clicksHeardFirst = played.Count("click"); });
    button->Click();
    EXPECT_EQ(clicksHeardFirst, 1);
    // A missing button is accepted and ignored.
    GUIManager::AddClickEvent(nullptr, [] {});
}

TEST_F(ScreenManager, TheResolutionCapKeepsTheAspectAndCapsTheShorterSide) {
    struct Row {
        ScreenResolution screen;
        ScreenResolution expected;
    };
    const Row rows[] = {
        {{2560, 1440}, {1920, 1080}},                                // a landscape display
        {{1440, 3120}, {1080, 2340}},                                // a tall portrait phone
        {{1080, 2340}, {1080, 2340}},                                // already at the cap
        {{720, 1080}, {720, 1080}},                                  // below it
        {{1440, 2560}, {1080, 1920}}, {{1242, 2688}, {1080, 2337}},  // 2688 / 1242 × 1080 = 2337.4
        {{2160, 1081}, {2158, 1080}},  // 2158.0 exactly after the single-precision product
    };
    // The scale is 1080 over the shorter side, whichever that is: 1440 x 3120 gives 0.75, and 3120
    // × 0.75 = 2340. A screen whose shorter side is 1080 or less keeps its size.
    for (const Row& r : rows) {
        EXPECT_EQ(GUIManager::CapResolution(r.screen), r.expected)
            << r.screen.width << " x " << r.screen.height;
    }
}

// The manager is made before the window has its size (a desktop window opens after the first scene is
// built): the cap is applied when the window reports its size, and again each time it is resized, with a
// log line each time.
TEST_F(ScreenManager, TheCapFollowsTheWindowFromItsFirstSizeThroughEveryResize) {
    engine::LogCapture log;
    struct Row {
        ScreenResolution window;
        ScreenResolution drawn;
    } rows[] = {
        {{1440, 2560}, {1080, 1920}}, {{2000, 3000}, {1080, 1620}}, {{800, 1200}, {800, 1200}},
        {{2560, 1440}, {1920, 1080}}, {{1440, 2560}, {1080, 1920}},
    };
    // The rows build on each other: the window goes over the cap, under it and over it again,
    // ending at the size it began with, so no earlier scale may carry over.
    for (const Row& r : rows) {
        engine::Screen::Set(r.window.width, r.window.height);
        EXPECT_EQ((ScreenResolution{engine::Screen::width(), engine::Screen::height()}), r.drawn)
            << "a window of " << r.window.width << " x " << r.window.height;
        EXPECT_EQ(engine::Screen::surfaceWidth(), r.window.width) << "the window keeps its own size";
        const std::string line = "Render resolution " + std::to_string(r.drawn.width) + " x " +
                                 std::to_string(r.drawn.height) + " for a screen of " +
                                 std::to_string(r.window.width) + " x " + std::to_string(r.window.height);
        // The line is expected only where the cap changed the size; the 800 x 1200 window is drawn
        // as it is and logs none.
        EXPECT_EQ(log.Contains(line), !(r.drawn == r.window)) << line;
    }
    // A point covers fewer of the smaller picture's pixels.
    engine::Screen::Set(1440, 2560, 2.0f);
    // The picture is 1080 wide for a window of 1440, a factor of 0.75, so the scale of 2 becomes
    // 1.5.
    EXPECT_FLOAT_EQ(engine::Screen::dpiScale(), 1.5f);
    // A size under the cap, so that the next Set, made without a manager, is a real change of
    // size.
    engine::Screen::Set(540, 960);
    // Gone with its manager: a later window is left as it is.
    engine::DestroyImmediate(&gui_->gameObject());
    engine::Screen::Set(1440, 2560);
    EXPECT_EQ(engine::Screen::width(), 1440);
    // The screen is shared static state and outlives this test, so it is left at a small size that
    // needs no cap.
    engine::Screen::Set(540, 960);
}

}  // namespace
