#include "game/content/maps/MapGeometryBuilder.h"

#include <algorithm>

#include "engine/render/Mesh.h"
#include "game/content/maps/MapMeshWriter.h"
#include "game/content/maps/MapPalette.h"

namespace game::content {
namespace {

using engine::Color;
using engine::Vec3;

struct CellRect {
    int x, y, w, h;  // tiles
};

// Greedy merge: rows first, then down while the whole span matches.
template <class Pred>
std::vector<CellRect> MergeCells(const MapData& m, Pred pred) {
    std::vector<std::uint8_t> used(static_cast<std::size_t>(m.width * m.height), 0);
    std::vector<CellRect> out;
    auto free = [&](int x, int y) { return !used[static_cast<std::size_t>(y * m.width + x)] && pred(x, y); };
    auto rowFree = [&](int x, int y, int w) {
        for (int i = 0; i < w; ++i) {
            if (!free(x + i, y)) {
                return false;
            }
        }
        return true;
    };
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            if (!free(x, y)) {
                continue;
            }
            int w = 1;
            while (x + w < m.width && free(x + w, y)) {
                ++w;
            }
            int h = 1;
            while (y + h < m.height && rowFree(x, y + h, w)) {
                ++h;
            }
            for (int j = 0; j < h; ++j) {
                std::fill_n(used.begin() + (y + j) * m.width + x, w, std::uint8_t{1});
            }
            out.push_back({x, y, w, h});
        }
    }
    return out;
}

// World box over a cell rectangle between two heights, shrunk by `inset` on every side.
MapBox BoxOver(const CellRect& r, float bottom, float top, float inset = 0) {
    MapBox b;
    const float x0 = static_cast<float>(r.x) + inset, x1 = static_cast<float>(r.x + r.w) - inset;
    const float z1 = -static_cast<float>(r.y) - inset, z0 = -static_cast<float>(r.y + r.h) + inset;
    b.center = Vec3((x0 + x1) / 2, (bottom + top) / 2, (z0 + z1) / 2);
    b.size = Vec3(x1 - x0, top - bottom, z1 - z0);
    return b;
}

// A stable pseudo-random value in [0, 1) per corner, so liquids shimmer the same every time.
float Noise(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65536.0f;
}

// Height of the ground a neighbouring cell shows beside an edge (for the faces that close the gap).
float NeighbourTop(const MapData& m, int tx, int ty) {
    return GroundTop(m.GroundAt(tx, ty));  // outside the map reads as a hole
}

float AreaGround(const MapData& m, const MapData::Area& a) {
    return m.SurfaceHeight((a.x0 + a.x1) / 2, (a.z0 + a.z1) / 2).value_or(MapHeights::Floor);
}

constexpr int kDirs[4][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};
constexpr float kGrout = 0.035f;

// One tile's world rectangle and its place in the checkerboard.
struct TileRect {
    int x, y;
    float x0, z0, x1, z1;
    bool checker;
    TileRect(int tx, int ty)
        : x(tx),
          y(ty),
          x0(static_cast<float>(tx)),
          z0(-static_cast<float>(ty) - 1),
          x1(x0 + 1),
          z1(-static_cast<float>(ty)),
          checker(((tx + ty) & 1) == 0) {}
};

class GeometryBuilder {
  public:
    explicit GeometryBuilder(const MapData& m) : m_(m) {}

    MapGeometry Run() {
        AddBodies();
        AddDeadlyAreaBoxes();
        AddPit();
        for (const RampRun& run : m_.RampRuns()) {
            AddRamp(run);
        }
        for (int y = 0; y < m_.height; ++y) {
            for (int x = 0; x < m_.width; ++x) {
                DrawTile(TileRect(x, y));
            }
        }
        DrawDangerPads();
        MakeMeshes();
        return std::move(g_);
    }

  private:
    GroundKind Kind(int x, int y) const { return m_.GroundAt(x, y); }

    // ---- Bodies

