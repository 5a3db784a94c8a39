#include "engine/nav/NavMeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavRecastBake.h"
#include "engine/runtime/Log.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Recast area ids: 0 is "not walkable", so our areas 0–15 become 1–16 on level ground and 17–32 on slopes.
// Recast never lets a polygon cross from one id to another, so every polygon is level or lies on one ramp
// (which LevelDetail relies on).
unsigned char RecastArea(int area, bool sloped) {
    return static_cast<unsigned char>(area + 1 + (sloped ? kMaxNavAreas : 0));
}
int NavArea(unsigned char recastArea) {
    return recastArea == kRecastNullArea ? 0 : (recastArea - 1) % kMaxNavAreas;
}
// Faces tilted less than this (cosine of about 0.5°) count as level.
constexpr float kLevelCos = 0.99996f;

std::array<Vec3, 8> BoxCorners(const NavBakeInput::Box& b) {
    std::array<Vec3, 8> out{};
    for (int i = 0; i < 8; ++i) {
        const Vec3 local =
            b.center + Vec3((i & 1) ? b.halfSize.x : -b.halfSize.x, (i & 2) ? b.halfSize.y : -b.halfSize.y,
                            (i & 4) ? b.halfSize.z : -b.halfSize.z);
        out[static_cast<std::size_t>(i)] = Vec3(b.localToWorld * Vec4(local, 1.0f));
    }
    return out;
}

struct Bounds {
    Vec3 min{std::numeric_limits<float>::max()};
    Vec3 max{std::numeric_limits<float>::lowest()};
    bool empty = true;
    void Add(const Vec3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
        empty = false;
    }
};

struct Grid {
    NavRecastBake& bake;
    const NavRecastGrid& hf;
    int top;  // height of the field in cells
    int mergeThreshold;
    float cosSlope;
};

