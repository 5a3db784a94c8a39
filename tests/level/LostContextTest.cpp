// A level's meshes after the GL context is lost. A stand-in device with no GL keeps what it was given in
// the slot table the GL device keeps; after the loss it holds nothing, and drawing again brings every mesh
// back from the mesh's own arrays, with the map itself no longer around.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/MeshSlots.h"
#include "engine/runtime/Resources.h"
#include "game/content/maps/MapLoader.h"
#include "game/level/LevelMeshes.h"

namespace {

using engine::Color;
using engine::Mesh;
using engine::Vec3;
using game::content::MapLoader;

// What an upload copies to the GPU.
struct Held {
    std::vector<Vec3> positions, normals;
    std::vector<Color> colors;
    std::vector<int> indices;
    bool operator==(const Held&) const = default;
};

Held Arrays(const Mesh& m) {
    return {m.vertices(), m.normals(), m.colors(), m.triangles()};
}

class NullDevice {
  public:
    // Uploads the mesh when it is new here or changed, as the GL device does before a draw.
    void Draw(const Mesh& m) {
        bool made = false;
        const std::uint32_t i = slots_.Acquire(m, made);
        held_.resize(slots_.size());
        if (slots_.Stale(i, m)) {
            held_[i] = Arrays(m);
            slots_.Filled(i, m);
            ++uploads;
        }
    }
    // What the GPU holds for the mesh, or nullptr.
    const Held* HeldFor(const Mesh& m) const {
        const int i = slots_.Find(m);
        return i < 0 ? nullptr : &held_[static_cast<std::size_t>(i)];
    }
    void LoseContext() {
        slots_.Abandon();
        held_.clear();
    }
    int live() const { return slots_.liveCount(); }

    int uploads = 0;
    int frees = 0;

  private:
    static void Free(void* self, std::uint32_t index) {
        auto& d = *static_cast<NullDevice*>(self);
        d.held_[index] = {};
        ++d.frees;
    }
    engine::MeshSlots slots_{&NullDevice::Free, this};
    std::vector<Held> held_;
};

class LostContextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Resources::SetAssetRoot(LURKABOUT_TEST_ASSETS);
        MapLoader::ClearCache();
    }
    void TearDown() override { MapLoader::ClearCache(); }
};

}  // namespace

TEST_F(LostContextTest, EveryMeshOfTheBusiestLevelComesBackWithTheSameArraysFromTheMeshAlone) {
    std::vector<std::shared_ptr<Mesh>> meshes;
    {
        const auto map = MapLoader::LoadLevel(MapLoader::kLevelCount);
        ASSERT_TRUE(map) << map.error;
        const auto& g = map.map->geometry;
        for (const auto* part : {&g.floorMesh, &g.raisedMesh, &g.wallMesh, &g.waterMesh, &g.lavaMesh, &g.dangerMesh}) {
            if (part->mesh) {
                meshes.push_back(part->mesh);
            }
        }
    }
    ASSERT_GE(meshes.size(), 2u);
    meshes.push_back(game::LevelMeshes::Key());
    meshes.push_back(game::LevelMeshes::Coin(5));
    meshes.push_back(game::LevelMeshes::Door());
    // Only the meshes are left: the map and its cached copy are gone.
    MapLoader::ClearCache();

    NullDevice gpu;
    std::vector<Held> before;
    for (const auto& m : meshes) {
        gpu.Draw(*m);
        ASSERT_NE(gpu.HeldFor(*m), nullptr);
        before.push_back(*gpu.HeldFor(*m));
        EXPECT_GT(before.back().indices.size(), 0u);
        EXPECT_EQ(before.back().positions.size(), before.back().normals.size());
        EXPECT_EQ(before.back().positions.size(), before.back().colors.size());
    }
    const int firstUploads = gpu.uploads;
    EXPECT_EQ(firstUploads, static_cast<int>(meshes.size()));
    for (const auto& m : meshes) {
        gpu.Draw(*m);
    }
    EXPECT_EQ(gpu.uploads, firstUploads) << "an unchanged mesh is not uploaded again";

    gpu.LoseContext();
    for (const auto& m : meshes) {
        EXPECT_EQ(gpu.HeldFor(*m), nullptr) << "a slot of the lost context reads as not uploaded";
    }
    for (const auto& m : meshes) {
        gpu.Draw(*m);
    }
    EXPECT_EQ(gpu.uploads, 2 * firstUploads);
    EXPECT_EQ(gpu.live(), static_cast<int>(meshes.size()));
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        const Held* now = gpu.HeldFor(*meshes[i]);
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->positions.size(), before[i].positions.size()) << meshes[i]->name;
        EXPECT_EQ(now->indices.size(), before[i].indices.size()) << meshes[i]->name;
        EXPECT_TRUE(*now == before[i]) << meshes[i]->name << ": the same bytes come back";
    }
}

TEST_F(LostContextTest, MeshesThatDieOrChangeAcrossTheLossFreeOnlyWhatTheNewContextHolds) {
    auto make = [](float x) {
        auto m = std::make_shared<Mesh>("piece");
        m->SetVertices(std::vector<Vec3>{{x, 0, 0}, {x, 0, 1}, {x + 1, 0, 0}});
        m->SetTriangles(std::vector<int>{0, 1, 2});
        return m;
    };
    NullDevice gpu;
    auto gone = make(0), changed = make(1), kept = make(2);
    for (const auto& m : {gone, changed, kept}) {
        gpu.Draw(*m);
    }
    gpu.LoseContext();
    gone.reset();
    EXPECT_EQ(gpu.frees, 0) << "its buffers went with the lost context";
    changed->SetVertices(std::vector<Vec3>{{5, 0, 0}, {5, 0, 1}, {6, 0, 0}});
    gpu.Draw(*changed);
    gpu.Draw(*kept);
    EXPECT_EQ(gpu.HeldFor(*changed)->positions[0], Vec3(5, 0, 0)) << "the arrays as they are now";
    EXPECT_EQ(gpu.HeldFor(*kept)->positions[0], Vec3(2, 0, 0));
    EXPECT_EQ(gpu.live(), 2);
    kept.reset();
    EXPECT_EQ(gpu.frees, 1) << "a mesh uploaded to the new context frees its slot there";
    EXPECT_EQ(gpu.live(), 1);
}
