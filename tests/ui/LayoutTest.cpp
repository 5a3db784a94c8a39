// Canvas scaling to the portrait reference and rectangle layout.
#include <cmath>

#include "UiFixture.h"

namespace uitest {
namespace {

struct ScaleRow {
    int width, height;
    float scale;
    Vec2 canvas;
};

class CanvasScaleTest : public UiTest, public ::testing::WithParamInterface<ScaleRow> {};

// The default (Expand) keeps the whole 1080 x 1920 reference on screen and gives the spare room to the
// longer side: a tall phone gains height, a landscape window gains width.
TEST_P(CanvasScaleTest, DefaultScalerFitsTheReferenceAndGivesSpareRoomToTheLongSide) {
    const ScaleRow row = GetParam();
    Screen::Set(row.width, row.height);
    Canvas* c = MakeCanvas("HUD", 0);
    EXPECT_FLOAT_EQ(c->scaleFactor(), row.scale);
    const Vec2 size = RectOf(c->gameObject()).size();
    EXPECT_NEAR(size.x, row.canvas.x, 0.01f);
    EXPECT_NEAR(size.y, row.canvas.y, 0.01f);
    EXPECT_GE(size.x, 1080 - 0.01f);
    EXPECT_GE(size.y, 1920 - 0.01f);

    // An element pinned to the top-right corner lands in the screen's top-right corner, whatever the shape.
    GameObject* o = CreateUIObject("Corner", &c->transform());
    RectOf(*o).Place({1, 1}, {-20, -20}, {100, 100});
    Frame();
    const UIRect r = RectOf(*o).ScreenRect();
    EXPECT_NEAR(r.max.x, static_cast<float>(row.width) - 20 * row.scale, 0.01f);
    EXPECT_NEAR(r.max.y, static_cast<float>(row.height) - 20 * row.scale, 0.01f);
    EXPECT_NEAR(r.width(), 100 * row.scale, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaleTest,
                         ::testing::Values(ScaleRow{540, 960, 0.5f, {1080, 1920}},
                                           ScaleRow{1080, 2340, 1.0f, {1080, 2340}},
                                           ScaleRow{1920, 1080, 0.5625f, {3413.333f, 1920}}));

TEST(CanvasScaleMath, ModesAndDegenerateInputs) {
    struct Row {
        ScaleMode mode;
        float match;
        Vec2 screen;
        float expect;
    };
    const Row rows[] = {
        {ScaleMode::MatchWidthOrHeight, 0, {1920, 1080}, 1920.0f / 1080.0f},
        {ScaleMode::MatchWidthOrHeight, 1, {1920, 1080}, 1080.0f / 1920.0f},
        // Half-way is the geometric mean of the two ratios.
        {ScaleMode::MatchWidthOrHeight, 0.5f, {1080, 2340}, std::sqrt(1.0f * (2340.0f / 1920.0f))},
        {ScaleMode::MatchWidthOrHeight, 7, {1080, 2340}, 2340.0f / 1920.0f},  // match clamped to 1
        {ScaleMode::Shrink, 0, {1080, 2340}, 2340.0f / 1920.0f},
        {ScaleMode::Expand, 0, {0, 1920}, 1},
        {ScaleMode::Expand, 0, {-5, -5}, 1},
        {ScaleMode::ConstantPixelSize, 0, {4000, 4000}, 1},
    };
    for (const Row& r : rows) {
        CanvasScalerSettings s;
        s.mode = r.mode;
        s.matchWidthOrHeight = r.match;
        EXPECT_NEAR(ComputeCanvasScale(s, r.screen), r.expect, 1e-5f)
            << "mode " << static_cast<int>(r.mode) << " screen " << r.screen.x << "x" << r.screen.y;
    }
    CanvasScalerSettings bad;
    bad.referenceResolution = {0, 0};
    EXPECT_EQ(ComputeCanvasScale(bad, {1080, 1920}), 1.0f);
}

class RectLayoutTest : public UiTest {};

TEST_F(RectLayoutTest, AnchorsAndPivotPlaceTheRectangleInsideItsParent) {
    Canvas* c = MakeCanvas("C", 0);
    GameObject* panel = CreateUIObject("Panel", &c->transform());
    RectTransform& p = RectOf(*panel);
    p.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    p.SetSizeDelta({400, 200});
    p.SetAnchoredPosition({0, 0});
    GameObject* child = CreateUIObject("Child", &panel->transform());
    RectTransform& r = RectOf(*child);
    // Stretched over the right half of the panel, 10 units in from its edges.
    r.SetAnchors({0.5f, 0}, {1, 1});
    r.SetPivot({0, 0});
    r.SetSizeDelta({-20, -20});
    r.SetAnchoredPosition({10, 10});
    EXPECT_EQ(r.size(), Vec2(180, 180));
    const UIRect s = r.ScreenRect();
    // Panel spans x 340..740, y 860..1060 on the 1080 x 1920 screen.
    EXPECT_NEAR(s.min.x, 550, 1e-3f);
    EXPECT_NEAR(s.min.y, 870, 1e-3f);
    EXPECT_NEAR(s.max.x, 730, 1e-3f);
    EXPECT_NEAR(s.max.y, 1050, 1e-3f);
}

TEST_F(RectLayoutTest, StretchedElementsFollowTheScreenAndPinnedOnesKeepTheirOffset) {
    Canvas* c = MakeCanvas("C", 0);
    GameObject* bar = CreateUIObject("TopBar", &c->transform());
    RectOf(*bar).SetAnchors({0, 1}, {1, 1});
    RectOf(*bar).SetPivot({0.5f, 1});
    RectOf(*bar).SetSizeDelta({0, 200});
    RectOf(*bar).SetAnchoredPosition({0, 0});
    GameObject* pin = CreateUIObject("Pin", &bar->transform());
    RectOf(*pin).Place({0, 0}, {30, 40}, {50, 50});
    Frame();
    EXPECT_NEAR(RectOf(*bar).ScreenRect().min.y, 1720, 1e-3f);

    Screen::Set(1080, 2340);
    Frame();
    const UIRect barRect = RectOf(*bar).ScreenRect();
    EXPECT_NEAR(barRect.min.y, 2140, 1e-3f);
    EXPECT_NEAR(barRect.width(), 1080, 1e-3f);
    EXPECT_EQ(RectOf(*pin).anchoredPosition(), Vec2(30, 40));
    EXPECT_NEAR(RectOf(*pin).ScreenRect().min.x, 30, 1e-3f);
    EXPECT_NEAR(RectOf(*pin).ScreenRect().min.y, 2180, 1e-3f);
}

// Tweens move UI elements through the ordinary Transform; the move must stick (become the anchored position)
// and survive the next layout and a change of screen.
TEST_F(RectLayoutTest, MovesMadeThroughTheTransformBecomeTheAnchoredPosition) {
    Canvas* c = MakeCanvas("C", 0);
    GameObject* coin = CreateUIObject("Coin", &c->transform());
    RectTransform& r = RectOf(*coin);
    r.Place({1, 1}, {-100, -100}, {80, 80});
    Frame();
    // World space is screen pixels: move the pivot to the screen point (200, 300).
    coin->transform().SetPosition({200, 300, 0});
    Frame();
    EXPECT_NEAR(coin->transform().position().x, 200, 1e-3f);
    EXPECT_NEAR(coin->transform().position().y, 300, 1e-3f);
    EXPECT_NEAR(r.anchoredPosition().x, 200 - 1080, 1e-3f);
    EXPECT_NEAR(r.anchoredPosition().y, 300 - 1920, 1e-3f);
    // The top-right anchor still applies after the move: a taller screen moves it up with the corner.
    Screen::Set(1080, 2340);
    Frame();
    EXPECT_NEAR(coin->transform().position().y, 300 + 420, 1e-3f);
}

TEST_F(RectLayoutTest, WorldPositionsAreScreenPixelsAtAnyScale) {
    Screen::Set(540, 960);
    Canvas* c = MakeCanvas("C", 0);
    GameObject* o = CreateUIObject("Label", &c->transform());
    PlaceAt(RectOf(*o), {540, 960}, {200, 100});
    const Vec3 p = o->transform().position();
    EXPECT_NEAR(p.x, 270, 1e-3f);
    EXPECT_NEAR(p.y, 480, 1e-3f);
    EXPECT_NEAR(RectOf(*o).ScreenRect().width(), 100, 1e-3f);
    const Vec2 local = RectOf(*o).ScreenToLocal({270 + 25, 480});
    EXPECT_NEAR(local.x, 50, 1e-3f);
    // Local scale from the Transform scales the drawn rectangle about the pivot.
    o->transform().SetLocalScale({2, 2, 1});
    EXPECT_NEAR(RectOf(*o).ScreenRect().width(), 200, 1e-3f);
    EXPECT_NEAR(RectOf(*o).ScreenRect().center().x, 270, 1e-3f);
}

TEST_F(RectLayoutTest, SetSizeAccountsForStretchingAnchors) {
    Canvas* c = MakeCanvas("C", 0);
    GameObject* o = CreateUIObject("Half", &c->transform());
    RectTransform& r = RectOf(*o);
    r.SetAnchors({0, 0}, {0.5f, 0});
    r.SetSize({600, 300});
    EXPECT_EQ(r.sizeDelta(), Vec2(600 - 540, 300));
    EXPECT_EQ(r.size(), Vec2(600, 300));
}

// A notch and a home indicator: an element fitted to the safe area keeps clear of them at every layout and
// query, the reference layout scales to fit what is left, and backgrounds beside it still reach the edges.
TEST_F(RectLayoutTest, AnElementFittedToTheSafeAreaKeepsClearOfTheInsets) {
    Screen::Set(1080, 2340);
    Canvas* c = MakeCanvas("C", 0);
    GameObject* back = CreateUIObject("Background", &c->transform());
    RectOf(*back).Stretch();
    GameObject* safe = CreateUIObject("Safe", &c->transform());
    RectOf(*safe).SetFitsSafeArea(true);
    // Pinned 50 units below the safe area's top.
    GameObject* top = CreateUIObject("TopRow", &safe->transform());
    RectOf(*top).Place({0, 1}, {100, -50}, {200, 100});
    Frame();
    EXPECT_NEAR(RectOf(*safe).ScreenRect().max.y, 2340, 1e-3f) << "no insets on a desktop";

    Screen::SetSafeInsets({141, 0, 102, 0});
    EXPECT_NEAR(c->scaleFactor(), 1.0f, 1e-5f) << "a tall phone's safe area still holds the reference";
    UIRect r = RectOf(*safe).ScreenRect();
    EXPECT_NEAR(r.min.y, 102, 1e-3f);
    EXPECT_NEAR(r.max.y, 2340 - 141, 1e-3f);
    EXPECT_NEAR(RectOf(*top).ScreenRect().max.y, 2340 - 141 - 50, 1e-3f) << "queried before any layout";
    Frame();
    EXPECT_NEAR(RectOf(*top).ScreenRect().max.y, 2340 - 141 - 50, 1e-3f);
    EXPECT_NEAR(RectOf(*back).ScreenRect().max.y, 2340, 1e-3f);
    EXPECT_NEAR(RectOf(*back).ScreenRect().min.y, 0, 1e-3f);

    // A squat screen with insets: the reference shrinks to the safe height, the insets stay in pixels.
    Screen::Set(1080, 1920);
    Screen::SetSafeInsets({100, 30, 60, 30});
    const float scale = c->scaleFactor();
    EXPECT_NEAR(scale, (1920.0f - 160) / 1920, 1e-5f);
    r = RectOf(*safe).ScreenRect();
    EXPECT_NEAR(r.min.x, 30, 1e-2f);
    EXPECT_NEAR(r.max.x, 1050, 1e-2f);
    EXPECT_NEAR(r.min.y, 60, 1e-2f);
    EXPECT_NEAR(r.max.y, 1820, 1e-2f);

    // Whatever a platform reports, half of each direction is left.
    Screen::SetSafeInsets({5000, -20, 5000, 0});
    const Screen::Insets in = Screen::safeInsets();
    EXPECT_NEAR(in.top + in.bottom, 960, 1e-3f);
    EXPECT_EQ(in.right, 0.0f);
    Screen::SetSafeInsets({});
}

}  // namespace
}  // namespace uitest
