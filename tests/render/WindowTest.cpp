// A real window and GLES 3.0 context: under Xvfb (the CTest entry runs these through xvfb-run), or with
// SDL's offscreen driver when there is no display at all.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DemoScene.h"
#include "engine/platform/sdl/Window.h"
#include "engine/render/Render.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 90.0f;

Vec2 Project(const Vec3& world) {
    const Vec3 p = Camera::main()->WorldToScreenPoint(world);
    return {p.x, p.y};
}
Color At(const Picture& img, const Vec2& screen) {
    return img.AtScreen(static_cast<int>(screen.x), static_cast<int>(screen.y));
}

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        WindowOptions o;
        o.title = "Lurkabout tests";
        // The Xvfb run names its driver, so a silent fall back to offscreen cannot pass for a window.
        if (const char* d = std::getenv("LURKABOUT_TEST_VIDEO_DRIVER"); d != nullptr && driver_.empty()) {
            driver_ = d;
        }
        o.videoDriver = driver_;
        ASSERT_TRUE(window_.Open(o)) << "no window (driver '" << driver_ << "')";
        ASSERT_TRUE(Engine::GetService<Renderer>().InitGraphics());
    }
    void TearDown() override {
        if (Renderer* r = Engine::FindService<Renderer>()) {
            r->ShutdownGraphics();
        }
        window_.Close();
        Engine::Reset();
    }
    // Runs a frame and reads back what it drew (before the swap, as a screenshot does).
    Picture Frame() {
        window_.PumpEvents();
        Engine::Step(kDt);
        Picture img;
        EXPECT_TRUE(Engine::GetService<Renderer>().ReadFrame(img));
        window_.SwapBuffers();
        return img;
    }
    std::string driver_;
    Window window_;
};

class OffscreenWindowTest : public WindowTest {
  protected:
    OffscreenWindowTest() { driver_ = "offscreen"; }
};

bool IsRed(const Color& c) {
    return c.r > c.g + 0.25f && c.r > c.b + 0.2f;
}
bool IsBlue(const Color& c) {
    return c.b > c.r + 0.25f && c.b > c.g + 0.05f;
}
bool IsGreen(const Color& c) {
    return c.g > c.r + 0.25f && c.g > c.b + 0.25f;
}
bool IsOrange(const Color& c) {
    return c.r > c.b + 0.3f && c.g > c.b + 0.05f;
}

std::string Describe(const Color& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

void ExpectSceneLooksRight(const Picture& img) {
    ASSERT_EQ(img.width, Screen::width());
    ASSERT_EQ(img.height, Screen::height());
    // Not one flat colour: count distinct colours on a coarse grid.
    std::vector<std::uint32_t> seen;
    for (int y = 0; y < img.height; y += 16) {
        for (int x = 0; x < img.width; x += 16) {
            const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) +
                                   static_cast<std::size_t>(x)) *
                                  4;
            const std::uint32_t key =
                img.rgba[i] >> 3 << 10 | img.rgba[i + 1] >> 3 << 5 | img.rgba[i + 2] >> 3;
            if (std::find(seen.begin(), seen.end(), key) == seen.end()) {
                seen.push_back(key);
            }
        }
    }
    EXPECT_GT(seen.size(), 20u);

    // Each primitive shows its colour where the camera projects it; the red box is at +x, so it must be on
    // the right and the blue ball at -x on the left (a mirrored view would swap them).
    const Vec2 box = Project({2.5f, 1.0f, 1.0f});
    const Vec2 ball = Project({-2.5f, 0.6f, 1.0f});
    EXPECT_GT(box.x, img.width * 0.5f);
    EXPECT_LT(ball.x, img.width * 0.5f);
    const Color cb = img.AtScreen(static_cast<int>(box.x), static_cast<int>(box.y));
    const Color cs = img.AtScreen(static_cast<int>(ball.x), static_cast<int>(ball.y));
    EXPECT_TRUE(IsRed(cb)) << "box at " << box.x << "," << box.y << " reads " << Describe(cb);
    EXPECT_TRUE(IsBlue(cs)) << "ball at " << ball.x << "," << ball.y << " reads " << Describe(cs);
    // The fan lies on the floor in front of the seeker (it faces −z).
    const Vec2 fan = Project({0.5f, 0.0f, 2.5f});
    const Color cf = img.AtScreen(static_cast<int>(fan.x), static_cast<int>(fan.y));
    EXPECT_TRUE(IsOrange(cf)) << "fan at " << fan.x << "," << fan.y << " reads " << Describe(cf);
    // Beside the fan, the plain floor.
    const Vec2 floor = Project({-3.0f, 0.0f, 3.5f});
    const Color cfl = img.AtScreen(static_cast<int>(floor.x), static_cast<int>(floor.y));
    EXPECT_FALSE(IsOrange(cfl)) << Describe(cfl);
    EXPECT_GT(cfl.b, 0.6f) << "a pale floor " << Describe(cfl);
}