// Fills every column whose centre line passes through the box, from where the line enters the box to where it
// leaves. The face the line leaves through decides whether the column's top can be walked on.
void RasterizeBox(const NavBakeInput::Box& box, const Grid& g, std::vector<NavRecastSpan>& spans) {
    spans.clear();
    const Mat4 inv = glm::inverse(box.localToWorld);
    if (!std::isfinite(inv[0][0]) || std::abs(glm::determinant(box.localToWorld)) < 1e-12f) {
        return;
    }
    const Vec3 h = box.halfSize;
    // Along the vertical line (x, t, z): local = base(x, z) + t * up, with base linear in the cell indices.
    const Vec3 up = Vec3(inv[1]);
    // Whether the top of a column is walkable, by the axis and side the line leaves through.
    bool walkableTop[3] = {};
    bool slopedTop[3] = {};
    float invUp[3] = {};
    bool flat[3] = {};
    for (int i = 0; i < 3; ++i) {
        flat[i] = std::abs(up[i]) < 1e-9f;
        invUp[i] = flat[i] ? 0.0f : 1.0f / up[i];
        if (box.kind == NavSourceKind::Walkable && !flat[i]) {
            // The line leaves through the +i face when local i grows with height, else through the −i face.
            const Vec3 n = glm::normalize(Vec3(inv[0][i], inv[1][i], inv[2][i])) * (up[i] > 0 ? 1.0f : -1.0f);
            walkableTop[i] = n.y >= g.cosSlope;
            slopedTop[i] = n.y < kLevelCos;
        }
    }
    unsigned char areaByTop[3];
    for (int i = 0; i < 3; ++i) {
        areaByTop[i] = walkableTop[i] ? RecastArea(box.area, slopedTop[i]) : kRecastNullArea;
    }

    Bounds b;
    for (const Vec3& c : BoxCorners(box)) {
        b.Add(c);
    }
    const NavRecastGrid& hf = g.hf;
    const float cs = hf.cellSize;
    const int x0 = std::max(0, static_cast<int>(std::floor((b.min.x - hf.bmin[0]) / cs)));
    const int x1 = std::min(hf.width - 1, static_cast<int>(std::floor((b.max.x - hf.bmin[0]) / cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((b.min.z - hf.bmin[2]) / cs)));
    const int z1 = std::min(hf.depth - 1, static_cast<int>(std::floor((b.max.z - hf.bmin[2]) / cs)));
    const float ich = 1.0f / hf.cellHeight;
    const Vec3 stepX = Vec3(inv[0]) * cs;
    const Vec3 stepZ = Vec3(inv[2]) * cs;
    const Vec3 origin = Vec3(inv * Vec4(hf.bmin[0] + (static_cast<float>(x0) + 0.5f) * cs, 0.0f,
                                        hf.bmin[2] + (static_cast<float>(z0) + 0.5f) * cs, 1.0f)) -
                        box.center;

    auto toCells = [&](float tmin, float tmax, int& smin, int& smax) {
        smin = static_cast<int>(std::floor((tmin - hf.bmin[1]) * ich));
        smax = static_cast<int>(std::ceil((tmax - hf.bmin[1]) * ich));
        if (smax <= 0 || smin >= g.top) {
            return false;
        }
        smin = std::clamp(smin, 0, g.top - 1);
        smax = std::clamp(smax, smin + 1, std::min(g.top, kRecastSpanMaxHeight));
        return true;
    };

    if (flat[0] && flat[2]) {
        // Upright box (floors, walls): the same span in every column it covers.
        const float ta = (-h[1] - origin[1]) * invUp[1];
        const float tb = (h[1] - origin[1]) * invUp[1];
        int smin = 0;
        int smax = 0;
        if (!toCells(std::min(ta, tb), std::max(ta, tb), smin, smax)) {
            return;
        }
        const unsigned char spanArea = areaByTop[1];
        for (int z = z0; z <= z1; ++z) {
            Vec3 base = origin + stepZ * static_cast<float>(z - z0);
            for (int x = x0; x <= x1; ++x, base += stepX) {
                if (std::abs(base.x) <= h.x && std::abs(base.z) <= h.z) {
                    spans.push_back({x, z, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax),
                                     spanArea});
                }
            }
        }
        g.bake.AddSpans(spans, g.mergeThreshold);
        return;
    }

    for (int z = z0; z <= z1; ++z) {
        Vec3 base = origin + stepZ * static_cast<float>(z - z0);
        for (int x = x0; x <= x1; ++x, base += stepX) {
            float tmin = -std::numeric_limits<float>::max();
            float tmax = std::numeric_limits<float>::max();
            int exitAxis = -1;
            bool inside = true;
            for (int i = 0; i < 3; ++i) {
                if (flat[i]) {
                    inside = inside && std::abs(base[i]) <= h[i];
                    continue;
                }
                const float ta = (-h[i] - base[i]) * invUp[i];
                const float tb = (h[i] - base[i]) * invUp[i];
                tmin = std::max(tmin, std::min(ta, tb));
                const float hi = std::max(ta, tb);
                if (hi < tmax) {
                    tmax = hi;
                    exitAxis = i;
                }
            }
            if (!inside || exitAxis < 0 || tmin > tmax) {
                continue;
            }
            int smin = 0;
            int smax = 0;
            if (!toCells(tmin, tmax, smin, smax)) {
                continue;
            }
            spans.push_back({x, z, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax),
                             areaByTop[exitAxis]});
        }
    }
    g.bake.AddSpans(spans, g.mergeThreshold);
}

