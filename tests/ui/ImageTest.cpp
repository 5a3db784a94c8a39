// Image geometry: fills for bars and timers, nine-slicing, aspect fitting.
#include <cmath>

#include "UiFixture.h"
#include "engine/ui/SpriteShapes.h"
#include "tests/ui/AtlasProbe.h"

namespace uitest {
namespace {

const UIRect kRect{{-100, -50}, {100, 50}};  // 200 x 100 about the pivot

// Area of a quad (two triangles 0-1-2 and 0-2-3), which also measures triangles with a repeated corner.
float Area(const UILocalQuad& q) {
    auto tri = [](Vec2 a, Vec2 b, Vec2 c) {
        return 0.5f * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    };
    return tri(q.pos[0], q.pos[1], q.pos[2]) + tri(q.pos[0], q.pos[2], q.pos[3]);
}

float TotalArea(const Image& img, const UIRect& r) {
    std::array<UILocalQuad, 9> quads;
    const int n = img.BuildQuads(r, quads);
    float a = 0;
    for (int i = 0; i < n; ++i) {
        a += Area(quads[static_cast<std::size_t>(i)]);
    }
    return a;
}

class ImageTest : public UiTest {
  protected:
    Image& MakeImage() {
        Canvas* c = MakeCanvas("C", 0);
        return *CreateImage("Bar", &c->transform(), BuiltinSprite::White);
    }
};

TEST_F(ImageTest, FillAmountIsClampedToZeroToOne) {
    Image& img = MakeImage();
    const float rows[][2] = {{0.25f, 0.25f}, {-1, 0}, {3, 1}, {1, 1}, {0, 0}};
    for (const auto& r : rows) {
        img.SetFillAmount(r[0]);
        EXPECT_EQ(img.fillAmount(), r[1]);
    }
}

TEST_F(ImageTest, HorizontalAndVerticalFillsCutTheRectangleAndItsTexture) {
    Image& img = MakeImage();
    img.SetType(ImageType::Filled);
    img.SetFillAmount(0.3f);
    std::array<UILocalQuad, 9> q;

    img.SetFillMethod(FillMethod::Horizontal);
    img.SetFillOrigin(FillOrigin::Left);
    ASSERT_EQ(img.BuildQuads(kRect, q), 1);
    EXPECT_FLOAT_EQ(q[0].pos[0].x, -100);
    EXPECT_FLOAT_EQ(q[0].pos[1].x, -40);
    const Sprite& s = img.sprite();
    EXPECT_FLOAT_EQ(q[0].uv[1].x, s.uv.min.x + 0.3f * (s.uv.max.x - s.uv.min.x));

    img.SetFillOrigin(FillOrigin::Right);
    img.BuildQuads(kRect, q);
    EXPECT_FLOAT_EQ(q[0].pos[0].x, 40);
    EXPECT_FLOAT_EQ(q[0].pos[1].x, 100);

    img.SetFillMethod(FillMethod::Vertical);
    img.SetFillOrigin(FillOrigin::Bottom);
    img.BuildQuads(kRect, q);
    EXPECT_FLOAT_EQ(q[0].pos[0].y, -50);
    EXPECT_FLOAT_EQ(q[0].pos[2].y, -20);
    img.SetFillOrigin(FillOrigin::Top);
    img.BuildQuads(kRect, q);
    EXPECT_FLOAT_EQ(q[0].pos[0].y, 20);
    EXPECT_FLOAT_EQ(q[0].pos[2].y, 50);

    img.SetFillAmount(0);
    EXPECT_EQ(img.BuildQuads(kRect, q), 0);
    // Fill only matters for Filled images.
    img.SetType(ImageType::Simple);
    EXPECT_FLOAT_EQ(TotalArea(img, kRect), 200 * 100);
}

TEST_F(ImageTest, RadialFillCoversTheSweptShareOfTheRectangle) {
    Image& img = MakeImage();
    img.SetType(ImageType::Filled);
    img.SetFillMethod(FillMethod::Radial360);
    const float full = 200 * 100;
    // The sweep is measured in the rectangle's own proportions: a quarter turn is a quarter of the area.
    const float rows[][2] = {{0, 0},       {0.125f, 0.125f}, {0.25f, 0.25f}, {0.3f, 0.3f},
                             {0.5f, 0.5f}, {0.9f, 0.9f},     {1, 1}};
    for (FillOrigin origin : {FillOrigin::Top, FillOrigin::Right, FillOrigin::Bottom, FillOrigin::Left}) {
        for (bool cw : {true, false}) {
            img.SetFillOrigin(origin);
            img.SetFillClockwise(cw);
            for (const auto& r : rows) {
                img.SetFillAmount(r[0]);
                // 0.3 of a turn is not a share of the area in a non-square box, except at 1/8 multiples.
                if (r[0] == 0.3f || r[0] == 0.9f) {
                    const float a = TotalArea(img, kRect);
                    EXPECT_GT(a, (r[0] - 0.1f) * full);
                    EXPECT_LT(a, (r[0] + 0.1f) * full);
                } else {
                    EXPECT_NEAR(TotalArea(img, kRect), r[1] * full, 0.5f)
                        << "origin " << static_cast<int>(origin) << " cw " << cw << " fill " << r[0];
                }
            }
        }
    }
}

TEST_F(ImageTest, RadialFillStartsAtTheOriginAndTurnsTheChosenWay) {
    Image& img = MakeImage();
    img.SetType(ImageType::Filled);
    img.SetFillMethod(FillMethod::Radial360);
    img.SetFillOrigin(FillOrigin::Top);
    img.SetFillAmount(0.25f);
    std::array<UILocalQuad, 9> q;
    img.SetFillClockwise(true);
    ASSERT_EQ(img.BuildQuads(kRect, q), 1);
    // Clockwise from 12 o'clock: the top-right quarter.
    for (const Vec2& p : q[0].pos) {
        EXPECT_GE(p.x, -1e-4f);
        EXPECT_GE(p.y, -1e-4f);
    }
    img.SetFillClockwise(false);
    img.BuildQuads(kRect, q);
    for (const Vec2& p : q[0].pos) {
        EXPECT_LE(p.x, 1e-4f);
        EXPECT_GE(p.y, -1e-4f);
    }
}

TEST_F(ImageTest, SlicedPanelsKeepTheirCornersAtAnySize) {
    Canvas* c = MakeCanvas("C", 0);
    Image* img = CreateImage("Panel", &c->transform(), BuiltinSprite::Panel);
    img->SetType(ImageType::Sliced);
    std::array<UILocalQuad, 9> q;
    ASSERT_EQ(img->BuildQuads({{0, 0}, {600, 300}}, q), 9);
    // Corner quads are 48 x 48 (the sprite's border) whatever the panel size.
    EXPECT_FLOAT_EQ(q[0].pos[2].x - q[0].pos[0].x, 48);
    EXPECT_FLOAT_EQ(q[8].pos[2].y - q[8].pos[0].y, 48);
    EXPECT_FLOAT_EQ(TotalArea(*img, {{0, 0}, {600, 300}}), 600 * 300);
    // Two units per sprite pixel: borders half as wide.
    img->SetPixelsPerUnit(2);
    img->BuildQuads({{0, 0}, {600, 300}}, q);
    EXPECT_FLOAT_EQ(q[0].pos[2].x - q[0].pos[0].x, 24);
    // Smaller than its borders: they shrink together and still tile the rectangle.
    img->SetPixelsPerUnit(1);
    EXPECT_FLOAT_EQ(TotalArea(*img, {{0, 0}, {60, 40}}), 60 * 40);
}

TEST_F(ImageTest, PreserveAspectFitsTheSpriteInsideTheRectangle) {
    Image& img = MakeImage();  // the white sprite is square
    img.SetPreserveAspect(true);
    std::array<UILocalQuad, 9> q;
    img.BuildQuads(kRect, q);
    EXPECT_FLOAT_EQ(q[0].pos[0].x, -50);
    EXPECT_FLOAT_EQ(q[0].pos[2].x, 50);
    EXPECT_FLOAT_EQ(q[0].pos[0].y, -50);
}

TEST(SpriteAtlasTest, ShapesAreDrawnAntiAliasedWithTransparentCorners) {
    using atlas_probe::AlphaAt;
    SpriteAtlas& atlas = SpriteAtlas::Shared();
    for (int i = 1; i < static_cast<int>(BuiltinSprite::Count); ++i) {
        const auto id = static_cast<BuiltinSprite>(i);
        const Sprite& s = atlas.Get(id);
        // Every sprite has something in it, and its four corners are clear (no bleeding into neighbours).
        const atlas_probe::Coverage c = atlas_probe::CoverageOf(s);
        EXPECT_GT(c.opaque, 200) << "sprite " << i;
        EXPECT_GT(c.partial, 40) << "sprite " << i << " has hard edges";
        if (id != BuiltinSprite::Panel && id != BuiltinSprite::ButtonBackground) {
            EXPECT_EQ(AlphaAt(s, 0.01f, 0.01f), 0) << "sprite " << i;
            EXPECT_EQ(AlphaAt(s, 0.99f, 0.99f), 0) << "sprite " << i;
        }
    }
    EXPECT_EQ(AlphaAt(atlas.Get(BuiltinSprite::Circle), 0.5f, 0.5f), 255);
    EXPECT_EQ(AlphaAt(atlas.Get(BuiltinSprite::Ring), 0.5f, 0.5f), 0);  // an outline
    EXPECT_EQ(AlphaAt(atlas.Get(BuiltinSprite::White), 0.01f, 0.01f), 255);
    // A panel's straight edge runs to the cell side; its corner is rounded.
    const Sprite& panel = atlas.Get(BuiltinSprite::Panel);
    EXPECT_EQ(AlphaAt(panel, 0.5f, 0.04f), 255);
    EXPECT_EQ(AlphaAt(panel, 0.01f, 0.01f), 0);
}

TEST(SpriteAtlasTest, AnAddedPictureGetsACellOfItsOwnAndIsUploadedAgain) {
    SpriteAtlas& atlas = SpriteAtlas::Shared();
    const int before = atlas.size();
    const std::uint32_t version = atlas.texture().version;
    const Sprite& dot = atlas.Add(
        [](const SpritePainter& pt) {
            pt.Fill({1, 0, 0, 1}, [](Vec2 p) { return shapes::Circle(p, {0, 0}, 0.5f); });
        },
        {4, 4, 4, 4});
    EXPECT_EQ(atlas.size(), before + 1);
    EXPECT_NE(atlas.texture().version, version);
    EXPECT_EQ(dot.texture, &atlas.texture());
    EXPECT_EQ(dot.border, Vec4(4, 4, 4, 4));
    EXPECT_EQ(atlas_probe::AlphaAt(dot, 0.5f, 0.5f), 255);
    EXPECT_EQ(atlas_probe::AlphaAt(dot, 0.1f, 0.1f), 0);
    // The cells before it are untouched.
    for (int i = 0; i < static_cast<int>(BuiltinSprite::Count); ++i) {
        EXPECT_FALSE(atlas.Get(static_cast<BuiltinSprite>(i)) == dot);
    }
}

}  // namespace
}  // namespace uitest
