// Taps reach the top-most interactable button: by canvas sorting order, then hierarchy order.
#include "UiFixture.h"

namespace uitest {
namespace {

class TapRoutingTest : public UiTest {};

const Vec2 kCentre{540, 960};

TEST_F(TapRoutingTest, HigherSortingOrderWinsWhateverTheCreationOrder) {
    int top = 0;
    int bottom = 0;
    Canvas* high = MakeCanvas("Popups", 10);
    Canvas* low = MakeCanvas("HUD", 0);
    MakeButton("Top", &high->transform(), kCentre, {300, 150}, &top);
    MakeButton("Bottom", &low->transform(), kCentre, {300, 150}, &bottom);
    Tap(kCentre);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(bottom, 0);

    // Raising the other canvas above flips it.
    low->SetSortingOrder(20);
    Tap(kCentre);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(bottom, 1);
}

TEST_F(TapRoutingTest, WithinACanvasLaterSiblingsAndChildrenAreOnTop) {
    Canvas* c = MakeCanvas("HUD", 0);
    int first = 0;
    int second = 0;
    int child = 0;
    Button* a = MakeButton("First", &c->transform(), kCentre, {300, 150}, &first);
    MakeButton("Second", &c->transform(), kCentre, {300, 150}, &second);
    Tap(kCentre);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);

    // Moving the first to the end of the siblings puts it on top.
    a->transform().SetAsLastSibling();
    Tap(kCentre);
    EXPECT_EQ(first, 1);