bool IsPng(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    char sig[8] = {};
    f.read(sig, 8);
    return f.gcount() == 8 && std::string(sig + 1, 3) == "PNG";
}

}  // namespace

TEST_F(WindowTest, OpensPortraitWithAGlesContext) {
    EXPECT_TRUE(window_.isOpen());
    EXPECT_EQ(window_.drawableWidth(), 540);
    EXPECT_EQ(window_.drawableHeight(), 960);
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    EXPECT_TRUE(Engine::GetService<Renderer>().hasGraphics());
}

TEST_F(WindowTest, DrawsTheSceneWherePrimitivesAreProjectedAndSavesAScreenshot) {
    demo::Build();
    Frame();
    const testutil::TempDir shots;
    const std::filesystem::path path = shots / "window_scene.png";
    Engine::GetService<Renderer>().RequestScreenshot(path.string());
    const Picture img = Frame();
    ExpectSceneLooksRight(img);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(IsPng(path));
    if (const char* keep = std::getenv("LURKABOUT_SHOT_DIR")) {
        std::filesystem::copy_file(path, std::filesystem::path(keep) / "scene.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

TEST_F(OffscreenWindowTest, WorksWithNoDisplayThroughTheOffscreenDriver) {
    EXPECT_STREQ(window_.videoDriver(), "offscreen");
    demo::Build();
    Frame();
    const testutil::TempDir shots;
    const std::filesystem::path path = shots / "offscreen_scene.png";
    Engine::GetService<Renderer>().RequestScreenshot(path.string());
    ExpectSceneLooksRight(Frame());
    EXPECT_TRUE(IsPng(path));
}

TEST_F(OffscreenWindowTest, AfterALostContextTheSceneIsDrawnAgainFromTheMeshesOwnArrays) {
    demo::Build();
    Frame();
    Frame();
    auto& r = Engine::GetService<Renderer>();
    ASSERT_EQ(r.lastFrameStats().meshUploads, 0);
    // The old device's objects are left behind as a lost context's would be; a new device starts.
    ASSERT_TRUE(r.ReplaceLostGraphics());
    const Picture img = Frame();
    EXPECT_GT(r.lastFrameStats().meshUploads, 0) << "every mesh drawn is uploaded to the new device";
    ExpectSceneLooksRight(img);
    Frame();
    EXPECT_EQ(r.lastFrameStats().meshUploads, 0);
}

TEST_F(WindowTest, ARunTimeMeshIsUploadedWhenChangedAndShowsItsNewShape) {
    demo::Scene s = demo::Build();
    Frame();
    Frame();
    EXPECT_EQ(Engine::GetService<Renderer>().lastFrameStats().meshUploads, 0) << "nothing changed";

    // Turn the fan to point along +x instead: the floor ahead of it turns orange, the old spot clears.
    s.fanRenderer->transform().SetEulerAngles({0, 90, 0});
    demo::FillFan(*s.fan, {0, 0, 0}, 40, 0.6f, 4.5f, 8);  // same size: refilled in place
    const Picture img = Frame();
    EXPECT_EQ(Engine::GetService<Renderer>().lastFrameStats().meshUploads, 1);
    const Color ahead = At(img, Project(s.fanOrigin + Vec3(3.0f, 0, 0)));
    const Color before = At(img, Project(s.fanOrigin + Vec3(0, 0, -3.0f)));
    EXPECT_TRUE(IsOrange(ahead)) << Describe(ahead);
    EXPECT_FALSE(IsOrange(before)) << Describe(before);

    s.fan->Clear();  // an emptied cone draws nothing
    const Picture cleared = Frame();
    EXPECT_FALSE(IsOrange(At(cleared, Project(s.fanOrigin + Vec3(3.0f, 0, 0)))));
}

TEST_F(WindowTest, VertexColoursTintTheMaterialAndMissingNormalsStillDraw) {
    // Looking straight down with the camera's up along +z: +x is on the right of the screen.
    GameObject* cam = GameObject::Create("Camera");
    cam->transform().SetPosition({0, 10, 0});
    cam->transform().SetRotation(LookRotation({0, -1, 0}, {0, 0, 1}));
    cam->AddComponent<Camera>();
    auto quad = std::make_shared<Mesh>("quad");
    quad->SetVertices(std::vector<Vec3>{{-2, 0, -2}, {-2, 0, 2}, {2, 0, 2}, {2, 0, -2}});
    quad->SetTriangles(
        std::vector<int>{0, 1, 2, 0, 2, 3});  // clockwise from above: faces up, no normals given
    quad->SetColors(std::vector<Color>{Color::Red(), Color::Red(), Color(0, 0, 1, 1), Color(0, 0, 1, 1)});
    GameObject* o = GameObject::Create("Quad");
    o->AddComponent<MeshFilter>(quad);
    Material m;
    m.unlit = true;
    m.color = Color(1, 1, 1, 1);
    o->AddComponent<MeshRenderer>(m);
    Picture img = Frame();
    const Color left = At(img, Project({-1.8f, 0, 0}));
    const Color right = At(img, Project({1.8f, 0, 0}));
    EXPECT_TRUE(IsRed(left)) << Describe(left);
    EXPECT_TRUE(IsBlue(right)) << Describe(right);

    // The material colour multiplies: a green material leaves nothing of red or blue.
    o->GetComponent<MeshRenderer>()->material().color = Color(0, 1, 0, 1);
    img = Frame();
    const Color dark = At(img, Project({-1.8f, 0, 0}));
    EXPECT_LT(dark.r + dark.g + dark.b, 0.1f) << Describe(dark);
}

TEST_F(WindowTest, SameMeshesDrawInOneCallAndEveryDrawIsCounted) {
    GameObject* cam = GameObject::Create("Camera");
    cam->transform().SetPosition({0, 12, -12});
    cam->transform().LookAt({0, 0, 0});
    cam->AddComponent<Camera>();
    for (int i = 0; i < 40; ++i) {
        GameObject* b = CreatePrimitive(PrimitiveType::Box, "Box", nullptr, Color::Hex(0x336699 + i));
        b->transform().SetPosition(
            {static_cast<float>(i % 8) - 4.0f, 0.5f, static_cast<float>(i / 8) - 2.0f});
    }
    Frame();
    const RenderStats& st = Engine::GetService<Renderer>().lastFrameStats();
    EXPECT_EQ(st.renderersDrawn, 40);
    EXPECT_EQ(st.drawCalls, 2) << "the background and one instanced draw for forty boxes in forty colours";
    EXPECT_EQ(st.triangles, 40 * 12);

    CreatePrimitive(PrimitiveType::Sphere, "Ball")->GetComponent<MeshRenderer>()->material().outlineWidth =
        0.05f;
    GameObject* ghost = CreatePrimitive(PrimitiveType::Sphere, "Ghost", nullptr, Color(1, 1, 1, 0.5f));
    ghost->transform().SetPosition({0, 1, 1});
    ghost->AddComponent<BlobShadow>();
    GameObject* away = CreatePrimitive(PrimitiveType::Box, "Behind");
    away->transform().SetPosition({0, 0, -40});  // behind the camera
    Frame();
    const RenderStats& st2 = Engine::GetService<Renderer>().lastFrameStats();
    // background, boxes, ball, ball's outline, shadow, ghost
    EXPECT_EQ(st2.drawCalls, 6);
    EXPECT_EQ(st2.renderersCulled, 1);
    EXPECT_EQ(st2.shadowsDrawn, 1);
}

TEST_F(WindowTest, AnOpaqueBackgroundColourIsTheScreensClearAndNoGradientIsDrawn) {
    GameObject* eye = GameObject::Create("Camera");
    eye->transform().SetPosition({0, 12, -12});
    eye->transform().LookAt({0, 0, 0});
    auto* cam = eye->AddComponent<Camera>();
    CreatePrimitive(PrimitiveType::Box, "Box", nullptr, Color::Hex(0x336699));
    const Vec2 corner(3, 3);
    const Color gradientCorner = At(Frame(), corner);
    EXPECT_EQ(Engine::GetService<Renderer>().lastFrameStats().drawCalls, 2) << "the gradient and the box";

    cam->backgroundColor = Color(0.8f, 0.2f, 0.6f, 1);
    Picture img = Frame();
    const Color flat = At(img, corner);
    EXPECT_NEAR(flat.r, 0.8f, 0.01f) << Describe(flat);
    EXPECT_NEAR(flat.g, 0.2f, 0.01f) << Describe(flat);
    EXPECT_NEAR(flat.b, 0.6f, 0.01f) << Describe(flat);
    EXPECT_TRUE(IsBlue(At(img, Project({0, 0.5f, 0})))) << "the scene is still drawn over it";
    EXPECT_EQ(Engine::GetService<Renderer>().lastFrameStats().drawCalls, 1) << "the box alone";

    // A see-through colour (what a stage's picture clears to) leaves the screen its gradient.
    cam->backgroundColor = Color(0.8f, 0.2f, 0.6f, 0.5f);
    const Color back = At(Frame(), corner);
    EXPECT_NEAR(back.r, gradientCorner.r, 0.01f) << Describe(back);
    EXPECT_NEAR(back.b, gradientCorner.b, 0.01f) << Describe(back);
}

TEST_F(WindowTest, TheOverlayDrawsOverTheSceneInSubmittedOrder) {
    demo::Build();
    Renderer2D& r2d = Engine::GetService<Renderer>().overlay();
    // A 2 × 2 picture, rows from the top: red, green / blue, white.
    const std::uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const TextureId tex = r2d.CreateTexture(2, 2, px, TextureFilter::Nearest);
    ASSERT_NE(tex, 0u);

    // The UI's place in the frame: a service ordered after the renderer submits in its OnRender.
    struct UiPass final : Service {
        TextureId tex = 0;
        int Order() const override { return 1000; }
        void OnRender() override {
            Renderer2D& o = Engine::GetService<Renderer>().overlay();
            o.Begin();
            o.DrawQuad({100, 100, 100, 100}, Color::Hex(0xFF0000));
            o.DrawQuad({150, 150, 100, 100}, Color::Hex(0x00FF00));  // later: on top
            o.DrawTexturedQuad(tex, {300, 300, 100, 100}, {}, Color::White());
            o.SetClip({0, 500, 540, 50});
            o.DrawQuad({0, 450, 540, 150}, Color(0, 0, 0, 0.5f));
            o.End();
        }
    };
    Engine::GetService<UiPass>().tex = tex;
    const Picture img = Frame();
    EXPECT_EQ(img.AtScreen(120, 120), Color::Red());
    EXPECT_EQ(img.AtScreen(175, 175), Color(0, 1, 0, 1));
    // Texture orientation: its first row is at the top of the quad.
    EXPECT_EQ(img.AtScreen(325, 375), Color::Red());
    EXPECT_EQ(img.AtScreen(375, 375), Color(0, 1, 0, 1));
    EXPECT_EQ(img.AtScreen(325, 325), Color(0, 0, 1, 1));
    EXPECT_EQ(img.AtScreen(375, 325), Color::White());
    // The clip: half-black inside the band, untouched outside.
    const Color inside = img.AtScreen(20, 520);
    const Color outside = img.AtScreen(20, 470);
    EXPECT_LT(inside.r + inside.g + inside.b, outside.r + outside.g + outside.b - 0.5f);
    EXPECT_EQ(Engine::GetService<Renderer>().lastFrameStats().overlayQuads, 4);
}

TEST_F(WindowTest, TheOverdrawViewCountsTheFragmentsEachPixelTook) {
    GameObject* eye = GameObject::Create("Camera");
    eye->transform().SetPosition({0, 10, -10});
    eye->transform().LookAt({0, 0, 0});
    eye->AddComponent<Camera>()->backgroundColor = Color(0.2f, 0.4f, 0.6f, 1);
    GameObject* floor = CreatePrimitive(PrimitiveType::Plane, "Floor");
    floor->transform().SetLocalScale({8, 1, 8});
    CreatePrimitive(PrimitiveType::Box, "Box")->transform().SetPosition({-2, 0.5f, 0});
    GameObject* glass = CreatePrimitive(PrimitiveType::Sphere, "Glass", nullptr, Color(1, 1, 1, 0.5f));
    glass->transform().SetPosition({2, 0.5f, 0});
    struct UiPass final : Service {
        int Order() const override { return 1000; }
        void OnRender() override {
            Renderer2D& o = Engine::GetService<Renderer>().overlay();
            o.Begin();
            o.DrawQuad({0, 0, 40, 40}, Color(0, 0, 0, 0.3f));
            o.End();
        }
    };
    Engine::GetService<UiPass>();
    Renderer& renderer = Engine::GetService<Renderer>();
    renderer.ShowOverdraw(true);
    const Picture counts = Frame();
    auto countAt = [&](const Vec2& p) {
        return OverdrawAt(counts, static_cast<int>(p.x), counts.height - 1 - static_cast<int>(p.y));
    };
    EXPECT_EQ(countAt(Project({-2, 1.0f, 0})), 1) << "the box's top: the floor under it fails the depth test";
    EXPECT_EQ(countAt(Project({0, 0, 2})), 1) << "the bare floor";
    EXPECT_EQ(countAt(Project({2, 0.5f, 0})), 2) << "the see-through ball over the floor";
    EXPECT_EQ(countAt({20, 20}), 1) << "the overlay's quad where nothing else was drawn";
    EXPECT_EQ(countAt({520, 20}), 0) << "the clear";
    const OverdrawCount c = CountOverdraw(counts);
    EXPECT_EQ(c.most, 2);
    EXPECT_GT(c.perPixel, 0.05);
    EXPECT_LT(c.perPixel, 1.0);

    renderer.ShowOverdraw(false);
    const Color back = At(Frame(), {520, 20});
    EXPECT_NEAR(back.b, 0.6f, 0.01f) << "the scene again: " << Describe(back);
}

TEST_F(WindowTest, OfTwoLargeSurfacesTheNearerIsDrawnFirstWhicheverMeshCameFirst) {
    GameObject* eye = GameObject::Create("Camera");
    eye->transform().SetPosition({0, 10, -10});
    eye->transform().LookAt({0, 0, 0});
    eye->AddComponent<Camera>()->backgroundColor = Color(0.2f, 0.4f, 0.6f, 1);
    Renderer& renderer = Engine::GetService<Renderer>();
    renderer.ShowOverdraw(true);
    // Two squares of one size a unit apart, the upper hiding the lower, each with a mesh of its own; the two
    // meshes swap squares between the rounds, so whichever way the meshes sort, one round has the lower one's
    // mesh first.
    const std::shared_ptr<Mesh> meshes[2] = {std::make_shared<Mesh>(*PrimitiveMesh(PrimitiveType::Plane)),
                                             std::make_shared<Mesh>(*PrimitiveMesh(PrimitiveType::Plane))};
    for (const bool upperFirst : {true, false}) {
        GameObject* squares[2];
        for (int i = 0; i < 2; ++i) {
            const bool upper = (i == 0) == upperFirst;
            squares[i] = GameObject::Create(upper ? "Upper" : "Lower");
            squares[i]->AddComponent<MeshFilter>(meshes[i]);
            squares[i]->AddComponent<MeshRenderer>();
            squares[i]->transform().SetPosition({0, upper ? 1.0f : 0.0f, 0});
            squares[i]->transform().SetLocalScale({4.4f, 1, 4.4f});
        }
        const Picture counts = Frame();
        const Vec2 middle = Project({0, 1, 0});
        EXPECT_EQ(OverdrawAt(counts, static_cast<int>(middle.x), counts.height - 1 - static_cast<int>(middle.y)), 1)
            << (upperFirst ? "upper" : "lower") << " square on the first mesh: the lower one's pixels are shaded "
            << "under the upper one";
        for (GameObject* o : squares) {
            DestroyImmediate(o);
        }
    }
}

TEST_F(WindowTest, MouseKeysFocusAndQuitReachTheEngine) {
    struct Listener final : Component {
        int focusLost = 0, paused = 0, resumed = 0;
        void OnApplicationFocus(bool f) override { focusLost += f ? 0 : 1; }
        void OnApplicationPause(bool p) override { (p ? paused : resumed) += 1; }
    };
    auto* l = GameObject::Create("Listener")->AddComponent<Listener>();
    const Uint32 id = SDL_GetWindowID(SDL_GL_GetCurrentWindow());

    // A click within one frame: the frame sees it begin, the next one sees it end.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 200;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.windowID = id;
    k.key.keysym.scancode = SDL_SCANCODE_W;
    SDL_PushEvent(&k);
    ASSERT_TRUE(window_.PumpEvents());
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 100.0f);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 960.0f - 200.0f) << "origin at the bottom-left";
    EXPECT_TRUE(Input::GetKeyDown(Key::W));
    window_.PumpEvents();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetKey(Key::W));
    EXPECT_FALSE(Input::GetKeyDown(Key::W));
    window_.PumpEvents();
    EXPECT_EQ(Input::touchCount(), 0);

    // Losing focus lets go of held keys (their release would go to another window) and tells the game.
    SDL_Event w{};
    w.type = SDL_WINDOWEVENT;
    w.window.windowID = id;
    w.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&w);
    w.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&w);
    SDL_PushEvent(&w);  // a repeated minimise pauses once
    window_.PumpEvents();
    EXPECT_FALSE(Input::GetKey(Key::W));
    EXPECT_EQ(l->focusLost, 1);
    EXPECT_EQ(l->paused, 1);
    EXPECT_TRUE(window_.minimised());
    w.window.event = SDL_WINDOWEVENT_RESTORED;
    SDL_PushEvent(&w);
    SDL_Event bg{};
    bg.type = SDL_APP_WILLENTERBACKGROUND;  // a phone sending the app away
    SDL_PushEvent(&bg);
    bg.type = SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&bg);
    window_.PumpEvents();
    EXPECT_FALSE(window_.minimised());
    EXPECT_EQ(l->paused, 2);
    EXPECT_EQ(l->resumed, 2);

    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    EXPECT_FALSE(window_.PumpEvents());
    EXPECT_TRUE(window_.quitRequested());
}

