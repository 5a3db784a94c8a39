// Headless: the renderer without graphics. Components work and keep their data; nothing touches GL (these
// tests run with no GL context at all, so a stray GL call would crash them).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/render/Render.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

// The engine's objects and services are reached through static calls and outlive a single test.
// Resetting before and after keeps cameras and renderers of one test from being counted in the
// next, and the fixed 9:16 screen gives the projection tests known pixel positions.
class NullRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        Screen::Set(540, 960, 1.0f);
    }
    void TearDown() override { Engine::Reset(); }
};

// Builds a camera on its own object. The position is set before LookAt, because the direction to
// the target depends on where the camera stands. The returned pointer is only good while that
// object lives.
Camera* MakeCamera(const Vec3& at, const Vec3& lookAt, int depth = 0) {
    GameObject* o = GameObject::Create("Camera");
    o->transform().SetPosition(at);
    o->transform().LookAt(lookAt);
    auto* c = o->AddComponent<Camera>();
    c->depth = depth;
    return c;
}

}  // namespace

// Runs the usual frame loop with a floor, a capsule with a blob shadow and a mesh rebuilt on each
// frame. The renderer has to register them and step without drawing, while the mesh data stays
// readable by other code.
TEST_F(NullRendererTest, ASceneRunsWithoutGraphicsAndKeepsItsMeshes) {
    LogCapture log;
    MakeCamera({0, 8, -6}, {0, 0, 0});
    CreatePrimitive(PrimitiveType::Plane, "Floor")->transform().SetLocalScale({10, 1, 10});
    GameObject* hider = CreatePrimitive(PrimitiveType::Capsule, "Hider", nullptr, Color::Hex(0xFF8800));
    hider->AddComponent<BlobShadow>();
    GameObject* cone = GameObject::Create("Enemy_VisConeMesh");
    auto mesh = std::make_shared<Mesh>("cone");
    // The filter and the test share this mesh, so refilling it in the loop needs no new assignment
    // to the component.
    cone->AddComponent<MeshFilter>(mesh);
    cone->AddComponent<MeshRenderer>();
    for (int frame = 0; frame < 3; ++frame) {
        mesh->Clear();
        // In the first frame the last two corners coincide, so a zero-area triangle goes through
        // as well. In the last one the third corner has x = 2, the value checked after the loop.
        mesh->SetVertices(std::vector<Vec3>{{0, 0, 0}, {0, 0, 5}, {static_cast<float>(frame), 0, 5}});
        mesh->SetTriangles(std::vector<int>{0, 1, 2});
        mesh->RecalculateNormals();
        Engine::Step(1.0f / 90.0f);
    }
    Renderer* r = Engine::FindService<Renderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->hasGraphics());
    // Floor, capsule and cone; the blob shadow does not add to this count.
    EXPECT_EQ(r->rendererCount(), 3);
    EXPECT_EQ(r->lastFrameStats().drawCalls, 0);
    EXPECT_EQ(mesh->vertexCount(), 3);
    EXPECT_FLOAT_EQ(mesh->vertices()[2].x, 2.0f);
    EXPECT_FALSE(log.Contains("Renderer:")) << "nothing to say when there is nothing to draw on";
}

// Follows the count through each way a renderer can come and go: object activity, the component's
// own switch and destruction. The count has to be right immediately after a switch, without a
// frame in between.
TEST_F(NullRendererTest, OnlyEnabledRenderersOnActiveObjectsAreRegistered) {
    GameObject* a = CreatePrimitive(PrimitiveType::Box, "A");
    GameObject* b = CreatePrimitive(PrimitiveType::Box, "B");
    GameObject* child = CreatePrimitive(PrimitiveType::Sphere, "Child", &b->transform());
    Renderer& r = Engine::GetService<Renderer>();
    EXPECT_EQ(r.rendererCount(), 3);
    b->SetActive(false);  // takes its child with it
    EXPECT_EQ(r.rendererCount(), 1);
    a->GetComponent<MeshRenderer>()->SetEnabled(false);
    EXPECT_EQ(r.rendererCount(), 0);
    b->SetActive(true);
    // B and its child return, but A stays out because its component is still disabled: activity
    // and the enabled flag are separate conditions.
    EXPECT_EQ(r.rendererCount(), 2);
    // The count drops at once here, whereas the plain Destroy below is checked only after a Step.
    DestroyImmediate(child);
    EXPECT_EQ(r.rendererCount(), 1);
    Destroy(b);
    Engine::Step(0.01f);
    EXPECT_EQ(r.rendererCount(), 0);
}

