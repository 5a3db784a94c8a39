// The validator of the fifty level maps: each one loads, builds and bakes; on the baked navigation mesh the
// hider can walk from its spawn to every key in order and then to the door, and to every gold pick-up; no
// seeker starts within 6 units of the hider; nothing to collect sits in a wall or on deadly ground; the
// format holds what Tiled itself does not check; seekers, sentries and guards stand on the baked mesh; and
// levels 1–4 keep to the teaching ramp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/nav/NavMeshSurface.h"
#include "engine/runtime/Runtime.h"
#include "game/content/LevelContent.h"
#include "game/content/maps/MapLoader.h"
#include "game/level/LevelLinks.h"
#include "game/level/MapController.h"
#include "game/level/SimplePool.h"
#include "game/level/MapKeys.h"
#include "tests/level/MapFixture.h"

namespace {

using engine::Vec3;
using game::content::GroundKind;
using game::content::MapData;
using game::content::MapLoader;
using game::content::MapPoint;

// A seeker must start at least this far from the hider (world units, on the ground plane).
constexpr float kMinSeekerDistance = 6.0f;
// Points keep this far from walls and deadly ground, so the capsule that reaches them touches neither.
constexpr float kClearance = 0.35f;
// How far from a point the end of a path may stop and still count as reaching it (the mesh keeps its
// erosion distance from walls and edges).
constexpr float kReach = 0.45f;
// Sight of a guard for the teaching levels: 3.5 plus the hider's radius.
constexpr float kGuardSight = 4.0f;
// How far a seeker's, sentry's or guard's point may lie from the baked mesh and still be on it: the mesh's
// heights come in cells of 0.05, and a point is on the walking surface of its tile.
constexpr float kOnSurface = 0.1f;

std::string Where(const MapPoint& p, const char* what) {
    std::ostringstream s;
    s << what << " (object " << p.id;
    if (!p.name.empty()) {
        s << " '" << p.name << "'";
    }
    s << ")";
    return s.str();
}

float Flat(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// True when a disc at the world point keeps `radius` clear of every wall and deadly tile.
bool ClearOfHazards(const MapData& m, float x, float z, float radius) {
    const float px = x, py = -z;  // tile coordinates, y down
    for (int ty = static_cast<int>(std::floor(py - radius)); ty <= static_cast<int>(std::floor(py + radius));
         ++ty) {
        for (int tx = static_cast<int>(std::floor(px - radius));
             tx <= static_cast<int>(std::floor(px + radius)); ++tx) {
            if (!m.WallAt(tx, ty) && !m.DeadlyAt(tx, ty)) {
                continue;
            }
            const float nx = std::clamp(px, static_cast<float>(tx), static_cast<float>(tx + 1));
            const float ny = std::clamp(py, static_cast<float>(ty), static_cast<float>(ty + 1));
            if ((nx - px) * (nx - px) + (ny - py) * (ny - py) < radius * radius) {
                return false;
            }
        }
    }
    return true;
}

// Format facts that the loader does not need but a designer's edit in Tiled could break.
void CheckFormat(const MapData& m, std::vector<std::string>& faults) {
    std::set<int> seen;
    int largest = 0;
    for (int id : m.objectIds) {
        if (!seen.insert(id).second) {
            faults.push_back("object id " + std::to_string(id) + " is used twice");
        }
        largest = std::max(largest, id);
    }
    if (m.nextObjectId <= largest) {
        faults.push_back("nextobjectid " + std::to_string(m.nextObjectId) + " is not above the largest id " +
                         std::to_string(largest));
    }
    const auto image = std::filesystem::path(LURKABOUT_TEST_ASSETS) / "maps" / m.tilesetImage;
    if (m.tilesetImage.empty() || !std::filesystem::is_regular_file(image)) {
        faults.push_back("tileset image '" + m.tilesetImage + "' is not next to the map");
    }
    // Every ramp run leads from the floor at its low end up to the raised floor at its high end.
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            const GroundKind k = m.GroundAt(x, y);
            int dx = 0, dy = 0;
            switch (k) {
                case GroundKind::RampN:
                    dy = -1;
                    break;
                case GroundKind::RampS:
                    dy = 1;
                    break;
                case GroundKind::RampE:
                    dx = 1;
                    break;
                case GroundKind::RampW:
                    dx = -1;
                    break;
                default:
                    continue;
            }
            if (m.Inside(x - dx, y - dy) && m.GroundAt(x - dx, y - dy) == k) {
                continue;
            }
            int n = 1;
            while (m.Inside(x + dx * n, y + dy * n) && m.GroundAt(x + dx * n, y + dy * n) == k) {
                ++n;
            }
            const bool low = m.Inside(x - dx, y - dy) && m.GroundAt(x - dx, y - dy) == GroundKind::Floor &&
                             !m.WallAt(x - dx, y - dy);
            const bool high = m.Inside(x + dx * n, y + dy * n) &&
                              m.GroundAt(x + dx * n, y + dy * n) == GroundKind::Raised &&
                              !m.WallAt(x + dx * n, y + dy * n);
            if (!low || !high) {
                faults.push_back("ramp at tile (" + std::to_string(x) + ", " + std::to_string(y) +
                                 ") does not lead from floor up to raised floor");
            }
        }
    }
}