TEST_F(OffscreenWindowTest, ANewWindowSizeReachesTheScreenAndTheFrame) {
    demo::Build();
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 600, 800);
    window_.PumpEvents();
    EXPECT_EQ(Screen::width(), 600);
    EXPECT_EQ(Screen::height(), 800);
    const Picture img = Frame();
    EXPECT_EQ(img.width, 600);
    EXPECT_EQ(img.height, 800);
    // The projection follows the new shape: the primitives are still where the camera puts them.
    const Color box = At(img, Project({2.5f, 1.0f, 1.0f}));
    EXPECT_TRUE(IsRed(box)) << Describe(box);
}

TEST_F(WindowTest, TouchesGetTheirOwnFingersAfterTheMouse) {
    const Uint32 id = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.windowID = id;
    f.tfinger.fingerId = 9001;
    f.tfinger.x = 0.25f;
    f.tfinger.y = 0.75f;
    SDL_PushEvent(&f);
    window_.PumpEvents();
    f.type = SDL_FINGERMOTION;
    f.tfinger.x = 0.5f;
    SDL_PushEvent(&f);
    window_.PumpEvents();
    ASSERT_EQ(Input::touchCount(), 1);
    const Touch& t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 1);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(t.position.x, 270.0f);
    EXPECT_FLOAT_EQ(t.position.y, 240.0f);
}

