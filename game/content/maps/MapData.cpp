/*
 * Answers questions about a map's tile grid: where its ramps run, how high its surface is, what
 * kills and which dangers it holds. The per-cell arrays share one layout, cell (x, y) at y * width
 * + x, and ClearTiles sizes them together. MeasureRamps has to run after the ground is filled in
 * and before SurfaceHeight is asked about ramps, since it writes the edge heights used there.
 */
#include "game/content/maps/MapData.h"

#include <algorithm>
#include <cmath>

namespace game::content {

bool IsRamp(GroundKind k) {
    return k == GroundKind::RampN || k == GroundKind::RampE || k == GroundKind::RampS ||
           k == GroundKind::RampW;
}

bool IsLiquid(GroundKind k) {
    return k == GroundKind::Water || k == GroundKind::Lava;
}

std::pair<int, int> Uphill(GroundKind k) {
    switch (k) {
        case GroundKind::RampN:
            return {0, -1};
        case GroundKind::RampE:
            return {1, 0};
        case GroundKind::RampS:
            return {0, 1};
        case GroundKind::RampW:
            return {-1, 0};
        default:
            return {0, 0};
    }
}

void MapData::ClearTiles(int w, int h) {
    width = w;
    height = h;
    const auto n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    ground.assign(n, GroundKind::Hole);
    wall.assign(n, 0);
    deadlyArea.assign(n, 0);
    // Until MeasureRamps runs, a cell holds the heights of a ramp one tile long.
    rampHeights.assign(n, engine::Vec2(0, 1));
}

// A run is recorded only at its low end, so it is found once whichever way it climbs. Ramps side
// by side are separate runs; those of one kind in line uphill are one.
std::vector<RampRun> MapData::RampRuns() const {
    std::vector<RampRun> runs;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const GroundKind k = GroundAt(x, y);
            if (!IsRamp(k)) {
                continue;
            }
            auto [dx, dy] = Uphill(k);
            // Looks one step downhill: with RampE at x = 3 and 4, the cell at 3 starts a run of
            // length 2 and the cell at 4 is skipped.
            if (Inside(x - dx, y - dy) && GroundAt(x - dx, y - dy) == k) {
                continue;  // not the low end of its run
            }
            RampRun run{x, y, 1, k};
            while (Inside(x + dx * run.length, y + dy * run.length) &&
                   GroundAt(x + dx * run.length, y + dy * run.length) == k) {
                ++run.length;
            }
            runs.push_back(run);
        }
    }
    return runs;
}

void MapData::MeasureRamps() {
    for (const RampRun& run : RampRuns()) {
        auto [dx, dy] = Uphill(run.kind);
        const auto len = static_cast<float>(run.length);
        // The rise is shared evenly among the tiles: a run of two gets (0, 0.5) and (0.5, 1), so
        // neighbouring edges meet.
        for (int i = 0; i < run.length; ++i) {
            rampHeights[static_cast<std::size_t>((run.y + dy * i) * width + run.x + dx * i)] =
                engine::Vec2(static_cast<float>(i) / len, static_cast<float>(i + 1) / len);
        }
    }
}

float GroundTop(GroundKind k) {
    switch (k) {
        case GroundKind::Hole:
            return MapHeights::Bottom;
        case GroundKind::Raised:
            return MapHeights::Raised;
        case GroundKind::Water:
        case GroundKind::Lava:
            return MapHeights::Liquid;
        default:
            return MapHeights::Floor;
    }
}

// Floor, not a plain cast, which would round -0.5 to 0 and put a point west of the map in its
// first column.
int MapData::TileX(float x) {
    return static_cast<int>(std::floor(x));
}
// World z falls as rows go down, hence the sign: z = -2.25 lies in row 2.
int MapData::TileY(float z) {
    return static_cast<int>(std::floor(-z));
}

std::vector<std::string> MapData::Dangers() const {
    std::vector<std::string> out;
    const auto add = [&out](std::string_view name, bool present) {
        if (present) {
            out.emplace_back(name);
        }
    };
    // Walking the kinds by number keeps the order fixed, whatever order the seekers are in. It
    // needs the EnemyKeys values to run from 0 without gaps.
    for (int k = 0; k < kEnemyKeysCount; ++k) {
        const auto kind = static_cast<EnemyKeys>(k);
        add(ToString(kind), std::any_of(seekers.begin(), seekers.end(),
                                        [kind](const MapSeekerSpawn& s) { return s.kind == kind; }));
    }
    add("sentry", !sentries.empty());
    add("guard", !guards.empty());
    const auto anyGround = [this](GroundKind kind) {
        for (int ty = 0; ty < height; ++ty) {
            for (int tx = 0; tx < width; ++tx) {
                // A wall cell's ground is never stood on.
                if (GroundAt(tx, ty) == kind && !WallAt(tx, ty)) {
                    return true;
                }
            }
        }
        return false;
    };
    add("water", anyGround(GroundKind::Water));
    add("lava", anyGround(GroundKind::Lava));
    add("hole", anyGround(GroundKind::Hole));
    add("deadly", !deadlyAreas.empty());
    add("ball", std::any_of(obstacles.begin(), obstacles.end(),
                            [](const MapObstacle& o) { return o.shape == ObstacleShape::Ball; }));
    add("box", std::any_of(obstacles.begin(), obstacles.end(),
                           [](const MapObstacle& o) { return o.shape == ObstacleShape::Box; }));
    return out;
}

// Walls are not considered here, unlike in Dangers: a wall cell over a hole still counts as
// deadly.
bool MapData::DeadlyAt(int tx, int ty) const {
    if (!Inside(tx, ty)) {
        return true;
    }
    const GroundKind k = GroundAt(tx, ty);
    return k == GroundKind::Hole || IsLiquid(k) || deadlyArea[static_cast<std::size_t>(ty * width + tx)] != 0;
}

std::optional<float> MapData::SurfaceHeight(float x, float z) const {
    const int tx = TileX(x), ty = TileY(z);
    if (!Inside(tx, ty)) {
        return std::nullopt;
    }
    const GroundKind k = GroundAt(tx, ty);
    if (k == GroundKind::Hole) {
        return std::nullopt;
    }
    if (!IsRamp(k)) {
        return GroundTop(k);
    }
    // Fraction of the way uphill across this tile.
    const float fx = x - static_cast<float>(tx);   // 0 at the west edge
    const float fy = -z - static_cast<float>(ty);  // 0 at the north edge
    // t grows from 0 at the ramp's low edge to 1 at its high edge, so north and west ramps, which
    // climb towards the edge where the fraction is 0, turn it round.
    float t = 0;
    switch (k) {
        case GroundKind::RampN:
            t = 1 - fy;
            break;
        case GroundKind::RampS:
            t = fy;
            break;
        case GroundKind::RampE:
            t = fx;
            break;
        case GroundKind::RampW:
            t = 1 - fx;
            break;
        default:
            break;
    }
    const engine::Vec2 h = rampHeights[static_cast<std::size_t>(ty * width + tx)];
    // Halfway across the second tile of a two-tile ramp, t = 0.5 between 0.5 and 1 gives 0.75.
    return h.x + (h.y - h.x) * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace game::content