void CheckPlacement(const MapData& m, const MapPoint& p, const char* what, std::vector<std::string>& faults) {
    const int tx = MapData::TileX(p.position.x), ty = MapData::TileY(p.position.z);
    if (m.WallAt(tx, ty)) {
        faults.push_back(Where(p, what) + " is inside a wall");
    } else if (m.DeadlyAt(tx, ty)) {
        faults.push_back(Where(p, what) + " is on deadly ground or a hole");
    } else if (!ClearOfHazards(m, p.position.x, p.position.z, kClearance)) {
        faults.push_back(Where(p, what) + " is closer than 0.35 to a wall or deadly ground");
    }
}

// Walks the baked mesh from `from` to `to`: complete, and ending where it was asked to.
bool Walkable(engine::NavMeshData& nav, const Vec3& from, const Vec3& to, engine::NavMeshPath& path) {
    if (!nav.CalculatePath(from, to, engine::kAllNavAreas, path) ||
        path.status != engine::NavPathStatus::Complete || path.corners.empty()) {
        return false;
    }
    const Vec3 end = path.corners.back();
    return Flat(end, to) <= kReach && std::fabs(end.y - to.y) < 0.6f;
}

// The teaching levels: few keys, Enemy1 guards, no deadly ground before level 4, and a way to every key and
// the door that never comes within sight of a guard (guards stand and turn on these levels, and catch on
// first sight). The walk is over tile centres, like the designer's checker, so it agrees with the maps.
void CheckTeaching(int level, const MapData& m, std::vector<std::string>& faults) {
    if (level > 4) {
        return;
    }
    const int keys = static_cast<int>(m.keys.size());
    int guards = 0, others = 0;
    for (const auto& s : m.seekers) {
        (s.kind == game::EnemyKeys::Enemy1 ? guards : others) += 1;
    }
    if (level == 1) {
        if (keys < 1 || keys > 2) {
            faults.push_back("level 1 teaches with one or two keys, has " + std::to_string(keys));
        }
        if (guards != 1 || others != 0) {
            faults.push_back("level 1 has exactly one Enemy1 and no other seeker");
        }
    } else {
        if (keys < 2 || keys > 3) {
            faults.push_back("level " + std::to_string(level) + " has two or three keys, has " +
                             std::to_string(keys));
        }
        if (guards < 1 || others > 1) {
            faults.push_back("level " + std::to_string(level) +
                             " has Enemy1 guards and at most one wandering seeker");
        }
    }
    bool deadly = false;
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            deadly = deadly || (!m.WallAt(x, y) && m.DeadlyAt(x, y));
        }
    }
    if (deadly && level < 4) {
        faults.push_back("deadly ground comes at level 4 at the earliest");
    }

    // Tiles a guard can see: within sight of a point of the tile, with no wall on the line.
    auto lineClear = [&](float ax, float ay, float bx, float by) {
        const int n = std::max(1, static_cast<int>(std::hypot(bx - ax, by - ay) / 0.05f));
        for (int i = 0; i <= n; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(n);
            if (m.WallAt(static_cast<int>(std::floor(ax + (bx - ax) * t)),
                         static_cast<int>(std::floor(ay + (by - ay) * t)))) {
                return false;
            }
        }
        return true;
    };
    auto floorLevel = [&](int x, int y) {
        return m.GroundAt(x, y) == GroundKind::Raised ? 1 : m.GroundAt(x, y) == GroundKind::Floor ? 0 : -1;
    };
    std::vector<std::uint8_t> watched(static_cast<std::size_t>(m.width * m.height), 0);
    for (const auto& s : m.seekers) {
        if (s.kind != game::EnemyKeys::Enemy1) {
            continue;
        }
        const float sx = s.point.position.x, sy = -s.point.position.z;
        const int own = floorLevel(static_cast<int>(sx), static_cast<int>(sy));
        for (int y = 0; y < m.height; ++y) {
            for (int x = 0; x < m.width; ++x) {
                const int lv = floorLevel(x, y);
                if (own >= 0 && lv >= 0 && lv != own) {
                    continue;  // a floor above or below is out of its sight
                }
                const float probes[5][2] = {
                    {0.5f, 0.5f}, {0.15f, 0.15f}, {0.85f, 0.15f}, {0.15f, 0.85f}, {0.85f, 0.85f}};
                for (const auto& pr : probes) {
                    const float px = static_cast<float>(x) + pr[0], py = static_cast<float>(y) + pr[1];
                    if (std::hypot(px - sx, py - sy) <= kGuardSight && lineClear(sx, sy, px, py)) {
                        watched[static_cast<std::size_t>(y * m.width + x)] = 1;
                        break;
                    }
                }
            }
        }
    }
    // Edge heights for moving between tiles: floor 0, raised 1, ramps along their direction only.
    auto edge = [&](int x, int y, int dx, int dy) -> float {
        const GroundKind k = m.GroundAt(x, y);
        if (k == GroundKind::Floor)
            return 0.0f;
        if (k == GroundKind::Raised)
            return 1.0f;
        int ux = 0, uy = 0;
        switch (k) {
            case GroundKind::RampN:
                uy = -1;
                break;
            case GroundKind::RampS:
                uy = 1;
                break;
            case GroundKind::RampE:
                ux = 1;
                break;
            case GroundKind::RampW:
                ux = -1;
                break;
            default:
                return -9.0f;
        }
        const engine::Vec2 h = m.rampHeights[static_cast<std::size_t>(y * m.width + x)];
        if (dx == ux && dy == uy)
            return h.y;
        if (dx == -ux && dy == -uy)
            return h.x;
        return -9.0f;
    };
    auto blocked = [&](int x, int y) {
        return !m.Inside(x, y) || m.WallAt(x, y) || m.DeadlyAt(x, y) ||
               watched[static_cast<std::size_t>(y * m.width + x)];
    };
    auto cellOf = [](const MapPoint& p) {
        return std::pair<int, int>{MapData::TileX(p.position.x), MapData::TileY(p.position.z)};
    };
    std::vector<MapPoint> targets = m.keys;
    targets.push_back(m.door.point);
    auto here = cellOf(m.hider);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        std::vector<std::uint8_t> seen(watched.size(), 0);
        std::deque<std::pair<int, int>> q{here};
        bool found = false;
        if (!blocked(here.first, here.second)) {
            seen[static_cast<std::size_t>(here.second * m.width + here.first)] = 1;
        } else {
            q.clear();
        }
        const auto goal = cellOf(targets[i]);
        while (!q.empty() && !found) {
            auto [x, y] = q.front();
            q.pop_front();
            if (std::pair<int, int>{x, y} == goal) {
                found = true;
                break;
            }
            const int d[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
            for (const auto& s : d) {
                const int nx = x + s[0], ny = y + s[1];
                if (blocked(nx, ny) || seen[static_cast<std::size_t>(ny * m.width + nx)]) {
                    continue;
                }
                const float a = edge(x, y, s[0], s[1]), b = edge(nx, ny, -s[0], -s[1]);
                if (a < -1 || b < -1 || std::fabs(a - b) > 1e-4f) {
                    continue;
                }
                seen[static_cast<std::size_t>(ny * m.width + nx)] = 1;
                q.emplace_back(nx, ny);
            }
        }
        if (!found) {
            faults.push_back("level " + std::to_string(level) + ": no way to " +
                             (i < m.keys.size() ? "key " + std::to_string(i) : std::string("the door")) +
                             " stays out of sight of the Enemy1 guards");
            return;
        }
        here = goal;
    }
}