// SDL's fingers as the game's: each keeps the slot it landed with until it lifts, whichever lifts first; a
// third gets a slot of its own; one lifted past the window's edge ends there (positions are not clamped)
// and frees its slot for the next finger.
TEST_F(WindowTest, FingersKeepTheirOwnTouchesWhicheverLiftsFirst) {
    const Uint32 id = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    const auto finger = [&](Uint32 type, SDL_FingerID which, float x, float y) {
        SDL_Event f{};
        f.type = type;
        f.tfinger.windowID = id;
        f.tfinger.fingerId = which;
        f.tfinger.x = x;
        f.tfinger.y = y;
        SDL_PushEvent(&f);
    };
    const auto phaseOf = [](int slot) {
        for (const Touch& t : Input::touches()) {
            if (t.fingerId == slot) {
                return static_cast<int>(t.phase);
            }
        }
        return -1;
    };
    for (const bool firstLiftsFirst : {true, false}) {
        SCOPED_TRACE(firstLiftsFirst ? "the first finger lifts first" : "the second finger lifts first");
        finger(SDL_FINGERDOWN, 501, 0.3f, 0.8f);
        window_.PumpEvents();
        finger(SDL_FINGERDOWN, 502, 0.9f, 0.05f);
        window_.PumpEvents();
        EXPECT_EQ(phaseOf(1), static_cast<int>(TouchPhase::Stationary)) << "still down where it landed";
        EXPECT_EQ(phaseOf(2), static_cast<int>(TouchPhase::Began));
        finger(SDL_FINGERUP, firstLiftsFirst ? 501 : 502, firstLiftsFirst ? 0.3f : 0.9f, firstLiftsFirst ? 0.8f : 0.05f);
        finger(SDL_FINGERMOTION, firstLiftsFirst ? 502 : 501, 0.5f, 0.5f);
        window_.PumpEvents();
        const int lifted = firstLiftsFirst ? 1 : 2, held = firstLiftsFirst ? 2 : 1;
        EXPECT_EQ(phaseOf(lifted), static_cast<int>(TouchPhase::Ended));
        EXPECT_EQ(phaseOf(held), static_cast<int>(TouchPhase::Moved));
        // A third finger while one is still down takes the freed slot, not the held one's.
        finger(SDL_FINGERDOWN, 503, 0.1f, 0.1f);
        window_.PumpEvents();
        EXPECT_EQ(phaseOf(lifted), static_cast<int>(TouchPhase::Began));
        EXPECT_EQ(phaseOf(held), static_cast<int>(TouchPhase::Stationary));
        // The held finger slides off the window's right edge and lifts there.
        finger(SDL_FINGERMOTION, firstLiftsFirst ? 502 : 501, 1.2f, 0.5f);
        finger(SDL_FINGERUP, firstLiftsFirst ? 502 : 501, 1.2f, 0.5f);
        finger(SDL_FINGERUP, 503, 0.1f, 0.1f);
        window_.PumpEvents();
        EXPECT_EQ(phaseOf(held), static_cast<int>(TouchPhase::Ended));
        for (const Touch& t : Input::touches()) {
            if (t.fingerId == held) {
                EXPECT_GT(t.position.x, static_cast<float>(Screen::width())) << "where it lifted, off the window";
            }
        }
        window_.PumpEvents();
        EXPECT_EQ(Input::touchCount(), 0) << "every finger lifted";
    }
    // Four fingers at once: each its own.
    for (SDL_FingerID f = 601; f <= 604; ++f) {
        finger(SDL_FINGERDOWN, f, 0.2f * static_cast<float>(f - 600), 0.5f);
    }
    window_.PumpEvents();
    EXPECT_EQ(Input::touchCount(), 4);
    for (SDL_FingerID f = 601; f <= 604; ++f) {
        finger(SDL_FINGERUP, f, 0.2f * static_cast<float>(f - 600), 0.5f);
    }
    window_.PumpEvents();
    window_.PumpEvents();
    EXPECT_EQ(Input::touchCount(), 0);
}