// Triangles are taken whichever way they are wound: a face is walkable when it is no steeper than the limit.
void RasterizeMesh(const NavBakeInput& input, const NavBakeInput::Mesh& mesh, const Grid& g,
                   std::vector<unsigned char>& areas) {
    const float* v = input.vertices().data();
    const int* tris = input.triangles().data() + static_cast<std::ptrdiff_t>(mesh.firstTriangle) * 3;
    areas.assign(static_cast<std::size_t>(mesh.triangleCount), kRecastNullArea);
    if (mesh.kind == NavSourceKind::Walkable) {
        for (int t = 0; t < mesh.triangleCount; ++t) {
            const Vec3 a(v[tris[t * 3] * 3], v[tris[t * 3] * 3 + 1], v[tris[t * 3] * 3 + 2]);
            const Vec3 b(v[tris[t * 3 + 1] * 3], v[tris[t * 3 + 1] * 3 + 1], v[tris[t * 3 + 1] * 3 + 2]);
            const Vec3 c(v[tris[t * 3 + 2] * 3], v[tris[t * 3 + 2] * 3 + 1], v[tris[t * 3 + 2] * 3 + 2]);
            const Vec3 n = glm::cross(b - a, c - a);
            const float len = glm::length(n);
            const float cosTilt = len > 1e-12f ? std::abs(n.y) / len : 0.0f;
            if (cosTilt >= g.cosSlope) {
                areas[static_cast<std::size_t>(t)] = RecastArea(mesh.area, cosTilt < kLevelCos);
            }
        }
    }
    const int vertexCount = static_cast<int>(input.vertices().size() / 3);
    g.bake.RasterizeTriangles(v, vertexCount, tris, areas.data(), mesh.triangleCount, g.mergeThreshold);
}

// Convex hull of points on the ground plane (x, z), counter-clockwise; y of the output is 0.
int GroundHull(std::array<Vec3, 8> pts, float* out) {
    std::sort(pts.begin(), pts.end(),
              [](const Vec3& a, const Vec3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    auto cross = [](const Vec3& o, const Vec3& a, const Vec3& b) {
        return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
    };
    std::array<Vec3, 16> hull{};
    int k = 0;
    for (int i = 0; i < 8; ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) {
            --k;
        }
        hull[k++] = pts[i];
    }
    for (int i = 6, lower = k + 1; i >= 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) {
            --k;
        }
        hull[k++] = pts[i];
    }
    const int n = std::max(0, k - 1);
    for (int i = 0; i < n; ++i) {
        out[i * 3] = hull[i].x;
        out[i * 3 + 1] = 0;
        out[i * 3 + 2] = hull[i].z;
    }
    return n;
}

// Obstacles cut their footprint out of the mesh: the ground under them and their own tops. Marking by area,
// on top of rasterizing them as solids, also cuts obstacles too low to block the agents' height (a crate
// lid level with a step).
void MarkObstacles(NavRecastBake& bake, const NavBakeInput& input, float climb) {
    for (const NavBakeInput::Box& box : input.boxes()) {
        if (box.kind != NavSourceKind::Obstacle) {
            continue;
        }
        const std::array<Vec3, 8> corners = BoxCorners(box);
        float lo = std::numeric_limits<float>::max();
        float hi = std::numeric_limits<float>::lowest();
        for (const Vec3& c : corners) {
            lo = std::min(lo, c.y);
            hi = std::max(hi, c.y);
        }
        float hull[16 * 3];
        const int n = GroundHull(corners, hull);
        if (n >= 3) {
            bake.MarkConvexPolyArea(hull, n, lo - climb, hi + climb, kRecastNullArea);
        }
    }
    const float* v = input.vertices().data();
    for (const NavBakeInput::Mesh& mesh : input.meshes()) {
        if (mesh.kind != NavSourceKind::Obstacle) {
            continue;
        }
        const int* tris = input.triangles().data() + static_cast<std::ptrdiff_t>(mesh.firstTriangle) * 3;
        for (int t = 0; t < mesh.triangleCount; ++t) {
            float tri[9];
            for (int k = 0; k < 3; ++k) {
                const int vi = tris[t * 3 + k];
                tri[k * 3] = v[vi * 3];
                tri[k * 3 + 1] = v[vi * 3 + 1];
                tri[k * 3 + 2] = v[vi * 3 + 2];
            }
            const float area2 = (tri[3] - tri[0]) * (tri[8] - tri[2]) - (tri[5] - tri[2]) * (tri[6] - tri[0]);
            if (std::abs(area2) > 1e-8f) {
                bake.MarkConvexPolyArea(tri, 3, mesh.minY - climb, mesh.maxY + climb, kRecastNullArea);
            }
        }
    }
}

