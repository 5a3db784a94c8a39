// What the UI pass hands to the renderer: order, group alpha, press and disable looks, clipping.
#include "UiFixture.h"

namespace uitest {
namespace {

// Builds small canvases, has the UI pass turn them into a draw list, and checks which quads come
// out, in what order and with what colour, corners and texture coordinates. Images that must be
// told apart get their own red value, so a quad can be traced back to its image. The tests then
// change a component, build again and compare. A list is held by reference, so its quads are read
// before the next build.
class DrawListTest : public UiTest {
  protected:
    // The quad of an image drawn with plain colour, found by its colour's red channel (unique per test).
    static const UIQuad* QuadWithRed(const UIDrawList& list, float red) {
        for (const UIQuad& q : list.quads) {
            if (std::abs(q.color.r - red) < 1e-4f) {
                return &q;
            }
        }
        // Null is a result the tests rely on: it shows that a faded or clipped image was not
        // drawn. A found pointer points into the list's own quads, so use it before they are
        // rebuilt.
        return nullptr;
    }
};

// Panel sits under the outer group only, Icon under both groups and Outside under neither, so one
// build checks three depths. Alphas multiply with the image's own: with both groups at 0.5, Panel
// gets 0.8 * 0.5 = 0.4 and Icon 1 * 0.5 * 0.5 = 0.25.
TEST_F(DrawListTest, GroupAlphaMultipliesDownTheSubtree) {
    Canvas* c = MakeCanvas("C", 0);
    GameObject* popup = CreateUIObject("Popup", &c->transform());
    RectOf(*popup).Stretch();
    auto* outer = popup->AddComponent<CanvasGroup>();
    Image* panel = CreatePanel("Panel", &popup->transform(), {0.1f, 0, 0, 0.8f});
    GameObject* inner = CreateUIObject("Inner", &popup->transform());
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    Image* icon = CreatePanel("Icon", &inner->transform(), {0.2f, 0, 0, 1});
    Image* outside = CreatePanel("Outside", &c->transform(), {0.3f, 0, 0, 1});
    (void)panel;
    (void)icon;
    (void)outside;

    struct Row {
        float outer, inner;
        bool ignoreParents;
        float panel, icon;  // drawn alpha (0: not drawn)
    };
    const Row rows[] = {
        {1, 1, false, 0.8f, 1},
        {0.5f, 1, false, 0.4f, 0.5f},
        {0.5f, 0.5f, false, 0.4f, 0.25f},
        {0.5f, 0.5f, true, 0.4f, 0.5f},  // the inner group stands alone
        {0, 1, false, 0, 0},             // fully faded: nothing drawn
    };
    // The rows share the same objects, so each one sets all three inputs and nothing carries over
    // from the row before.
    for (const Row& r : rows) {
        outer->SetAlpha(r.outer);
        innerGroup->SetAlpha(r.inner);
        innerGroup->SetIgnoreParentGroups(r.ignoreParents);
        const UIDrawList& list = Ui().BuildDrawList();
        const UIQuad* p = QuadWithRed(list, 0.1f);
        const UIQuad* i = QuadWithRed(list, 0.2f);
        const UIQuad* o = QuadWithRed(list, 0.3f);
        ASSERT_NE(o, nullptr);
        EXPECT_FLOAT_EQ(o->color.a, 1);  // outside the group: untouched
        if (r.panel == 0) {
            EXPECT_EQ(p, nullptr);
        } else {
            ASSERT_NE(p, nullptr);
            EXPECT_NEAR(p->color.a, r.panel, 1e-5f);
        }
        if (r.icon == 0 && !r.ignoreParents) {
            EXPECT_EQ(i, nullptr);
        } else {
            ASSERT_NE(i, nullptr);
            EXPECT_NEAR(i->color.a, r.icon, 1e-5f);
        }
        // The same answer for queries outside the pass.
        EXPECT_NEAR(GroupStateOf(icon->gameObject()).alpha, r.icon == 0 ? 0 : r.icon, 1e-5f);
    }
    // A disabled group has no effect.
    outer->SetAlpha(0.5f);
    innerGroup->SetIgnoreParentGroups(false);
    innerGroup->SetAlpha(1);
    outer->SetEnabled(false);
    // Icon and the inner group are both at 1, so the result is 1 only if the disabled outer
    // group's 0.5 is left out.
    EXPECT_NEAR(QuadWithRed(Ui().BuildDrawList(), 0.2f)->color.a, 1, 1e-5f);
}

// Canvases are drawn from the lowest sorting number up, and inside a canvas a parent comes before
// its children and then its next sibling. Nested is a child of Top but sorts by its own 3, so the
// order is Below (-1), N (3), then A, A child and B (5).
TEST_F(DrawListTest, QuadsComeInSortingThenHierarchyOrder) {
    Canvas* top = MakeCanvas("Top", 5);
    Canvas* bottom = MakeCanvas("Bottom", -1);
    Image* a = CreatePanel("A", &top->transform(), {0.1f, 0, 0, 1});
    CreatePanel("A child", &a->transform(), {0.2f, 0, 0, 1});
    CreatePanel("B", &top->transform(), {0.3f, 0, 0, 1});
    CreatePanel("Below", &bottom->transform(), {0.4f, 0, 0, 1});
    Canvas* nested = CreateCanvas("Nested", 3, &top->transform());
    CreatePanel("N", &nested->transform(), {0.5f, 0, 0, 1});
    const UIDrawList& list = Ui().BuildDrawList();
    std::vector<float> reds;
    for (const UIQuad& q : list.quads) {
        // Rounding to one decimal removes small float errors, so the vectors can be compared
        // exactly.
        reds.push_back(std::round(q.color.r * 10) / 10);
    }
    EXPECT_EQ(reds, (std::vector<float>{0.4f, 0.5f, 0.1f, 0.2f, 0.3f}));
    // A switched-off nested canvas hides its content.
    nested->SetEnabled(false);
    // Five images less N leaves four.
    EXPECT_EQ(Ui().BuildDrawList().quads.size(), 4u);
}

TEST_F(DrawListTest, PressedButtonsShrinkAndDarkenAndDisabledOnesGreyOut) {
    Canvas* c = MakeCanvas("C", 0);
    Button* b = MakeButton("Play", &c->transform(), {540, 960}, {400, 200}, nullptr);
    // Red at 0.5 shows that a tint multiplies the colour instead of replacing it. Green and alpha
    // at 1 make the disabled tint readable directly from the quad.
    b->targetGraphic()->SetColor({0.5f, 1, 1, 1});
    Text* label = CreateText("Label", &b->transform(), "", 40);
    (void)label;
    auto bounds = [](const UIDrawList& l) {
        // The box starts inside out, so the first corner sets both its limits.
        UIRect box{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        for (const UIQuad& q : l.quads) {
            for (const Vec2& p : q.pos) {
                box.min = glm::min(box.min, p);
                box.max = glm::max(box.max, p);
            }
        }
        return box;
    };
    const UIRect normal = bounds(Ui().BuildDrawList());
    EXPECT_NEAR(normal.width(), 400, 1e-3f);
    // The first quad is the button's background, since a parent is drawn before its label.
    EXPECT_NEAR(Ui().drawList().quads[0].color.r, 0.5f, 1e-5f);

    Down({540, 960});
    const UIDrawList& pressed = Ui().BuildDrawList();
    EXPECT_NEAR(bounds(pressed).width(), 400 * b->pressedScale, 1e-2f);
    EXPECT_NEAR(bounds(pressed).center().x, 540, 1e-2f);  // about its pivot
    EXPECT_NEAR(pressed.quads[0].color.r, 0.5f * b->pressedTint.r, 1e-5f);
    Up({540, 960});
    // Letting go restores the full width in the next build.
    EXPECT_NEAR(bounds(Ui().BuildDrawList()).width(), 400, 1e-3f);

    b->SetInteractable(false);
    const UIDrawList& grey = Ui().BuildDrawList();
    EXPECT_NEAR(grey.quads[0].color.g, b->disabledTint.g, 1e-5f);
    EXPECT_NEAR(grey.quads[0].color.a, b->disabledTint.a, 1e-5f);
}

// The viewport spans x 440..640 and the wide image 340..740, so 100 of its 400 pixels are cut from
// each side. The texture must be cut by the same share, or the picture would be squeezed into the
// visible part.
TEST_F(DrawListTest, MasksCutTheirContentAndItsTextureCoordinates) {
    Canvas* c = MakeCanvas("C", 0);
    GameObject* view = CreateUIObject("Viewport", &c->transform());
    PlaceAt(RectOf(*view), {540, 960}, {200, 200});  // x 440..640
    view->AddComponent<RectMask>();
    Image* wide = CreateImage("Wide", &view->transform(), BuiltinSprite::White, {0.1f, 0, 0, 1});
    PlaceAt(RectOf(wide->gameObject()), {100, 100}, {400, 100});  // x 340..740 in screen pixels
    Image* gone = CreatePanel("Gone", &view->transform(), {0.2f, 0, 0, 1});
    // Measured from the viewport's left edge at 440, this centre lies at x 1440, far past the
    // right edge at 640, so no quad may remain.
    PlaceAt(RectOf(gone->gameObject()), {1000, 100}, {50, 50});
    const UIDrawList& list = Ui().BuildDrawList();
    const UIQuad* q = QuadWithRed(list, 0.1f);
    ASSERT_NE(q, nullptr);
    EXPECT_FLOAT_EQ(q->pos[0].x, 440);
    EXPECT_FLOAT_EQ(q->pos[1].x, 640);
    const Sprite& s = GetBuiltinSprite(BuiltinSprite::White);
    // The left cut is 100 / 400 = 0.25 of the width, so the first corner's u starts a quarter of
    // the way into the sprite.
    EXPECT_NEAR(q->uv[0].x, s.uv.min.x + 0.25f * (s.uv.max.x - s.uv.min.x), 1e-6f);
    EXPECT_EQ(QuadWithRed(list, 0.2f), nullptr);
    // Taps are clipped too: the part outside the viewport is not hit.
    wide->gameObject().AddComponent<Button>();
    Frame();
    // Both points lie on the image, but 700 is beyond the viewport's right edge at 640 and 600 is
    // inside it.
    EXPECT_EQ(Ui().Raycast({700, 960}).object, nullptr);
    EXPECT_EQ(Ui().Raycast({600, 960}).object, &wide->gameObject());
}

}  // namespace
}  // namespace uitest