// The choice follows the current depth and enabled state, so changing either takes effect on the
// next call to main(). With no camera at all the result is null.
TEST_F(NullRendererTest, TheActiveCameraIsTheHighestDepthThenTheFirstEnabled) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MakeCamera({0, 5, -5}, {0, 0, 0});
    Camera* second = MakeCamera({0, 5, -5}, {0, 0, 0});
    EXPECT_EQ(Camera::main(), first);
    second->depth = 1;
    EXPECT_EQ(Camera::main(), second);
    second->SetEnabled(false);
    EXPECT_EQ(Camera::main(), first);
    second->SetEnabled(true);
    // Back to equal depths, where the order of enabling decides. The second camera was switched
    // off and on again, so it now stands behind the first.
    second->depth = 0;
    EXPECT_EQ(Camera::main(), first) << "re-enabling moves a camera behind those enabled before it";
    // Deactivating the object takes its camera out of the choice just as disabling the component
    // does.
    first->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), second);
}

TEST_F(NullRendererTest, CameraProjectsLeftHandedWithXToTheRight) {
    Screen::Set(540, 960);
    Camera* c = MakeCamera({0, 0, -10}, {0, 0, 0});
    struct Case {
        const char* name;
        Vec3 world;
        bool right, up;
    };
    // A flag counts only for the axis on which the point is off centre; the other one is skipped
    // by the checks in the loop.
    const Case cases[] = {
        {"+x is right", {2, 0, 0}, true, false},
        {"-x is left", {-2, 0, 0}, false, false},
        {"+y is up", {0, 2, 0}, false, true},
    };
    const Vec3 centre = c->WorldToScreenPoint({0, 0, 0});
    // The camera looks straight at the origin from ten units away, so the point lands in the
    // middle of 540 x 960 with a depth of 10.
    EXPECT_NEAR(centre.x, 270.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 480.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f) << "z is the distance in front of the camera";
    for (const Case& k : cases) {
        const Vec3 p = c->WorldToScreenPoint(k.world);
        if (k.world.x != 0) {
            EXPECT_EQ(p.x > centre.x, k.right) << k.name;
        }
        if (k.world.y != 0) {
            // A point higher in the world has the larger y, so screen y grows upwards.
            EXPECT_EQ(p.y > centre.y, k.up) << k.name;
        }
    }
    EXPECT_LT(c->WorldToScreenPoint({0, 0, -20}).z, 0.0f) << "behind the camera";

    // A ray through a projected point passes through the original point.
    const Vec3 target{1.5f, -0.75f, 4.0f};
    const Vec3 s = c->WorldToScreenPoint(target);
    const Ray ray = c->ScreenPointToRay({s.x, s.y});
    // Walks the ray by the straight distance to the target. This lands on the target only if the
    // direction has unit length as well as the right heading.
    const Vec3 onRay = ray.origin + ray.direction * glm::length(target - ray.origin);
    EXPECT_NEAR(glm::length(onRay - target), 0.0f, 1e-3f);
}