// Seekers start, sentries stand and guards walk on the baked mesh: an agent placed off it stands still and
// says so ("not near the navigation mesh").
void CheckOnSurface(engine::NavMeshData& nav, const MapData& m, std::vector<std::string>& faults) {
    auto onSurface = [&](const Vec3& p) {
        engine::NavMeshHit hit;
        return nav.SamplePosition(p, hit, kOnSurface, engine::kAllNavAreas) && Flat(hit.position, p) <= kOnSurface;
    };
    for (const auto& s : m.seekers) {
        if (!onSurface(s.point.position)) {
            faults.push_back(Where(s.point, "seeker spawn") + " is not on the baked navigation mesh");
        }
    }
    for (const auto& s : m.sentries) {
        if (!onSurface(s.point.position)) {
            faults.push_back(Where(s.point, "sentry") + " is not on the baked navigation mesh");
        }
    }
    for (const auto& g : m.guards) {
        for (std::size_t i = 0; i < g.route.size(); ++i) {
            if (!onSurface(g.route[i])) {
                faults.push_back("guard (object " + std::to_string(g.id) + ")'s route point " + std::to_string(i) +
                                 " is not on the baked navigation mesh");
            }
        }
    }
}

class MapValidator : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        game::SimplePool::Release();
        game::LevelLinks::Clear();
        engine::Resources::SetAssetRoot(LURKABOUT_TEST_ASSETS);
        game::content::RegisterLevelContent();
    }
    void TearDown() override {
        engine::Engine::Reset();
        game::SimplePool::Release();
    }
};