// A pick-up behind a wall shows through it in diagonal stripes, so it never reads as one lying in front of the
// wall: across the stripes its colour comes and goes, where the same pick-up in plain view is one even colour.
TEST_F(WindowTest, WhatAWallHidesShowsThroughItInStripes) {
    GameObject* eye = GameObject::Create("Camera");
    eye->transform().SetPosition({0, 8, -6});
    eye->transform().LookAt({0, 0, 0});
    eye->AddComponent<Camera>();
    GameObject* wall = CreatePrimitive(PrimitiveType::Box, "Wall", nullptr, Color::Hex(0x3050A0));
    wall->transform().SetPosition({0, 3.5f, -2.5f});
    wall->transform().SetLocalScale({4, 2, 0.5f});
    const auto pickUp = [](const char* name, const Vec3& at) {
        GameObject* o = CreatePrimitive(PrimitiveType::Box, name, nullptr, Color::Hex(0xFF2020));
        o->transform().SetPosition(at);
        Material& m = o->GetComponent<MeshRenderer>()->material();
        m.unlit = true;
        m.seeThrough = 0.75f;
        return o;
    };
    pickUp("Hidden", {0, 0.5f, 0});
    pickUp("InView", {-5, 0.5f, 0});
    wall->GetComponent<MeshRenderer>()->material().unlit = true;
    const Picture img = Frame();
    const auto spread = [&](const Vec3& world) {
        const Vec2 c = Project(world);
        float lo = 1, hi = 0;
        for (int dx = -6; dx <= 6; ++dx) {
            const float r = At(img, c + Vec2(static_cast<float>(dx), 0)).r;
            lo = std::min(lo, r);
            hi = std::max(hi, r);
        }
        return hi - lo;
    };
    const Color hidden = At(img, Project({0, 0.5f, 0}));
    EXPECT_GT(hidden.r, hidden.b) << "the hidden one's own red shows over the wall: " << Describe(hidden);
    EXPECT_GT(spread({0, 0.5f, 0}), 0.15f) << "striped where the wall hides it";
    EXPECT_LT(spread({-5, 0.5f, 0}), 0.03f) << "even where nothing hides it";
}