// A camera that keeps its width below 9:16 shows a taller screen the same horizontal opening and more
// height; on a wider screen its vertical opening holds and the sides grow.
TEST_F(NullRendererTest, ACameraKeepingItsWidthWidensItsVerticalOpeningOnTallerScreens) {
    Screen::Set(540, 960);
    Camera* c = MakeCamera({0, 0, -10}, {0, 0, 0});
    c->fieldOfView = 60;
    c->keepWidthBelowAspect = 9.0f / 16.0f;
    // Half the width of the view one unit in front of the camera: the tangent of half the vertical
    // angle gives half the height, and the aspect turns that into width. At 60 degrees and 9:16 it
    // is 0.577 * 0.5625, about 0.325.
    const auto halfWidth = [&](float aspect) {
        return std::tan(glm::radians(c->VerticalFieldOfView(aspect)) * 0.5f) * aspect;
    };
    const float reference = halfWidth(9.0f / 16.0f);
    EXPECT_NEAR(c->VerticalFieldOfView(9.0f / 16.0f), 60.0f, 1e-4f);
    // All of these are narrower than 9:16. At 360:800, an aspect of 0.45, keeping 0.325 needs a
    // tangent of about 0.722, so the vertical angle opens to roughly 72 degrees.
    for (const float aspect : {360.0f / 800, 390.0f / 844, 9.0f / 21, 0.2f}) {
        EXPECT_NEAR(halfWidth(aspect), reference, 1e-4f) << "aspect " << aspect;
        EXPECT_GT(c->VerticalFieldOfView(aspect), 60.0f);
    }
    EXPECT_NEAR(c->VerticalFieldOfView(3.0f / 4.0f), 60.0f, 1e-4f) << "a wider screen keeps the height";
    // Keeping the width at this aspect would need about 179.6 degrees, so an upper limit has to
    // step in before the angle gets too close to 180, where the tangent of its half runs away.
    EXPECT_LE(c->VerticalFieldOfView(0.001f), 179.0f);
    c->keepWidthBelowAspect = 0;
    EXPECT_NEAR(c->VerticalFieldOfView(0.3f), 60.0f, 1e-4f) << "off: the vertical opening always holds";

    // The projection uses it: a point at the edge of the 9:16 view stays at the edge on a taller screen.
    c->keepWidthBelowAspect = 9.0f / 16.0f;
    // The half width at distance 1 is scaled by the ten units between the camera and the plane z =
    // 0, which puts the point on the right edge of the view.
    const Vec3 edge{reference * 10.0f, 0, 0};
    EXPECT_NEAR(c->WorldToScreenPoint(edge).x, 540.0f, 0.5f);
    Screen::Set(390, 844);
    EXPECT_NEAR(c->WorldToScreenPoint(edge).x, 390.0f, 0.5f);
    Screen::Set(540, 960);
}

TEST_F(NullRendererTest, OverlayAcceptsAndBatchesQuadsWithoutGraphics) {
    Renderer2D& r2d = Engine::GetService<Renderer>().overlay();
    // Four bytes for each of the 4 x 4 pixels.
    const std::vector<std::uint8_t> pixels(4 * 4 * 4, 255);
    const TextureId atlas = r2d.CreateTexture(4, 4, pixels.data());
    const TextureId text = r2d.CreateTexture(4, 4, pixels.data());
    ASSERT_NE(atlas, 0u);
    ASSERT_NE(text, atlas);
    EXPECT_EQ(r2d.TextureSize(atlas), Vec2(4, 4));

    Engine::Step(0.01f);  // the renderer's frame starts the counters
    r2d.Begin();
    r2d.DrawTexturedQuad(atlas, {0, 0, 10, 10}, {}, Color::White());
    // Turning a quad does not break the batch: it shares the texture and clip of the one before.
    // The three batches are the two atlas quads, the first text quad and the text quad drawn under
    // the clip.
    r2d.DrawTexturedQuad(atlas, {20, 0, 10, 10}, {}, Color::White(), 45.0f);
    r2d.DrawTexturedQuad(text, {40, 0, 10, 10}, {}, Color::White());  // another texture: another batch
    r2d.SetClip({0, 0, 100, 100});                                    // a clip change: another batch
    r2d.DrawTexturedQuad(text, {60, 0, 10, 10}, {}, Color::White());
    r2d.End();
    EXPECT_EQ(r2d.quadCount(), 4);
    EXPECT_EQ(r2d.drawCalls(), 3);
}

