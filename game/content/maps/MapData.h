#pragma once
// The description of a level map: its tiles, its objects in world space and, once derived, its geometry.
//
// Space: one tile is one world unit; Tiled x → world +X, Tiled y (down) → world −Z. Tile (tx, ty) covers
// x ∈ [tx, tx + 1], z ∈ [−ty − 1, −ty]. Floor is at height 0, raised floor at 1.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/Math.h"
#include "game/level/DoorInMap.h"
#include "game/level/EnemyKeys.h"
#include "game/level/GoldInGameKeys.h"
#include "game/level/MapType.h"

namespace engine {
class Mesh;
}  // namespace engine

namespace game::content {

// What the ground layer holds in a cell. A cell without a ground tile is a hole.
enum class GroundKind : std::uint8_t { Hole, Floor, Raised, RampN, RampE, RampS, RampW, Water, Lava };

bool IsRamp(GroundKind k);
bool IsLiquid(GroundKind k);
// Uphill direction of a ramp in tile steps (Tiled y grows downwards, so north is −y); (0, 0) for the rest.
std::pair<int, int> Uphill(GroundKind k);

// Height of the top of a cell's ground, ramps at their foot; a hole shows the slabs' underside.
float GroundTop(GroundKind k);

// A straight run of ramp tiles of one kind, from its low end (x, y) uphill.
struct RampRun {
    int x = 0, y = 0;
    int length = 1;
    GroundKind kind = GroundKind::RampN;
};

// Heights of the level's surfaces, world units.
struct MapHeights {
    static constexpr float Floor = 0.0f;
    static constexpr float Raised = 1.0f;
    static constexpr float Liquid = -0.3f;      // water and lava lie a little below the floor
    static constexpr float WallTop = 1.8f;      // over every head, low enough for the camera to see past
    static constexpr float Bottom = -1.0f;      // underside of every slab
    static constexpr float PitTrigger = -2.5f;  // top of the deadly volume that catches whatever falls
};

// A placed point object of the map: its Tiled id and name (for messages) and its world position on the
// walking surface.
struct MapPoint {
    int id = 0;
    std::string name;
    engine::Vec3 position{0, 0, 0};
};

struct MapSeekerSpawn {
    MapPoint point;
    EnemyKeys kind = EnemyKeys::Enemy1;
    int order = 0;
    float heading = 0;  // degrees clockwise from world +Z seen from above
};

struct MapGoldSpawn {
    MapPoint point;
    GoldInGameKeys kind = GoldInGameKeys::GoldInGame1;
};

struct MapDoor {
    MapPoint point;
    DoorInMapDir facing = DoorInMapDir::Forward;
};

// A compass direction of the map: north is up the map (world +Z), east is world +X.
enum class Compass : std::uint8_t { North, South, East, West };

// A turning sentry: where it stands, the directions it looks in turn and how long it waits at each.
struct MapSentry {
    MapPoint point;
    std::vector<Compass> looks;
    std::vector<float> waits;  // seconds, one per look
    bool continuous = true;    // turns at a steady speed (else blends to each look)
};

// A guard walking a route: the route's points (world, on the walking surface), the wait at each, and whether
// it walks round (loop) or back and forth. It starts at the first point.
struct MapGuard {
    int id = 0;
    std::string name;
    std::vector<engine::Vec3> route;
    std::vector<float> waits;  // seconds, one per point
    bool loop = false;
};

enum class ObstacleShape : std::uint8_t { Box, Ball };

struct MapObstacle {
    int id = 0;
    std::string name;
    engine::Vec3 center{0, 0, 0};  // world; resting on the ground below it
    engine::Vec3 size{1, 1, 1};    // box size, or the ball's diameter on every axis
    ObstacleShape shape = ObstacleShape::Box;
    float mass = 1;
};

// An axis-aligned box in world space.
struct MapBox {
    engine::Vec3 center{0, 0, 0};
    engine::Vec3 size{1, 1, 1};
};

// A slope: a box turned so that its top face rises one unit over the ramp's run.
struct MapRamp {
    engine::Vec3 center{0, 0, 0};
    engine::Vec3 size{1, 1, 1};  // lateral, thickness, along the slope
    engine::Quat rotation{1, 0, 0, 0};
};

// Triangles with a colour per vertex, in world space, as a mesh for drawing: made once with the map and
// shared by every copy built. The mesh holds the only copy of the triangles.
struct MapMesh {
    std::shared_ptr<engine::Mesh> mesh;
    bool empty() const { return mesh == nullptr; }
};

// Everything the builder places, derived once from the tiles.
struct MapGeometry {
    std::vector<MapBox> floors;      // top at MapHeights::Floor (also under ramps)
    std::vector<MapBox> raised;      // top at MapHeights::Raised
    std::vector<MapBox> liquidBeds;  // under water and lava
    std::vector<MapRamp> ramps;
    std::vector<MapBox> walls;
    std::vector<MapBox> deadly;  // "DeadCollider" triggers over water, lava and Deadly areas
    MapBox pit;                  // "DeadCollider" trigger under the whole map: falling means death
    MapBox pitFloor;             // something to land on below it, so nothing falls for ever
    MapMesh floorMesh, raisedMesh, wallMesh, waterMesh, lavaMesh, dangerMesh;
};

struct MapData {
    std::string file;  // as given to the loader, used in every message
    int width = 0;     // tiles
    int height = 0;
    MapType mapType = MapType::KEY;
    int levelGold = 0;
    std::vector<GroundKind> ground;         // row-major, row 0 = the top row of the map (the far end)
    std::vector<std::uint8_t> wall;         // 1 where the walls layer has a wall
    std::vector<std::uint8_t> deadlyArea;   // 1 under a Deadly rectangle
    std::vector<engine::Vec2> rampHeights;  // per ramp cell: height at its low and high edge (MeasureRamps)
    // Format facts the validator checks (the loader itself does not need them).
    std::string tilesetImage;
    std::vector<int> objectIds;
    int nextObjectId = 0;

