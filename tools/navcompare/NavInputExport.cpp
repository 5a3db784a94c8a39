// Writes what each level's navigation surface bakes (its sources, placed as the game places them) to one
// text file per level, floats in hexadecimal so they read back bit for bit. navcompare bakes these files
// with either navigation backend. Usage: navinput_export ASSETS OUTDIR
#include <cstdio>
#include <string>

#include "engine/nav/NavMeshSurface.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Resources.h"
#include "game/content/LevelContent.h"
#include "game/content/maps/MapLoader.h"
#include "game/level/LevelLinks.h"
#include "game/level/SimplePool.h"

namespace {

// Each value gets a leading space, so a call can follow the tag, the counts or another call on the
// same line. Widening a float to double is exact, so %a loses no bits.
void Floats(std::FILE* f, const float* v, int n) {
    for (int i = 0; i < n; ++i) {
        std::fprintf(f, " %a", static_cast<double>(v[i]));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ASSETS OUTDIR\n", argv[0]);
        return 2;
    }
    using game::content::MapLoader;
    for (int level = 1; level <= MapLoader::kLevelCount; ++level) {
        // Levels are built one after another in a single process, so the engine, pool, links and
        // map cache are emptied before each. The asset root and level content are then set again,
        // ahead of BuildLevel.
        engine::Engine::Reset();
        game::SimplePool::Release();
        game::LevelLinks::Clear();
        MapLoader::ClearCache();
        engine::Resources::SetAssetRoot(argv[1]);
        game::content::RegisterLevelContent();
        engine::GameObject* root = engine::GameObject::Create("Navcompare");
        if (!MapLoader::BuildLevel(*root, level)) {
            std::fprintf(stderr, "level %d did not build\n", level);
            return 1;
        }
        const auto* surface = root->GetComponentInChildren<engine::NavMeshSurface>();
        if (surface == nullptr) {
            std::fprintf(stderr, "level %d has no navigation surface\n", level);
            return 1;
        }
        engine::NavBakeInput input;
        surface->CollectSources(input);
        const std::string path = std::string(argv[2]) + "/Map" + std::to_string(level) + ".navin";
        // Replaces an older file of that name; OUTDIR must already exist, since fopen makes no
        // folders.
        std::FILE* f = std::fopen(path.c_str(), "w");
        if (f == nullptr) {
            std::perror(path.c_str());
            return 1;
        }
        for (const auto& b : input.boxes()) {
            // After kind and area come 22 floats: 16 of the matrix, 3 of the centre, 3 of the half
            // size.
            std::fprintf(f, "box %d %d", static_cast<int>(b.kind), b.area);
            Floats(f, &b.localToWorld[0][0], 16);
            Floats(f, &b.center.x, 3);
            Floats(f, &b.halfSize.x, 3);
            std::fprintf(f, "\n");
        }
        for (const auto& m : input.meshes()) {
            std::fprintf(f, "mesh %d %d %d", static_cast<int>(m.kind), m.area, m.triangleCount);
            // Ranges count triangles, while the index list holds three entries for each:
            // firstTriangle 2 with triangleCount 4 walks entries 6 to 17, giving 12 corners.
            for (int t = m.firstTriangle * 3; t < (m.firstTriangle + m.triangleCount) * 3; ++t) {
                // Vertices are flat floats, so index 5 starts at float 15. Shared corners are
                // written out again, which spares the file an index table.
                Floats(f, &input.vertices()[static_cast<std::size_t>(input.triangles()[t]) * 3], 3);
            }
            std::fprintf(f, "\n");
        }
        std::fclose(f);
    }
    engine::Engine::Reset();
    return 0;
}