TEST_F(WindowTest, ACameraDrawsAStageIntoAPictureTheOverlayShowsTheRightWayUp) {
    // The world: a blue floor under the screen's camera. The stage, far below and on a layer of its own: a
    // red box above a green one, seen only by the stage's camera.
    constexpr int kStage = 15;
    GameObject* eye = GameObject::Create("Camera");
    eye->transform().SetPosition({0, 8, -6});
    eye->transform().LookAt({0, 0, 0});
    eye->AddComponent<Camera>()->cullingMask = ~(1u << kStage);
    CreatePrimitive(PrimitiveType::Plane, "Floor", nullptr, Color::Hex(0x2040FF))
        ->transform()
        .SetLocalScale({20, 1, 20});
    GameObject* top = CreatePrimitive(PrimitiveType::Box, "Top", nullptr, Color::Hex(0xFF0000));
    top->transform().SetPosition({0, -99, 0});
    GameObject* bottom = CreatePrimitive(PrimitiveType::Box, "Bottom", nullptr, Color::Hex(0x00FF00));
    bottom->transform().SetPosition({0, -101, 0});
    top->SetLayer(kStage);
    bottom->SetLayer(kStage);
    for (GameObject* o : {top, bottom}) {
        o->GetComponent<MeshRenderer>()->material().unlit = true;
    }
    GameObject* stageEye = GameObject::Create("StageCamera");
    stageEye->transform().SetPosition({0, -100, -6});
    stageEye->transform().LookAt({0, -100, 0});
    auto* stage = stageEye->AddComponent<Camera>();
    stage->cullingMask = 1u << kStage;
    stage->targetTexture = RenderTexture::Create(128, 128);
    ASSERT_NE(stage->targetTexture, nullptr);
    EXPECT_GE(stage->targetTexture->samples(), 1);

    struct UiPass final : Service {
        TextureId tex = 0;
        int Order() const override { return 1000; }
        void OnRender() override {
            Renderer2D& o = Engine::GetService<Renderer>().overlay();
            o.Begin();
            o.DrawTexturedQuad(tex, {100, 300, 256, 256}, {}, Color::White());
            o.End();
        }
    };
    Engine::GetService<UiPass>().tex = stage->targetTexture->texture();
    const Picture img = Frame();
    const Color above = img.AtScreen(228, 428 + 45);
    const Color below = img.AtScreen(228, 428 - 45);
    const Color corner = img.AtScreen(110, 310);
    EXPECT_TRUE(IsRed(above)) << Describe(above);
    EXPECT_TRUE(IsGreen(below)) << Describe(below);
    EXPECT_TRUE(IsBlue(corner)) << "the picture is clear where the stage is empty: " << Describe(corner);
    EXPECT_FALSE(IsRed(img.AtScreen(450, 800))) << "the world's camera does not see the stage";
    EXPECT_EQ(stage->targetTexture->framesDrawn(), 1);
}