    MapPoint hider;
    std::vector<MapSeekerSpawn> seekers;  // in `order`
    std::vector<MapPoint> keys;           // in collection order
    MapDoor door;
    std::vector<MapGoldSpawn> golds;
    std::vector<MapObstacle> obstacles;
    std::vector<MapSentry> sentries;
    std::vector<MapGuard> guards;
    struct Area {
        int id = 0;
        std::string name;
        float x0 = 0, z0 = 0, x1 = 0, z1 = 0;  // world rectangle, x0 < x1, z0 < z1
    };
    std::vector<Area> deadlyAreas;

    MapGeometry geometry;

    // The tile grid of a width × height map with nothing on it: holes, no walls (the parser fills it in).
    void ClearTiles(int w, int h);
    // Every straight run of ramp tiles, row by row.
    std::vector<RampRun> RampRuns() const;
    // Fills rampHeights from the ground: a run rises one unit over its whole length.
    void MeasureRamps();

    bool Inside(int tx, int ty) const { return tx >= 0 && ty >= 0 && tx < width && ty < height; }
    GroundKind GroundAt(int tx, int ty) const {
        return Inside(tx, ty) ? ground[static_cast<std::size_t>(ty * width + tx)] : GroundKind::Hole;
    }
    bool WallAt(int tx, int ty) const {
        return Inside(tx, ty) && wall[static_cast<std::size_t>(ty * width + tx)];
    }
    // Water, lava, a hole or a Deadly area: standing there kills. Outside the map counts as a hole.
    bool DeadlyAt(int tx, int ty) const;
    // Height of the walking surface at a world point (ramps interpolated); MapHeights::Liquid on water and
    // lava; nothing over a hole or outside the map.
    std::optional<float> SurfaceHeight(float x, float z) const;
    // The tile under a world point.
    static int TileX(float x);
    static int TileY(float z);

    // The dangers a player meets on this map, by name, each once, in a fixed order: its seeker kinds
    // ("Enemy1"…), "sentry", "guard", "water", "lava", "hole" (a hole inside the map's walls), "deadly" (a
    // Deadly area), "ball" and "box" (pushable obstacles). The HUD's hints are keyed by these names.
    std::vector<std::string> Dangers() const;
};

// A parsed map, or the reason there is none: "<file>: <object or place>: <fault>".
struct MapResult {
    std::shared_ptr<const MapData> map;
    std::string error;
    explicit operator bool() const { return map != nullptr; }
};

}  // namespace game::content