// Heights of the walkable geometry itself where a vertical line crosses it.
class SurfaceProbe {
  public:
    explicit SurfaceProbe(const NavBakeInput& input) : input_(input) {
        for (const NavBakeInput::Box& b : input.boxes()) {
            if (b.kind != NavSourceKind::Walkable || std::abs(glm::determinant(b.localToWorld)) < 1e-12f) {
                continue;
            }
            Bounds bounds;
            for (const Vec3& c : BoxCorners(b)) {
                bounds.Add(c);
            }
            boxes_.push_back({glm::inverse(b.localToWorld), b.center, b.halfSize, bounds.min, bounds.max});
        }
    }

    // The surface crossing (x, z) nearest to y within [y − below, y + above]; false when there is none.
    bool Near(float x, float z, float y, float below, float above, float& out) const {
        float best = std::numeric_limits<float>::max();
        auto consider = [&](float top) {
            if (top >= y - below && top <= y + above && std::abs(top - y) < std::abs(best - y)) {
                best = top;
            }
        };
        for (const ProbeBox& b : boxes_) {
            if (x < b.min.x || x > b.max.x || z < b.min.z || z > b.max.z) {
                continue;
            }
            const Vec3 base = Vec3(b.inv * Vec4(x, 0.0f, z, 1.0f)) - b.center;
            const Vec3 up = Vec3(b.inv[1]);
            float tmin = std::numeric_limits<float>::lowest();
            float tmax = std::numeric_limits<float>::max();
            bool inside = true;
            for (int i = 0; i < 3 && inside; ++i) {
                if (std::abs(up[i]) < 1e-9f) {
                    inside = std::abs(base[i]) <= b.half[i] + 1e-4f;
                    continue;
                }
                const float ta = (-b.half[i] - base[i]) / up[i];
                const float tb = (b.half[i] - base[i]) / up[i];
                tmin = std::max(tmin, std::min(ta, tb));
                tmax = std::min(tmax, std::max(ta, tb));
            }
            if (inside && tmin <= tmax) {
                consider(tmax);
            }
        }
        const std::vector<float>& v = input_.vertices();
        const std::vector<int>& t = input_.triangles();
        for (const NavBakeInput::Mesh& m : input_.meshes()) {
            if (m.kind != NavSourceKind::Walkable) {
                continue;
            }
            for (int k = m.firstTriangle; k < m.firstTriangle + m.triangleCount; ++k) {
                const float* a = &v[static_cast<std::size_t>(t[static_cast<std::size_t>(k) * 3]) * 3];
                const float* b = &v[static_cast<std::size_t>(t[static_cast<std::size_t>(k) * 3 + 1]) * 3];
                const float* c = &v[static_cast<std::size_t>(t[static_cast<std::size_t>(k) * 3 + 2]) * 3];
                // Barycentric coordinates on the ground plane.
                const float d = (b[2] - c[2]) * (a[0] - c[0]) + (c[0] - b[0]) * (a[2] - c[2]);
                if (std::abs(d) < 1e-12f) {
                    continue;
                }
                const float u = ((b[2] - c[2]) * (x - c[0]) + (c[0] - b[0]) * (z - c[2])) / d;
                const float w = ((c[2] - a[2]) * (x - c[0]) + (a[0] - c[0]) * (z - c[2])) / d;
                constexpr float kEdge = -1e-4f;
                if (u >= kEdge && w >= kEdge && 1 - u - w >= kEdge) {
                    consider(u * a[1] + w * b[1] + (1 - u - w) * c[1]);
                }
            }
        }
        if (best == std::numeric_limits<float>::max()) {
            return false;
        }
        out = best;
        return true;
    }

  private:
    struct ProbeBox {
        Mat4 inv;
        Vec3 center, half, min, max;
    };
    const NavBakeInput& input_;
    std::vector<ProbeBox> boxes_;
};

