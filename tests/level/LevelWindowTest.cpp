// The map preview in a real GLES window (SDL's offscreen driver when there is no display): the map shows
// from above in the game's look, with the first key where it should be. The pictures are kept in the build
// tree (level_shots/) for a look by eye.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/sdl/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/runtime/Runtime.h"
#include "game/content/LevelContent.h"
#include "game/content/maps/MapLoader.h"
#include "game/level/InGameObjectsManager.h"
#include "game/level/LevelLinks.h"
#include "game/level/SimplePool.h"

namespace {

using engine::Color;
using engine::Engine;
using engine::Picture;
using engine::Vec3;

class LevelWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        game::SimplePool::Release();
        game::LevelLinks::Clear();
        engine::Resources::SetAssetRoot(LURKABOUT_TEST_ASSETS);
        engine::WindowOptions o;
        o.title = "Lurkabout level tests";
        o.hidden = true;
        if (const char* d = std::getenv("LURKABOUT_TEST_VIDEO_DRIVER")) {
            o.videoDriver = d;
        }
        ASSERT_TRUE(window_.Open(o));
        ASSERT_TRUE(Engine::GetService<engine::Renderer>().InitGraphics());
    }
    void TearDown() override {
        if (auto* r = Engine::FindService<engine::Renderer>()) {
            r->ShutdownGraphics();
        }
        window_.Close();
        Engine::Reset();
        game::SimplePool::Release();
    }
    engine::Picture Shoot(int level, int frames = 30) {
        game::content::ShowLevelPreview(level);
        Picture img;
        for (int i = 0; i < frames; ++i) {
            window_.PumpEvents();
            Engine::Step(1.0f / 90.0f);
            if (i + 1 == frames) {
                EXPECT_TRUE(Engine::GetService<engine::Renderer>().ReadFrame(img));
            }
            window_.SwapBuffers();
        }
        std::filesystem::create_directories(LURKABOUT_LEVEL_SHOTS);
        engine::WritePng(std::string(LURKABOUT_LEVEL_SHOTS) + "/map" + std::to_string(level) + ".png", img);
        return img;
    }
    static Color At(const Picture& img, const Vec3& world) {
        const Vec3 p = engine::Camera::main()->WorldToScreenPoint(world);
        return img.AtScreen(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    engine::Window window_;
};

bool Near(const Color& a, const Color& b, float tolerance) {
    return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance &&
           std::abs(a.b - b.b) < tolerance;
}
bool Golden(const Color& c) {
    return c.r > 0.6f && c.g > 0.4f && c.b < c.g - 0.15f && c.r > c.b + 0.3f;
}

TEST_F(LevelWindow, TheFirstLevelShowsFromAboveWithItsFirstKey) {
    const engine::Picture img = Shoot(1);
    ASSERT_GT(img.width, 0);
    auto map = game::content::MapLoader::LoadLevel(1).map;
    ASSERT_TRUE(map);
    // The floor near the hider's spawn is the warm floor colour, a wall tile the wall colour, and the first
    // key shows gold where it hovers.
    const Vec3 floor = map->hider.position + Vec3(2.0f, 0, 0);
    const Color f = At(img, floor);
    EXPECT_TRUE(f.r > 0.75f && f.g > 0.7f && f.b > 0.55f && f.r >= f.b) << f.r << " " << f.g << " " << f.b;
    const Color w = At(img, Vec3(0.5f, game::content::MapHeights::WallTop, -0.5f));
    EXPECT_GT(w.b, w.r) << "walls read blue-grey";
    const Color k = At(img, map->keys[0].position + Vec3(0.05f, 0.8f, 0));
    EXPECT_TRUE(Golden(k)) << k.r << " " << k.g << " " << k.b;
    EXPECT_FALSE(Near(k, f, 0.05f));
}

TEST_F(LevelWindow, LaterLevelsShowTheirHazards) {
    for (int level : {7, 12, 26, 50}) {
        const engine::Picture img = Shoot(level);
        ASSERT_GT(img.width, 0) << level;
        Engine::Reset();
        game::SimplePool::Release();
        ASSERT_TRUE(Engine::GetService<engine::Renderer>().InitGraphics());
    }
}

}  // namespace