TEST_F(NullRendererTest, OverlayMisuseIsRefusedAndLogged) {
    LogCapture log;
    Renderer2D& r2d = Engine::GetService<Renderer>().overlay();
    r2d.DrawQuad({0, 0, 1, 1}, Color::Red());
    EXPECT_EQ(r2d.quadCount(), 0);
    EXPECT_TRUE(log.Contains("outside Begin/End"));

    // One bad argument per case. The buffer holds 16 bytes, enough for 2 x 2 pixels, so the
    // oversized case must be turned down on its size before its pixels are read.
    struct Bad {
        const char* name;
        int w, h;
        bool pixels;
    };
    const std::vector<std::uint8_t> px(16, 0);
    const Bad bad[] = {{"zero width", 0, 4, true},
                       {"negative height", 4, -1, true},
                       {"huge", 100000, 1, true},
                       {"no pixels", 2, 2, false}};
    for (const Bad& b : bad) {
        EXPECT_EQ(r2d.CreateTexture(b.w, b.h, b.pixels ? px.data() : nullptr), 0u) << b.name;
    }
    // An id that was not handed out is refused with false, so a caller holding a stale one gets an
    // answer instead of a crash.
    EXPECT_FALSE(r2d.UpdateTexture(77, 2, 2, px.data()));
    const TextureId t = r2d.CreateTexture(2, 2, px.data());
    EXPECT_FALSE(r2d.UpdateTexture(t, 0, 2, px.data()));
    EXPECT_EQ(r2d.TextureSize(t), Vec2(2, 2)) << "a refused update changes nothing";
    r2d.DestroyTexture(t);
    EXPECT_FALSE(r2d.HasTexture(t));
    r2d.DestroyTexture(t);  // twice is harmless
}

TEST_F(NullRendererTest, AScreenshotWithoutGraphicsSaysSoAndWritesNothing) {
    LogCapture log;
    const testutil::TempDir shots;
    const std::filesystem::path path = shots / "null_shot.png";
    Engine::GetService<Renderer>().RequestScreenshot(path.string());
    // The request takes effect with a frame, so the log and the missing file are checked after
    // this step.
    Engine::Step(0.01f);
    EXPECT_TRUE(log.Contains("no graphics"));
    EXPECT_FALSE(std::filesystem::exists(path));
    Picture img;
    EXPECT_FALSE(Engine::GetService<Renderer>().ReadFrame(img));
}

// ---- Render textures without graphics

TEST_F(NullRendererTest, ACameraWithATargetDrawsIntoItEveryFrameItIsEnabledAndNeverToTheScreen) {
    Camera* screen = MakeCamera({0, 8, -6}, {0, 0, 0});
    // Stands a hundred units below the other camera's scene and has the higher depth, so it would
    // win the choice of the active camera if its target did not exclude it.
    Camera* stage = MakeCamera({0, -100, -3}, {0, -100, 0}, 5);
    auto target = RenderTexture::Create(256, 128);
    ASSERT_NE(target, nullptr);
    stage->targetTexture = target;
    Renderer& r = Engine::GetService<Renderer>();
    EXPECT_EQ(r.activeCamera(), screen) << "the higher depth of a camera that draws into a picture does not count";
    EXPECT_EQ(target->width(), 256);
    EXPECT_EQ(target->height(), 128);
    EXPECT_EQ(target->samples(), 0) << "no graphics, no samples";
    // The target's picture is registered with the overlay under an ordinary texture id, so it can
    // be drawn like any other texture.
    EXPECT_TRUE(r.overlay().HasTexture(target->texture()));
    EXPECT_EQ(r.overlay().TextureSize(target->texture()), Vec2(256, 128));
    for (int i = 0; i < 4; ++i) {
        Engine::Step(1.0f / 90.0f);
    }
    // The frames are counted even though nothing is drawn, one for each step with the camera
    // enabled.
    EXPECT_EQ(target->framesDrawn(), 4);
    stage->SetEnabled(false);
    Engine::Step(1.0f / 90.0f);
    EXPECT_EQ(target->framesDrawn(), 4) << "a disabled camera draws nothing";
}