// Surface heights without Recast's detail sampling. A polygon's corners take the height of the highest cell
// around them: a level polygon that borders a ramp gets a raised corner and, spread across it, a tilted
// floor, and a ramp's corners sit up to a cell's rise above the ramp. Level polygons are therefore drawn at
// the height of their lowest corner, which is the floor's, and ramp polygons at the heights of the
// geometry under their corners.
struct LevelDetail {
    std::vector<unsigned int>
        meshes;  // per polygon: first vertex, vertex count, first triangle, triangle count
    std::vector<float> verts;
    std::vector<unsigned char> tris;  // three indices and the edge flags, per triangle

    void Build(const NavRecastPolyMesh& pm, const std::vector<bool>& level, const NavBakeInput& input) {
        std::optional<SurfaceProbe> probe;  // only levels with ramps need one
        meshes.reserve(static_cast<std::size_t>(pm.npolys) * 4);
        for (int i = 0; i < pm.npolys; ++i) {
            const unsigned short* poly = &pm.polys[i * pm.nvp * 2];
            int nv = 0;
            while (nv < pm.nvp && poly[nv] != kRecastMeshNullIndex) {
                ++nv;
            }
            const bool flat = level[static_cast<std::size_t>(i)];
            const auto vertBase = static_cast<unsigned int>(verts.size() / 3);
            const auto triBase = static_cast<unsigned int>(tris.size() / 4);
            // Detour expects each polygon's detail vertices to start with copies of its corners (which it
            // drops); a level polygon's own lowered corners follow.
            unsigned short low = 0xffff;
            for (int k = 0; k < nv; ++k) {
                low = std::min(low, pm.verts[poly[k] * 3 + 1]);
            }
            for (int pass = 0; pass < 2; ++pass) {
                for (int k = 0; k < nv; ++k) {
                    const unsigned short* v = &pm.verts[poly[k] * 3];
                    const float x = pm.bmin[0] + v[0] * pm.cs;
                    const float z = pm.bmin[2] + v[2] * pm.cs;
                    float y = pm.bmin[1] + (pass == 1 && flat ? low : v[1]) * pm.ch;
                    if (pass == 1 && !flat) {
                        if (!probe) {
                            probe.emplace(input);
                        }
                        probe->Near(x, z, y, pm.cs + 2 * pm.ch, pm.ch, y);
                    }
                    verts.insert(verts.end(), {x, y, z});
                }
            }
            // A fan from corner 0; indices from nv on name this polygon's own detail vertices.
            const int offset = nv;
            for (int j = 2; j < nv; ++j) {
                unsigned char edges = 1 << 2;
                if (j == 2) {
                    edges |= 1 << 0;
                }
                if (j == nv - 1) {
                    edges |= 1 << 4;
                }
                tris.insert(tris.end(),
                            {static_cast<unsigned char>(offset), static_cast<unsigned char>(offset + j - 1),
                             static_cast<unsigned char>(offset + j), edges});
            }
            meshes.insert(meshes.end(), {vertBase, static_cast<unsigned int>(2 * nv), triBase,
                                         static_cast<unsigned int>(nv - 2)});
        }
    }
};

std::unique_ptr<NavMeshData> Fail(NavBakeReport& report, std::string why) {
    report.ok = false;
    report.error = std::move(why);
    LogError("NavMesh bake failed: " + report.error);
    return nullptr;
}

}  // namespace

void ReleaseNavBakeMemory() {
    ReleaseRecastBakeMemory();
}