// Sentries and guards: from level 20 on, out of the hider's way at the start (the seekers' 6 units), a
// sentry on open ground, a guard's route over open ground of one height.
void CheckPatrols(int level, const MapData& m, std::vector<std::string>& faults) {
    constexpr int kFirstLevel = 20;
    if (level < kFirstLevel && (!m.sentries.empty() || !m.guards.empty())) {
        faults.push_back("sentries and guards come at level 20 at the earliest");
    }
    for (const auto& s : m.sentries) {
        CheckPlacement(m, s.point, "sentry", faults);
        if (Flat(s.point.position, m.hider.position) < kMinSeekerDistance) {
            faults.push_back(Where(s.point, "sentry") + " stands within 6 units of the hider's spawn");
        }
    }
    for (const auto& g : m.guards) {
        const std::string where = "guard (object " + std::to_string(g.id) + ")";
        for (std::size_t k = 0; k + 1 < g.route.size(); ++k) {
            const Vec3 a = g.route[k], b = g.route[k + 1];
            const int steps = std::max(1, static_cast<int>(Flat(a, b) / 0.05f));
            for (int i = 0; i <= steps; ++i) {
                const Vec3 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps));
                const int tx = MapData::TileX(p.x), ty = MapData::TileY(p.z);
                const auto h = m.SurfaceHeight(p.x, p.z);
                if (m.WallAt(tx, ty) || m.DeadlyAt(tx, ty) || !h || std::fabs(*h - g.route[0].y) > 1e-4f) {
                    faults.push_back(where + "'s route leaves open ground of its height at tile (" +
                                     std::to_string(tx) + ", " + std::to_string(ty) + ")");
                    i = steps;
                    k = g.route.size();
                }
                if (Flat(p, m.hider.position) < kMinSeekerDistance) {
                    faults.push_back(where + "'s route comes within 6 units of the hider's spawn");
                    i = steps;
                    k = g.route.size();
                }
            }
        }
    }
}