// A picture asks for four samples a pixel and gets what the window has, so a window opened without
// multisampling draws none into its pictures either.
TEST_F(WindowTest, APictureHasNoMoreSamplesThanTheWindow) {
    for (const int asked : {0, 4}) {
        SCOPED_TRACE("window asked for " + std::to_string(asked));
        Engine::GetService<Renderer>().ShutdownGraphics();
        window_.Close();
        Engine::Reset();
        WindowOptions o;
        o.videoDriver = driver_;
        o.msaaSamples = asked;
        ASSERT_TRUE(window_.Open(o));
        ASSERT_TRUE(Engine::GetService<Renderer>().InitGraphics());
        const auto picture = RenderTexture::Create(64, 64, 4);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->samples(), std::max(window_.msaaSamples(), 1));
        if (asked == 0) {
            EXPECT_EQ(picture->samples(), 1);
        }
    }
}

// Under a pixel limit the scene is drawn smaller, in the same shape, and scaled onto the whole window; the
// overlay still lands on the window's own pixels, so a one-pixel line stays one pixel wide and sharp.
TEST_F(WindowTest, UnderAScenePixelLimitTheSceneIsScaledAndTheOverlayKeepsTheWindowsPixels) {
    demo::Build();
    auto& r = Engine::GetService<Renderer>();
    r.SetScenePixelLimit(540 * 960 / 4);
    struct UiPass final : Service {
        int Order() const override { return 1000; }
        void OnRender() override {
            Renderer2D& o = Engine::GetService<Renderer>().overlay();
            o.Begin();
            o.DrawQuad({101, 40, 1, 100}, Color::Hex(0xFF00FF));
            o.SetClip({301, 40, 1, 100});
            o.DrawQuad({290, 40, 30, 100}, Color::Hex(0x00FFFF));
            o.End();
        }
    };
    Engine::GetService<UiPass>();
    Frame();
    const Picture img = Frame();
    ExpectSceneLooksRight(img);
    const Color magenta = Color::Hex(0xFF00FF);
    EXPECT_EQ(img.AtScreen(101, 90), magenta);
    EXPECT_NE(img.AtScreen(100, 90), magenta) << "the line is one window pixel wide";
    EXPECT_NE(img.AtScreen(102, 90), magenta);
    const Color cyan = Color::Hex(0x00FFFF);
    EXPECT_EQ(img.AtScreen(301, 90), cyan) << "a clip of one pixel";
    EXPECT_NE(img.AtScreen(300, 90), cyan);
    EXPECT_NE(img.AtScreen(302, 90), cyan);
    r.SetScenePixelLimit(0);
}