std::string NavBakeSettings::Validate() const {
    auto in = [](float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; };
    if (!in(cellSize, 0.02f, 1.0f)) {
        return "cellSize out of [0.02, 1]";
    }
    if (!in(cellHeight, 0.01f, 1.0f)) {
        return "cellHeight out of [0.01, 1]";
    }
    if (!in(agentRadius, 0.0f, 100.0f)) {
        return "agentRadius out of [0, 100]";
    }
    if (!in(erosionRadius, 0.0f, agentRadius)) {
        return "erosionRadius out of [0, agentRadius]";
    }
    if (!in(agentHeight, cellHeight, 100.0f)) {
        return "agentHeight out of [cellHeight, 100]";
    }
    if (!in(agentClimb, 0.0f, agentHeight) || agentClimb >= agentHeight) {
        return "agentClimb out of [0, agentHeight)";
    }
    if (!in(maxSlope, 0.0f, 89.9f)) {
        return "maxSlope out of [0, 90)";
    }
    if (!in(minRegionArea, 0.0f, 1e6f) || !in(mergeRegionArea, 0.0f, 1e6f)) {
        return "region areas must be >= 0";
    }
    if (!in(maxEdgeLength, 0.0f, 1e6f)) {
        return "maxEdgeLength must be >= 0";
    }
    if (!in(maxSimplificationError, 0.1f, 3.0f)) {
        return "maxSimplificationError out of [0.1, 3]";
    }
    if (detailSampleDistance != 0 && !in(detailSampleDistance, cellSize, 1e6f)) {
        return "detailSampleDistance must be 0 or >= cellSize";
    }
    if (!in(detailSampleMaxError, 0.0f, 1e6f)) {
        return "detailSampleMaxError must be >= 0";
    }
    return {};
}

void NavBakeInput::AddBox(const Mat4& localToWorld, const Vec3& center, const Vec3& size, NavSourceKind kind,
                          int area) {
    boxes_.push_back(
        {localToWorld, center, glm::abs(size) * 0.5f, kind, std::clamp(area, 0, kMaxNavAreas - 1)});
}

void NavBakeInput::AddMesh(const Mat4& localToWorld, std::span<const Vec3> vertices,
                           std::span<const int> indices, NavSourceKind kind, int area) {
    const int base = static_cast<int>(vertices_.size() / 3);
    float lo = std::numeric_limits<float>::max();
    float hi = std::numeric_limits<float>::lowest();
    for (const Vec3& local : vertices) {
        const Vec3 w = Vec3(localToWorld * Vec4(local, 1.0f));
        vertices_.insert(vertices_.end(), {w.x, w.y, w.z});
        lo = std::min(lo, w.y);
        hi = std::max(hi, w.y);
    }
    const int first = static_cast<int>(triangles_.size() / 3);
    const int count = static_cast<int>(vertices.size());
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
            continue;
        }
        triangles_.insert(triangles_.end(), {base + a, base + b, base + c});
    }
    const int added = static_cast<int>(triangles_.size() / 3) - first;
    if (added > 0) {
        meshes_.push_back({first, added, kind, std::clamp(area, 0, kMaxNavAreas - 1), lo, hi});
    }
}

void NavBakeInput::Reserve(int boxes) {
    boxes_.reserve(static_cast<std::size_t>(std::max(boxes, 0)));
}

void NavBakeInput::Clear() {
    boxes_.clear();
    meshes_.clear();
    vertices_.clear();
    triangles_.clear();
}

bool NavBakeInput::HasWalkable() const {
    return std::any_of(boxes_.begin(), boxes_.end(),
                       [](const Box& b) { return b.kind == NavSourceKind::Walkable; }) ||
           std::any_of(meshes_.begin(), meshes_.end(),
                       [](const Mesh& m) { return m.kind == NavSourceKind::Walkable; });
}

std::unique_ptr<NavMeshData> BakeNavMesh(std::span<const Vec3> vertices, std::span<const int> indices,
                                         const NavBakeSettings& settings, NavBakeReport* report) {
    NavBakeInput input;
    input.AddTriangles(vertices, indices, NavSourceKind::Walkable);
    return BakeNavMesh(input, settings, report);
}