    template <class Pred>
    void AddMerged(std::vector<MapBox>& out, Pred pred, float top) {
        for (const CellRect& r : MergeCells(m_, pred)) {
            out.push_back(BoxOver(r, MapHeights::Bottom, top));
        }
    }

    void AddBodies() {
        AddMerged(
            g_.floors, [&](int x, int y) { return Kind(x, y) == GroundKind::Floor || IsRamp(Kind(x, y)); },
            MapHeights::Floor);
        AddMerged(
            g_.raised, [&](int x, int y) { return Kind(x, y) == GroundKind::Raised; }, MapHeights::Raised);
        for (const CellRect& r : MergeCells(m_, [&](int x, int y) { return IsLiquid(Kind(x, y)); })) {
            g_.liquidBeds.push_back(BoxOver(r, MapHeights::Bottom, MapHeights::Liquid));
            // A little inside the pool's edge: brushing past the bank is not yet falling in.
            g_.deadly.push_back(BoxOver(r, MapHeights::Liquid - 0.2f, 0.5f, 0.15f));
        }
        AddMerged(
            g_.walls, [&](int x, int y) { return m_.WallAt(x, y); }, MapHeights::WallTop);
    }

    void AddDeadlyAreaBoxes() {
        for (const MapData::Area& a : m_.deadlyAreas) {
            MapBox b;
            const float inset = std::min(0.15f, std::min(a.x1 - a.x0, a.z1 - a.z0) / 4);
            b.center = Vec3((a.x0 + a.x1) / 2, AreaGround(m_, a) + 0.2f, (a.z0 + a.z1) / 2);
            b.size = Vec3(a.x1 - a.x0 - 2 * inset, 0.6f, a.z1 - a.z0 - 2 * inset);
            g_.deadly.push_back(b);
        }
    }

    void AddPit() {
        const float w = static_cast<float>(m_.width), h = static_cast<float>(m_.height);
        g_.pit.center = Vec3(w / 2, (MapHeights::PitTrigger - 6.0f) / 2, -h / 2);
        g_.pit.size = Vec3(w + 8, MapHeights::PitTrigger + 6.0f, h + 8);
        g_.pitFloor.center = Vec3(w / 2, -7.5f, -h / 2);
        g_.pitFloor.size = Vec3(w + 8, 1.0f, h + 8);
    }

    // One slope per straight run, from the floor at its low end to the raised floor at its high end: a body
    // turned to lie along it, and its top and side faces.
    void AddRamp(const RampRun& run) {
        auto [dx, dy] = Uphill(run.kind);
        const Vec3 u(static_cast<float>(dx), 0, static_cast<float>(-dy));  // uphill, world
        const Vec3 lateral(-u.z, 0, u.x);
        const Vec3 firstCentre(static_cast<float>(run.x) + 0.5f, 0, -static_cast<float>(run.y) - 0.5f);
        const Vec3 lowMid = firstCentre - u * 0.5f + Vec3(0, MapHeights::Floor, 0);
        const Vec3 highMid =
            firstCentre + u * (static_cast<float>(run.length) - 0.5f) + Vec3(0, MapHeights::Raised, 0);
        const Vec3 slope = highMid - lowMid;
        const float length = glm::length(slope);
        const Vec3 along = slope / length;
        const Vec3 normal =
            glm::normalize(glm::cross(along, lateral)) * (glm::cross(along, lateral).y >= 0 ? 1.0f : -1.0f);
        constexpr float thickness = 0.5f;
        MapRamp ramp;
        ramp.center = (lowMid + highMid) * 0.5f - normal * (thickness / 2);
        ramp.size = Vec3(1, thickness, length);
        ramp.rotation = engine::LookRotation(along, normal);
        g_.ramps.push_back(ramp);

        const Vec3 l = lateral * 0.5f;
        raised_.Quad(lowMid - l, lowMid + l, highMid + l, highMid - l, normal, palette::RampLow,
                     palette::RampLow, palette::RampHigh, palette::RampHigh);
        const Vec3 highFoot(highMid.x, MapHeights::Floor, highMid.z);
        raised_.Tri(lowMid + l, highFoot + l, highMid + l, glm::normalize(lateral), palette::RaisedSideHigh);
        raised_.Tri(lowMid - l, highFoot - l, highMid - l, -glm::normalize(lateral), palette::RaisedSideHigh);
    }

