// Text metrics and the rendered picture's cache.
#include "UiFixture.h"

namespace uitest {
namespace {

// Labels share one canvas, made by the first MakeText call, and get a 600 x 300 box whose width is
// the limit in the wrapping test. googletest builds a new fixture for each test, so the canvas
// pointer starts out null every time.
class TextTest : public UiTest {
  protected:
    Text* MakeText(std::string_view s, float size = 40) {
        if (canvas == nullptr) {
            canvas = MakeCanvas("C", 0);
        }
        Text* t = CreateText("Label", &canvas->transform(), s, size);
        RectOf(t->gameObject()).SetSizeDelta({600, 300});
        return t;
    }
    Canvas* canvas = nullptr;
};

TEST_F(TextTest, SizeGrowsWithTheTextTheFontSizeAndBoldness) {
    Text* t = MakeText("LEVEL 1");
    const Vec2 base = t->PreferredSize();
    ASSERT_GT(base.x, 0) << "the font in assets/fonts could not be read";
    EXPECT_GT(base.y, 30);
    EXPECT_LT(base.y, 70);

    t->SetText("LEVEL 10");
    EXPECT_GT(t->PreferredSize().x, base.x);
    t->SetText("LEVEL 1");
    t->SetFontSize(80);
    // Doubling the font size should double both measures; a tenth of the base size is left for
    // rounding.
    EXPECT_NEAR(t->PreferredSize().x, base.x * 2, base.x * 0.1f);
    EXPECT_NEAR(t->PreferredSize().y, base.y * 2, base.y * 0.1f);
    t->SetFontSize(40);
    t->SetBold(true);
    EXPECT_GT(t->PreferredSize().x, base.x);
    t->SetText("");
    EXPECT_EQ(t->PreferredSize(), Vec2(0, 0));
}

// Sizes are canvas units: the same label measures the same at half the screen resolution, within hinting.
TEST_F(TextTest, MetricsAreInCanvasUnitsWhateverTheScreen) {
    Text* t = MakeText("1.5K");
    const Vec2 big = t->PreferredSize();
    Screen::Set(540, 960);
    // No frame runs between the resize and this call, so measuring has to pick up the new canvas
    // scale by itself.
    const Vec2 small = t->PreferredSize();
    EXPECT_NEAR(small.x, big.x, big.x * 0.08f);
    EXPECT_NEAR(small.y, big.y, big.y * 0.08f);
}

TEST_F(TextTest, LinesBreakAtNewlinesAndWrapAtSpaces) {
    // Three newlines make four lines: the empty one between "two" and "four" counts and takes up
    // height.
    Text* t = MakeText("one\ntwo\n\nfour");
    EXPECT_EQ(t->LineCount(), 4);
    const float four = t->PreferredSize().y;
    t->SetText("one");
    EXPECT_NEAR(four, t->PreferredSize().y * 4, t->PreferredSize().y);

    t->SetText("Watch a video to unlock this character for free");
    EXPECT_EQ(t->LineCount(), 1);
    // Shows that the sentence really is wider than the 600-unit box; otherwise the wrapping checks
    // below would prove little.
    EXPECT_GT(t->PreferredSize().x, 600);
    t->SetWrap(true);
    EXPECT_GT(t->LineCount(), 1);
    EXPECT_LE(t->PreferredSize().x, 600);
    // A single word wider than the box is cut, not lost.
    t->SetText("Supercalifragilisticexpialidocious-and-then-some-more");
    EXPECT_GT(t->LineCount(), 1);
    EXPECT_LE(t->PreferredSize().x, 600);
}

TEST_F(TextTest, ThePictureIsRenderedAgainOnlyWhenTheTextChanges) {
    Text* t = MakeText("0/3");
    Ui().BuildDrawList();
    ASSERT_EQ(t->renderCount(), 1);
    ASSERT_GT(t->texture().width, 0);
    for (int i = 0; i < 5; ++i) {
        // Neither setting the same text again nor a new colour may cost a render. The colour
        // travels with the quad instead, which is where the alignment test reads it.
        t->SetText("0/3");  // the HUD writes its labels every frame
        t->SetColor({1, 0, 0, static_cast<float>(i) / 5});
        Ui().BuildDrawList();
    }
    EXPECT_EQ(t->renderCount(), 1);
    t->SetText("1/3");
    Ui().BuildDrawList();
    EXPECT_EQ(t->renderCount(), 2);
    // Canvas scale changes (a new screen) need a sharper or smaller picture.
    const int before = t->texture().height;
    // Halving the screen halves the canvas scale, so the picture is rendered a third time at about
    // half the height; 2 pixels are left for rounding.
    Screen::Set(540, 960);
    Ui().BuildDrawList();
    EXPECT_EQ(t->renderCount(), 3);
    EXPECT_NEAR(t->texture().height, before / 2, 2);
    // Measuring never renders.
    t->SetText("2/3");
    // The picture is out of date after the new text, but it waits for the next draw list, so the
    // count stays at 3.
    t->PreferredSize();
    EXPECT_EQ(t->renderCount(), 3);
}

TEST_F(TextTest, AlignmentPlacesThePictureInsideTheRectangle) {
    Text* t = MakeText("Shop");
    PlaceAt(RectOf(t->gameObject()), {540, 960}, {600, 300});  // x 240..840, y 810..1110
    t->SetColor({0.7f, 1, 1, 1});
    struct Row {
        TextAnchor anchor;
        int column, row;  // -1 left/bottom, 0 centre, 1 right/top
    };
    const Row rows[] = {{TextAnchor::UpperLeft, -1, 1},
                        {TextAnchor::MiddleCenter, 0, 0},
                        {TextAnchor::LowerRight, 1, -1},
                        {TextAnchor::MiddleLeft, -1, 0},
                        {TextAnchor::UpperCenter, 0, 1}};
    for (const Row& r : rows) {
        t->SetAlignment(r.anchor);
        const UIDrawList& list = Ui().BuildDrawList();
        ASSERT_EQ(list.quads.size(), 1u);
        const UIQuad& q = list.quads[0];
        EXPECT_EQ(q.texture, &t->texture());
        // Corner 0 is the bottom left, corner 1 lies to its right and corner 3 above it, so these
        // differences are the width and height.
        const float w = q.pos[1].x - q.pos[0].x;
        const float h = q.pos[3].y - q.pos[0].y;
        EXPECT_NEAR(w, t->texture().width, 1e-3f);  // one texel per pixel at this scale
        const float left = r.column < 0 ? 240 : r.column == 0 ? 540 - w / 2 : 840 - w;
        const float bottom = r.row < 0 ? 810 : r.row == 0 ? 960 - h / 2 : 1110 - h;
        // For LowerRight, for example, left is 840 - w and bottom is 810. Centring can give half
        // pixels, and the snap to whole ones is why a unit of difference is allowed.
        EXPECT_NEAR(q.pos[0].x, left, 1.0f) << static_cast<int>(r.anchor);
        EXPECT_NEAR(q.pos[0].y, bottom, 1.0f) << static_cast<int>(r.anchor);
        EXPECT_EQ(q.pos[0].x, std::round(q.pos[0].x));  // whole pixels
        EXPECT_NEAR(q.color.r, 0.7f, 1e-5f);
    }
}

}  // namespace
}  // namespace uitest