// A picture the game draws smaller than the window (Screen::SetResolution, as the screen manager caps a
// large phone's) has its overlay in the picture's pixels drawn over the window's: a quad of the picture's
// left half covers the window's left half.
TEST_F(WindowTest, AScaledPictureHasItsOverlayDrawnOverTheWholeWindow) {
    demo::Build();
    Screen::SetResolution(270, 480);
    struct UiPass final : Service {
        int Order() const override { return 1000; }
        void OnRender() override {
            Renderer2D& o = Engine::GetService<Renderer>().overlay();
            o.Begin();
            o.DrawQuad({0, 0, 135, 480}, Color::Hex(0x00FF00));
            o.End();
        }
    };
    Engine::GetService<UiPass>();
    Frame();
    Picture img;
    window_.PumpEvents();
    Engine::Step(kDt);
    ASSERT_TRUE(Engine::GetService<Renderer>().ReadFrame(img));
    window_.SwapBuffers();
    ASSERT_EQ(img.width, 540) << "the window's pixels";
    ASSERT_EQ(img.height, 960);
    EXPECT_EQ(img.AtScreen(268, 900), Color(0, 1, 0, 1));
    EXPECT_NE(img.AtScreen(272, 900), Color(0, 1, 0, 1));
    Screen::SetResolution(0, 0);
}