    // ---- The look, tile by tile

    void DrawTile(const TileRect& t) {
        const GroundKind k = Kind(t.x, t.y);
        if (m_.WallAt(t.x, t.y)) {
            DrawWall(t);
            return;
        }
        if (k == GroundKind::Floor) {
            DrawFloor(t);
        } else if (k == GroundKind::Hole) {
            // The bottom of the pit, dark, so a hole reads as a drop rather than as sky.
            floor_.Top(t.x0, t.z0, t.x1, t.z1, MapHeights::Bottom, palette::PitBottom);
        }
        if (k == GroundKind::Floor || IsRamp(k)) {
            DrawFloorEdges(t);
        } else if (k == GroundKind::Raised) {
            DrawRaised(t);
        } else if (IsLiquid(k)) {
            DrawLiquid(t, k == GroundKind::Lava);
        }
    }

    void DrawWall(const TileRect& t) {
        walls_.Top(t.x0, t.z0, t.x1, t.z1, MapHeights::WallTop, palette::WallTop);
        for (const auto& d : kDirs) {
            if (!m_.WallAt(t.x + d[0], t.y + d[1])) {
                walls_.Side(t.x, t.y, d[0], d[1], NeighbourTop(m_, t.x + d[0], t.y + d[1]),
                            MapHeights::WallTop, palette::WallSideLow, palette::WallSideHigh);
            }
        }
    }

    // Floor corners beside walls and raised floor are a shade darker: the floor reads as lying in their
    // shadow. (cx, cy) is a tile corner.
    Color Shade(const Color& c, int cx, int cy) const {
        int near = 0;
        for (int oy = -1; oy <= 0; ++oy) {
            for (int ox = -1; ox <= 0; ++ox) {
                const int nx = cx + ox, ny = cy + oy;
                near += m_.WallAt(nx, ny) || Kind(nx, ny) == GroundKind::Raised ? 1 : 0;
            }
        }
        const float f = 1.0f - 0.09f * static_cast<float>(std::min(near, 2));
        return Color(c.r * f, c.g * f, c.b * f, c.a);
    }

    // A tile over its grout, both shaded at the corners. Corners in world order: (x0, z0) is the tile's
    // south-west corner, tile corner (x, y + 1).
    void DrawFloor(const TileRect& t) {
        const Color tile = t.checker ? palette::FloorA : palette::FloorB;
        const int x = t.x, y = t.y;
        floor_.Top(t.x0, t.z0, t.x1, t.z1, MapHeights::Floor - 0.004f, Shade(palette::FloorGrout, x, y + 1),
                   Shade(palette::FloorGrout, x + 1, y + 1), Shade(palette::FloorGrout, x + 1, y),
                   Shade(palette::FloorGrout, x, y));
        floor_.Top(t.x0 + kGrout, t.z0 + kGrout, t.x1 - kGrout, t.z1 - kGrout, MapHeights::Floor,
                   Shade(tile, x, y + 1), Shade(tile, x + 1, y + 1), Shade(tile, x + 1, y),
                   Shade(tile, x, y));
    }