std::unique_ptr<NavMeshData> BakeNavMesh(const NavBakeInput& input, const NavBakeSettings& s,
                                         NavBakeReport* reportOut) {
    NavBakeReport local;
    NavBakeReport& report = reportOut != nullptr ? *reportOut : local;
    report = NavBakeReport{};
    if (std::string bad = s.Validate(); !bad.empty()) {
        return Fail(report, "settings: " + bad);
    }

    // The walkable geometry sets the extent; obstacles only matter where they cut it.
    Bounds walk;
    for (const NavBakeInput::Box& b : input.boxes()) {
        if (b.kind == NavSourceKind::Walkable) {
            for (const Vec3& c : BoxCorners(b)) {
                walk.Add(c);
            }
        }
    }
    const std::vector<float>& verts = input.vertices();
    const std::vector<int>& tris = input.triangles();
    for (const NavBakeInput::Mesh& m : input.meshes()) {
        if (m.kind != NavSourceKind::Walkable) {
            continue;
        }
        for (int t = m.firstTriangle * 3; t < (m.firstTriangle + m.triangleCount) * 3; ++t) {
            const int vi = tris[static_cast<std::size_t>(t)];
            walk.Add({verts[vi * 3], verts[vi * 3 + 1], verts[vi * 3 + 2]});
        }
    }
    if (walk.empty) {
        return Fail(report, "nothing walkable to bake");
    }

    const float cs = s.cellSize;
    const float ch = s.cellHeight;
    float bmin[3] = {walk.min.x - cs, 0, walk.min.z - cs};
    float bmax[3] = {walk.max.x + cs, 0, walk.max.z + cs};
    // Start the field 0.02 of a cell above a multiple of the cell height, so that surfaces at such heights
    // round up by 0.02 of a cell instead of by a whole one.
    bmin[1] = std::floor(walk.min.y / ch) * ch - 0.98f * ch;
    // Anything higher than an agent's head above the highest floor cannot change the mesh.
    bmax[1] = walk.max.y + s.agentHeight + ch;

    // The library's own rounding of the grid size.
    NavRecastGrid grid;
    grid.cellSize = cs;
    grid.cellHeight = ch;
    std::copy(bmin, bmin + 3, grid.bmin);
    std::copy(bmax, bmax + 3, grid.bmax);
    grid.width = static_cast<int>((grid.bmax[0] - grid.bmin[0]) / cs + 0.5f);
    grid.depth = static_cast<int>((grid.bmax[2] - grid.bmin[2]) / cs + 0.5f);
    const int walkableHeight = static_cast<int>(std::ceil(s.agentHeight / ch));
    const int walkableClimb = static_cast<int>(std::floor(s.agentClimb / ch + 1e-4f));
    const int walkableRadius = static_cast<int>(std::ceil(s.erosionRadius / cs - 1e-4f));
    const int maxEdgeLen = static_cast<int>(s.maxEdgeLength / cs);
    const int minRegionArea = static_cast<int>(s.minRegionArea / (cs * cs));
    const int mergeRegionArea = static_cast<int>(s.mergeRegionArea / (cs * cs));
    report.gridWidth = grid.width;
    report.gridDepth = grid.depth;
    if (grid.width > 4096 || grid.depth > 4096) {
        return Fail(report, "level too large for one tile at this cell size");
    }
    if ((grid.bmax[1] - grid.bmin[1]) / ch >= static_cast<float>(kRecastSpanMaxHeight)) {
        return Fail(report, "level too tall for this cell height");
    }

    NavRecastBake bake;
    if (!bake.CreateHeightfield(grid)) {
        return Fail(report, "out of memory for the height field");
    }
    const Grid g{bake, grid, static_cast<int>(std::ceil((grid.bmax[1] - grid.bmin[1]) / ch)), walkableClimb,
                 std::cos(s.maxSlope * kPi / 180.0f)};

    // Walkable geometry first: where spans merge, an obstacle rasterized later keeps its own (unwalkable)
    // top.
    std::vector<unsigned char> areas;
    std::vector<NavRecastSpan> spans;
    for (const NavSourceKind pass : {NavSourceKind::Walkable, NavSourceKind::Obstacle}) {
        for (const NavBakeInput::Box& b : input.boxes()) {
            if (b.kind == pass) {
                RasterizeBox(b, g, spans);
            }
        }
        for (const NavBakeInput::Mesh& m : input.meshes()) {
            if (m.kind == pass) {
                RasterizeMesh(input, m, g, areas);
            }
        }
    }

    // Erosion already keeps off every drop higher than a step (such neighbours are not connected), so the
    // ledge pass would only shave one more cell, at a tenth of the bake time.
    if (!bake.FilterAndCompact(walkableHeight, walkableClimb, walkableRadius == 0)) {
        return Fail(report, "compact height field: " + bake.firstError());
    }

    MarkObstacles(bake, input, s.agentClimb);
    if (walkableRadius > 0 && !bake.ErodeWalkableArea(walkableRadius)) {
        return Fail(report, "erosion: " + bake.firstError());
    }
    // Monotone partitioning: a third of the time of the watershed (which needs a distance field first). Its
    // longer, thinner polygons make no difference to paths, which are pulled straight across them.
    if (!bake.BuildRegionsMonotone(minRegionArea, mergeRegionArea)) {
        return Fail(report, "regions: " + bake.firstError());
    }
    if (!bake.BuildContours(s.maxSimplificationError, maxEdgeLen)) {
        return Fail(report, "contours: " + bake.firstError());
    }
    if (!bake.BuildPolyMesh(kRecastVertsPerPoly)) {
        return Fail(report, "polygons: " + bake.firstError());
    }
    NavRecastPolyMesh& pmesh = bake.polyMesh();
    if (pmesh.npolys == 0) {
        return Fail(report, "nothing walkable is left after erosion");
    }
    const bool sampled = s.detailSampleDistance > 0;
    if (sampled && !bake.BuildPolyMeshDetail(s.detailSampleDistance, s.detailSampleMaxError)) {
        return Fail(report, "detail mesh: " + bake.firstError());
    }

    // Detour areas are ours (0–15); a polygon's flags hold its area bit so area masks filter directly.
    std::vector<bool> level(static_cast<std::size_t>(pmesh.npolys));
    for (int i = 0; i < pmesh.npolys; ++i) {
        level[static_cast<std::size_t>(i)] = pmesh.areas[i] <= kMaxNavAreas;
        const int area = NavArea(pmesh.areas[i]);
        pmesh.areas[i] = static_cast<unsigned char>(area);
        pmesh.flags[i] = static_cast<unsigned short>(1u << area);
    }

    LevelDetail flat;
    NavRecastDetail detail;
    if (!sampled) {
        flat.Build(pmesh, level, input);
        detail.meshes = flat.meshes.data();
        detail.nmeshes = pmesh.npolys;
        detail.verts = flat.verts.data();
        detail.nverts = static_cast<int>(flat.verts.size() / 3);
        detail.tris = flat.tris.data();
        detail.ntris = static_cast<int>(flat.tris.size() / 4);
    }
    std::string why;
    std::unique_ptr<NavDetourMesh> mesh =
        bake.CreateMesh(sampled ? nullptr : &detail, s.agentHeight, s.erosionRadius, s.agentClimb, why);
    if (!mesh) {
        return Fail(report, why);
    }
    const int polys = pmesh.npolys;
    report.polygonCount = polys;
    report.vertexCount = pmesh.nverts;
    // Bounds of the polygons themselves, not of the grid they were found on.
    Bounds extent;
    for (int i = 0; i < pmesh.nverts; ++i) {
        const unsigned short* v = &pmesh.verts[i * 3];
        extent.Add({pmesh.bmin[0] + v[0] * cs, pmesh.bmin[1] + v[1] * ch, pmesh.bmin[2] + v[2] * cs});
    }
    std::unique_ptr<NavMeshData> data = NavMeshData::Adopt(std::move(mesh), s, polys, extent.min, extent.max);
    report.ok = true;
    return data;
}

}  // namespace engine