TEST_P(MapValidator, TheLevelIsPlayable) {
    const int level = GetParam();
    auto loaded = MapLoader::LoadLevel(level);
    ASSERT_TRUE(loaded) << loaded.error;
    const MapData& m = *loaded.map;
    std::vector<std::string> faults;

    CheckFormat(m, faults);
    CheckPlacement(m, m.hider, "the hider's spawn", faults);
    for (std::size_t i = 0; i < m.keys.size(); ++i) {
        CheckPlacement(m, m.keys[i], ("key " + std::to_string(i)).c_str(), faults);
    }
    CheckPlacement(m, m.door.point, "the door", faults);
    for (const auto& g : m.golds) {
        CheckPlacement(m, g.point, "gold", faults);
    }
    for (const auto& s : m.seekers) {
        const float d = Flat(s.point.position, m.hider.position);
        if (d < kMinSeekerDistance) {
            faults.push_back(Where(s.point, "seeker spawn") + " is " + std::to_string(d) +
                             " units from the hider's spawn (at least 6)");
        }
    }
    CheckTeaching(level, m, faults);
    CheckPatrols(level, m, faults);

    // Build and bake the map as the game does, then walk the route on the baked mesh.
    const engine::Template* t = engine::Resources::Load(game::MapResourcePath(level));
    ASSERT_NE(t, nullptr);
    engine::GameObject* root = engine::Instantiate(*t);
    auto* map = root->GetComponent<game::MapController>();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->nav_Surface);
    ASSERT_TRUE(map->nav_Surface->BuildNavMesh()) << map->nav_Surface->lastReport().error;
    engine::NavMeshData& nav = *map->nav_Surface->data();
    CheckOnSurface(nav, m, faults);
    engine::NavMeshPath path;
    Vec3 here = m.hider.position;
    for (std::size_t i = 0; i <= m.keys.size(); ++i) {
        const bool door = i == m.keys.size();
        const MapPoint& target = door ? m.door.point : m.keys[i];
        if (!Walkable(nav, here, target.position, path)) {
            faults.push_back(Where(target, door ? "the door" : ("key " + std::to_string(i)).c_str()) +
                             " cannot be reached on the baked mesh from " +
                             (i == 0 ? std::string("the hider's spawn") : "key " + std::to_string(i - 1)));
            break;
        }
        here = target.position;
    }
    for (const auto& g : m.golds) {
        if (!Walkable(nav, m.hider.position, g.point.position, path)) {
            faults.push_back(Where(g.point, "gold") +
                             " cannot be reached on the baked mesh from the hider's spawn");
        }
    }

    std::ostringstream report;
    for (const auto& f : faults) {
        report << "\n  " << m.file << ": " << f;
    }
    EXPECT_TRUE(faults.empty()) << report.str();
}

INSTANTIATE_TEST_SUITE_P(AllFifty, MapValidator, ::testing::Range(1, MapLoader::kLevelCount + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Map" + std::to_string(info.param);
                         });

// The validator itself must catch what it claims to: a key walled in, a seeker too close, a door on lava.
TEST(MapValidatorSelfCheck, CatchesAKeyThatCannotBeReached) {
    engine::Engine::Reset();
    game::SimplePool::Release();
    engine::Resources::SetAssetRoot(LURKABOUT_TEST_ASSETS);
    game::content::RegisterLevelContent();
    auto loaded = MapLoader::LoadLevel(1);
    ASSERT_TRUE(loaded) << loaded.error;
    const MapData& m = *loaded.map;
    engine::GameObject* root = engine::Instantiate(*engine::Resources::Load(game::MapResourcePath(1)));
    auto* map = root->GetComponent<game::MapController>();
    ASSERT_TRUE(map->nav_Surface->BuildNavMesh());
    engine::NavMeshPath path;
    EXPECT_TRUE(Walkable(*map->nav_Surface->data(), m.hider.position, m.keys[0].position, path));
    // The middle of the wall along the bottom edge, and a point outside the map.
    EXPECT_FALSE(Walkable(*map->nav_Surface->data(), m.hider.position,
                          Vec3(m.width / 2.0f, 0, -(m.height - 0.5f)), path));
    EXPECT_FALSE(Walkable(*map->nav_Surface->data(), m.hider.position, Vec3(-5, 0, 5), path));
    std::vector<std::string> faults;
    MapPoint inWall = m.keys[0];
    inWall.position = Vec3(0.5f, 0, -0.5f);
    CheckPlacement(m, inWall, "key 0", faults);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("inside a wall"), std::string::npos);
    engine::Engine::Reset();
}