    // A child button is on top of its parent button.
    Button* inner = CreateButton("Inner", &a->transform(), {100, 60});
    inner->AddListener([&] { ++child; });
    Tap(kCentre);
    EXPECT_EQ(child, 1);
    EXPECT_EQ(first, 1);
    // Off the child but on the parent: the parent.
    Tap(kCentre + Vec2(120, 0));
    EXPECT_EQ(first, 2);
}

TEST_F(TapRoutingTest, ANestedCanvasTakesItsOwnPlaceInTheOrder) {
    Canvas* main = MakeCanvas("MainCanvas", 0);
    Canvas* hud = MakeCanvas("HUD", 5);
    int popupClicks = 0;
    int hudClicks = 0;
    // The popup is created under the main canvas (order 0) but carries its own canvas above the HUD.
    Canvas* popup = CreateCanvas("PopupPause", 10, &main->transform());
    MakeButton("Resume", &popup->transform(), kCentre, {300, 150}, &popupClicks);
    MakeButton("Pause", &hud->transform(), kCentre, {300, 150}, &hudClicks);
    Tap(kCentre);
    EXPECT_EQ(popupClicks, 1);
    EXPECT_EQ(hudClicks, 0);
    popup->SetSortingOrder(1);
    Tap(kCentre);
    EXPECT_EQ(hudClicks, 1);
}

// A panel (an image that is a raycast target but no button) swallows taps: the HUD under a popup's dark
// backdrop is not pressed.
TEST_F(TapRoutingTest, APanelBlocksTheButtonsUnderIt) {
    Canvas* hud = MakeCanvas("HUD", 0);
    Canvas* popups = MakeCanvas("Popups", 10);
    int clicks = 0;
    MakeButton("Play", &hud->transform(), kCentre, {300, 150}, &clicks);
    Image* backdrop = CreatePanel("Block", &popups->transform(), {0, 0, 0, 0.6f});
    RectOf(backdrop->gameObject()).Stretch();
    Tap(kCentre);
    EXPECT_EQ(clicks, 0);
    const UIHit hit = Ui().Raycast(kCentre);
    EXPECT_EQ(hit.object, &backdrop->gameObject());
    EXPECT_EQ(hit.handler, nullptr);

    // Not a raycast target any more: taps go through.
    backdrop->SetRaycastTarget(false);
    Tap(kCentre);
    EXPECT_EQ(clicks, 1);
    // An inactive panel blocks nothing either.
    backdrop->SetRaycastTarget(true);
    backdrop->gameObject().SetActive(false);
    Tap(kCentre);
    EXPECT_EQ(clicks, 2);
}

TEST_F(TapRoutingTest, GroupsDecideWhetherTapsStopOrPassThrough) {
    Canvas* hud = MakeCanvas("HUD", 0);
    Canvas* popups = MakeCanvas("Popups", 10);
    int under = 0;
    int over = 0;
    MakeButton("Under", &hud->transform(), kCentre, {300, 150}, &under);
    GameObject* popup = CreateUIObject("Popup", &popups->transform());
    RectOf(*popup).Stretch();
    auto* group = popup->AddComponent<CanvasGroup>();
    MakeButton("Over", &popup->transform(), kCentre, {300, 150}, &over);

    struct Row {
        bool interactable;
        bool blocks;
        int over, under;  // clicks after one tap
    };
    const Row rows[] = {
        {true, true, 1, 0},   // normal: the popup's button
        {false, true, 0, 0},  // greyed popup still covers the HUD
        {true, false, 0, 1},  // a fading-out popup lets taps reach the HUD
        {false, false, 0, 1},
    };
    for (const Row& r : rows) {
        under = over = 0;
        group->SetInteractable(r.interactable);
        group->SetBlocksRaycasts(r.blocks);
        Tap(kCentre);
        EXPECT_EQ(over, r.over) << "interactable " << r.interactable << " blocks " << r.blocks;
        EXPECT_EQ(under, r.under) << "interactable " << r.interactable << " blocks " << r.blocks;
    }
}

TEST_F(TapRoutingTest, ANonInteractableButtonIgnoresTapsAndStillCoversWhatIsUnder) {
    Canvas* c = MakeCanvas("HUD", 0);
    int under = 0;
    int pause = 0;
    MakeButton("Under", &c->transform(), kCentre, {300, 150}, &under);
    Button* b = MakeButton("Pause", &c->transform(), kCentre, {300, 150}, &pause);
    b->SetInteractable(false);
    Tap(kCentre);
    EXPECT_EQ(pause, 0);
    EXPECT_EQ(under, 0);
    EXPECT_FALSE(Ui().Raycast(kCentre).interactable);
    b->Click();  // also refused when called directly
    EXPECT_EQ(pause, 0);
    b->SetInteractable(true);
    Tap(kCentre);
    EXPECT_EQ(pause, 1);
    // A disabled button component takes no taps; the button image still covers what is under it.
    b->SetEnabled(false);
    Tap(kCentre);
    EXPECT_EQ(pause, 1);
    EXPECT_EQ(under, 0);
}

TEST_F(TapRoutingTest, AClickNeedsTheTouchToBeginAndEndOnTheButton) {
    Canvas* c = MakeCanvas("HUD", 0);
    int a = 0;
    int b = 0;
    Button* ba = MakeButton("A", &c->transform(), {300, 300}, {200, 200}, &a);
    MakeButton("B", &c->transform(), {700, 300}, {200, 200}, &b);

    Down({300, 300});
    EXPECT_TRUE(ba->isPressed());
    Move({700, 300});
    Up({700, 300});
    EXPECT_EQ(a, 0);  // slid off A
    EXPECT_EQ(b, 0);  // never began on B
    EXPECT_FALSE(ba->isPressed());

    // Sliding off and back on still clicks.
    Down({300, 300});
    Move({900, 900});
    Move({310, 290});
    Up({310, 290});
    EXPECT_EQ(a, 1);

    // Began and lifted within one frame (the same finger pushed twice before a step): one click.
    Input::BeginFrame();
    Input::PushTouch({0, {300, 300}, TouchPhase::Began});
    Input::PushTouch({0, {300, 300}, TouchPhase::Ended});
    Frame();
    EXPECT_EQ(a, 2);
}

TEST_F(TapRoutingTest, APopupOpenedDuringThePressTakesTheRelease) {
    Canvas* hud = MakeCanvas("HUD", 0);
    int clicks = 0;
    MakeButton("Play", &hud->transform(), kCentre, {300, 150}, &clicks);
    Down(kCentre);
    Canvas* popups = MakeCanvas("Popups", 10);
    RectOf(CreatePanel("Block", &popups->transform(), {0, 0, 0, 0.5f})->gameObject()).Stretch();
    Up(kCentre);
    EXPECT_EQ(clicks, 0);
}

TEST_F(TapRoutingTest, FingerDownBeforeTheUiAppearedPressesNothing) {
    Down(kCentre);
    Canvas* c = MakeCanvas("HUD", 0);
    int clicks = 0;
    MakeButton("Play", &c->transform(), kCentre, {300, 150}, &clicks);
    Move(kCentre + Vec2(1, 0));
    Up(kCentre);
    EXPECT_EQ(clicks, 0);
}

TEST_F(TapRoutingTest, SmallButtonsGetAFingerSizedTarget) {
    Screen::Set(1080, 1920, 2.0f);  // 48 dp = 96 pixels
    Canvas* c = MakeCanvas("HUD", 0);
    int clicks = 0;
    MakeButton("Tiny", &c->transform(), {500, 500}, {40, 40}, &clicks);
    Tap({500 + 45, 500});  // outside the 40-pixel rectangle, inside the 96-pixel target
    EXPECT_EQ(clicks, 1);
    Tap({500 + 50, 500});
    EXPECT_EQ(clicks, 1);
}

TEST_F(TapRoutingTest, TwoFingersPressTwoButtonsIndependently) {
    Canvas* c = MakeCanvas("HUD", 0);
    int a = 0;
    int b = 0;
    MakeButton("A", &c->transform(), {300, 300}, {200, 200}, &a);
    MakeButton("B", &c->transform(), {700, 300}, {200, 200}, &b);
    Input::BeginFrame();
    Input::PushTouch({1, {300, 300}, TouchPhase::Began});
    Input::PushTouch({2, {700, 300}, TouchPhase::Began});
    Frame();
    EXPECT_TRUE(Ui().IsPointerOverUI(1));
    Input::BeginFrame();
    Input::PushTouch({2, {700, 300}, TouchPhase::Ended});
    Frame();
    EXPECT_EQ(b, 1);
    EXPECT_EQ(a, 0);
    Input::BeginFrame();
    Input::PushTouch({1, {300, 300}, TouchPhase::Ended});
    Frame();
    EXPECT_EQ(a, 1);
}

TEST_F(TapRoutingTest, ListenersAreRemovedByIdAlsoDuringAClick) {
    Canvas* c = MakeCanvas("HUD", 0);
    Button* b = MakeButton("B", &c->transform(), kCentre, {300, 150}, nullptr);
    std::vector<int> calls;
    Button::ListenerId second = 0;
    b->AddListener([&] {
        calls.push_back(1);
        b->RemoveListener(second);                    // removes one that has not run yet
        b->AddListener([&] { calls.push_back(3); });  // joins from the next click
    });
    second = b->AddListener([&] { calls.push_back(2); });
    Tap(kCentre);
    EXPECT_EQ(calls, (std::vector<int>{1}));
    EXPECT_EQ(b->listenerCount(), 2);
    Tap(kCentre);
    EXPECT_EQ(calls, (std::vector<int>{1, 1, 3}));
    b->RemoveAllListeners();
    Tap(kCentre);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(TapRoutingTest, AButtonDestroyedByItsOwnClickStopsSafely) {
    Canvas* c = MakeCanvas("HUD", 0);
    Button* b = MakeButton("Close", &c->transform(), kCentre, {300, 150}, nullptr);
    int after = 0;
    b->AddListener([&] { DestroyImmediate(&b->gameObject()); });
    b->AddListener([&] { ++after; });
    Tap(kCentre);
    EXPECT_EQ(after, 0);
    Tap(kCentre);
    EXPECT_EQ(Ui().Raycast(kCentre).object, nullptr);
}

}  // namespace
// The bot (and any component) may ask what is under a point at the start of a frame, before the frame's own
// layout, when the objects destroyed at the end of the last frame are already freed.
TEST_F(TapRoutingTest, ARaycastBeforeTheLayoutSeesNothingOfAnObjectFreedAtTheEndOfTheLastFrame) {
    Canvas* c = MakeCanvas("HUD", 0);
    Button* b = MakeButton("Play", &c->transform(), kCentre, {300, 150}, nullptr);
    Frame();
    ASSERT_EQ(Ui().Raycast(kCentre).handler, b);
    Destroy(&b->gameObject());
    Frame();  // laid out with the button, which is destroyed and freed at the frame's end
    const UIHit hit = Ui().Raycast(kCentre);
    EXPECT_EQ(hit.handler, nullptr);
    EXPECT_EQ(hit.object, nullptr);
}

}  // namespace uitest