    // Cliffs down into holes and banks down to liquids.
    void DrawFloorEdges(const TileRect& t) {
        for (const auto& d : kDirs) {
            const int nx = t.x + d[0], ny = t.y + d[1];
            if (m_.WallAt(nx, ny)) {
                continue;
            }
            const float below = NeighbourTop(m_, nx, ny);
            if (below == MapHeights::Bottom) {
                floor_.Side(t.x, t.y, d[0], d[1], below, MapHeights::Floor, palette::CliffDeep,
                            palette::Cliff);
            } else if (below == MapHeights::Liquid) {
                const bool hot = Kind(nx, ny) == GroundKind::Lava;
                floor_.Side(t.x, t.y, d[0], d[1], below, MapHeights::Floor,
                            hot ? palette::LavaBank : palette::WaterBank, palette::Cliff);
            }
        }
    }

    void DrawRaised(const TileRect& t) {
        raised_.Top(t.x0, t.z0, t.x1, t.z1, MapHeights::Raised - 0.004f, palette::RaisedGrout);
        raised_.Top(t.x0 + kGrout, t.z0 + kGrout, t.x1 - kGrout, t.z1 - kGrout, MapHeights::Raised,
                    t.checker ? palette::RaisedA : palette::RaisedB);
        for (const auto& d : kDirs) {
            const int nx = t.x + d[0], ny = t.y + d[1];
            if (m_.WallAt(nx, ny) || Kind(nx, ny) == GroundKind::Raised) {
                continue;
            }
            raised_.Side(t.x, t.y, d[0], d[1], NeighbourTop(m_, nx, ny), MapHeights::Raised,
                         palette::RaisedSideLow, palette::RaisedSideHigh);
        }
    }

    // A shimmering surface a little below the floor, and its banks down into holes beside it.
    void DrawLiquid(const TileRect& t, bool hot) {
        MapMeshWriter& out = hot ? lava_ : water_;
        const Color base = hot ? palette::Lava : palette::Water;
        const Color light = hot ? palette::LavaHot : palette::WaterLight;
        auto corner = [&](int cx, int cy) {
            const float n = Noise(cx, cy);
            return engine::Lerp(base, light, hot ? n * n * 0.9f : n * 0.75f);
        };
        const int x = t.x, y = t.y;
        const float surface = MapHeights::Liquid + 0.12f;
        out.Top(t.x0, t.z0, t.x1, t.z1, surface, corner(x, y + 1), corner(x + 1, y + 1), corner(x + 1, y),
                corner(x, y));
        for (const auto& d : kDirs) {
            const int nx = x + d[0], ny = y + d[1];
            if (m_.Inside(nx, ny) && Kind(nx, ny) == GroundKind::Hole && !m_.WallAt(nx, ny)) {
                out.Side(x, y, d[0], d[1], MapHeights::Bottom, surface, palette::CliffDeep,
                         hot ? palette::LavaBank : palette::WaterBank);
            }
        }
    }

    // Deadly areas over other ground: a red pad with a darker border.
    void DrawDangerPads() {
        for (const MapData::Area& a : m_.deadlyAreas) {
            const float y = AreaGround(m_, a) + 0.02f;
            danger_.Top(a.x0, a.z0, a.x1, a.z1, y, palette::DangerDark);
            danger_.Top(a.x0 + 0.1f, a.z0 + 0.1f, a.x1 - 0.1f, a.z1 - 0.1f, y + 0.005f, palette::Danger);
        }
    }

    // The drawable meshes, made once here and shared by every copy of the map built.
    void MakeMeshes() {
        g_.floorMesh.mesh = floor_.Finish(m_.file);
        g_.raisedMesh.mesh = raised_.Finish(m_.file);
        g_.wallMesh.mesh = walls_.Finish(m_.file);
        g_.waterMesh.mesh = water_.Finish(m_.file);
        g_.lavaMesh.mesh = lava_.Finish(m_.file);
        g_.dangerMesh.mesh = danger_.Finish(m_.file);
    }

    const MapData& m_;
    MapGeometry g_;
    MapMeshWriter floor_, raised_, walls_, water_, lava_, danger_;
};

}  // namespace

MapGeometry MapGeometryBuilder::Build(const MapData& map) {
    return GeometryBuilder(map).Run();
}

}  // namespace game::content