TEST(MapValidatorSelfCheck, CatchesASeekerSentryOrGuardOffTheBakedMesh) {
    engine::Engine::Reset();
    game::SimplePool::Release();
    engine::Resources::SetAssetRoot(LURKABOUT_TEST_ASSETS);
    game::content::RegisterLevelContent();
    // Level 50 has seekers, a sentry and a guard.
    auto loaded = MapLoader::LoadLevel(50);
    ASSERT_TRUE(loaded) << loaded.error;
    ASSERT_FALSE(loaded.map->sentries.empty());
    ASSERT_FALSE(loaded.map->guards.empty());
    engine::GameObject* root = engine::Instantiate(*engine::Resources::Load(game::MapResourcePath(50)));
    auto* map = root->GetComponent<game::MapController>();
    ASSERT_TRUE(map->nav_Surface->BuildNavMesh());
    engine::NavMeshData& nav = *map->nav_Surface->data();
    std::vector<std::string> faults;
    CheckOnSurface(nav, *loaded.map, faults);
    EXPECT_TRUE(faults.empty()) << faults.front();

    // The world's origin is the map's top left corner, in its outer wall; 0.2 inside a floor tile's edge is
    // within the mesh's erosion from a wall.
    MapData moved = *loaded.map;
    moved.seekers[0].point.position = Vec3(0, 0, 0);
    moved.sentries[0].point.position = Vec3(0.5f, 0, -0.5f);
    moved.guards[0].route[1] = Vec3(1.1f, 0, -1.5f);
    CheckOnSurface(nav, moved, faults);
    ASSERT_EQ(faults.size(), 3u);
    EXPECT_NE(faults[0].find("seeker spawn (object"), std::string::npos) << faults[0];
    EXPECT_NE(faults[1].find("sentry (object"), std::string::npos) << faults[1];
    EXPECT_NE(faults[2].find("route point 1 is not on the baked navigation mesh"), std::string::npos) << faults[2];
    engine::Engine::Reset();
}

TEST(MapValidatorSelfCheck, CatchesAKeyWalledInAndAGoldAcrossWater) {
    engine::Engine::Reset();
    game::SimplePool::Release();
    engine::Resources::SetAssetRoot(LURKABOUT_TEST_ASSETS);
    game::content::RegisterLevelContent();
    level_test::Fixture f;
    // Key 2 at tile (2, 4) in a closed ring of walls; the gold at (4, 10) on an island in a moat of water.
    for (int x = 1; x <= 3; ++x) {
        f.SetWall(x, 3);
        f.SetWall(x, 5);
    }
    f.SetWall(3, 4);
    for (int y = 9; y <= 11; ++y) {
        for (int x = 3; x <= 5; ++x) {
            if (x != 4 || y != 10) {
                f.SetGround(x, y, "water");
            }
        }
    }
    auto parsed = MapLoader::Parse(f.Text(), "Walled.tmj");
    ASSERT_TRUE(parsed) << parsed.error;
    auto data = parsed.map;
    engine::GameObject* root = engine::Instantiate(
        engine::Template{"Walled", [data](engine::GameObject& r) { MapLoader::Build(r, data); }});
    auto* map = root->GetComponent<game::MapController>();
    ASSERT_TRUE(map->nav_Surface->BuildNavMesh());
    engine::NavMeshData& nav = *map->nav_Surface->data();
    engine::NavMeshPath path;
    EXPECT_TRUE(Walkable(nav, data->hider.position, data->keys[0].position, path));
    EXPECT_TRUE(Walkable(nav, data->keys[0].position, data->keys[1].position, path));
    EXPECT_FALSE(Walkable(nav, data->keys[1].position, data->keys[2].position, path));
    EXPECT_FALSE(Walkable(nav, data->hider.position, data->golds[0].point.position, path));
    engine::Engine::Reset();
}

}  // namespace