TEST_F(NullRendererTest, ARenderTextureIsFreedWithItsLastReference) {
    Renderer& r = Engine::GetService<Renderer>();
    Camera* stage = MakeCamera({0, -100, -3}, {0, -100, 0});
    // The camera holds the only reference, so destroying its object has to release the target as
    // well.
    stage->targetTexture = RenderTexture::Create(64, 64);
    // The id is kept as a plain number, because the target it came from is gone by the time it is
    // checked.
    const TextureId id = stage->targetTexture->texture();
    EXPECT_EQ(r.renderTextureCount(), 1);
    Destroy(&stage->gameObject());
    Engine::Step(1.0f / 90.0f);
    EXPECT_EQ(r.renderTextureCount(), 0);
    EXPECT_FALSE(r.overlay().HasTexture(id));
    EXPECT_FALSE(r.overlay().UpdateTexture(id, 1, 1, nullptr));
}

TEST_F(NullRendererTest, BadRenderTextureSizesAreRefused) {
    LogCapture log;
    // A zero side, a negative side and a side that is too long: each pair has one valid number, so
    // both width and height need their own check.
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{0, 64}, {64, -1}, {5000, 64}}) {
        EXPECT_EQ(RenderTexture::Create(w, h), nullptr) << w << "x" << h;
    }
    EXPECT_TRUE(log.Contains("RenderTexture: cannot make"));
    EXPECT_EQ(Engine::GetService<Renderer>().renderTextureCount(), 0);
}

TEST_F(NullRendererTest, ARenderTextureOutlivingTheRendererIsHarmless) {
    auto target = RenderTexture::Create(32, 32);
    // The renderer goes away while the test still holds the target. From then on the target must
    // report texture 0, and releasing it must not reach for the renderer that is gone.
    Engine::Reset();
    EXPECT_EQ(target->texture(), 0u);
    target.reset();
}

// The scene's size under a pixel limit: the picture's own size up to it, the same shape below it, never more
// pixels than the limit and never less than one on a side.
TEST(ScenePixelLimit, KeepsTheShapeAndStaysWithinTheLimit) {
    struct Case {
        // A limit of 0 means no limit.
        int width, height, limit, sceneWidth, sceneHeight;
    };
    // Both sides shrink by the square root of limit over pixels and are rounded down. For 1080 x
    // 2337 under 700000 that is about 0.5266, giving 568.8 and 1230.7, so 568 x 1230. For 4000 x
    // 10 under 100 it is 0.05: the height of 0.5 is raised to 1, and the result is 200 x 1.
    const Case cases[] = {
        {1170, 2532, 0, 1170, 2532},             // no limit
        {1080, 2337, 1080 * 2337, 1080, 2337},   // exactly at it
        {540, 960, 1000000, 540, 960},           // a small window is left alone
        {1080, 2337, 700000, 568, 1230},         // a phone's picture, shrunk to fit
        {2000, 1000, 2000, 63, 31},              // landscape
        {4000, 10, 100, 200, 1},                 // at least a pixel on a side
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        Renderer::SceneSize(c.width, c.height, c.limit, w, h);
        EXPECT_EQ(w, c.sceneWidth) << c.width << "x" << c.height << " under " << c.limit;
        EXPECT_EQ(h, c.sceneHeight) << c.width << "x" << c.height << " under " << c.limit;
        if (c.limit > 0) {
            // A picture held at one pixel high may exceed the limit, so the bound is then its
            // width: 200 for the last case. The product is formed as long to leave room for large
            // pictures.
            EXPECT_LE(static_cast<long>(w) * h, std::max<long>(c.limit, w)) << c.width << "x" << c.height;
        }
    }
}
