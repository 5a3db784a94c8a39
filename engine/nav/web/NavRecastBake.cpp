/*
 * Runs a Recast bake stage by stage on the JavaScript side and turns the result into a
 * NavDetourMesh. The stages build on each other: the heightfield, its spans and triangles,
 * filtering and compacting, area marking and erosion, regions, contours, the polygon mesh with its
 * detail, and last CreateMesh. Spans and triangles only collect in State until Flush sends them,
 * while the later stages go straight through on the bake's handle. BuildPolyMesh copies its result
 * back, for polyMesh to show and for CreateMesh to send the areas and flags again.
 */
#include "engine/nav/NavRecastBake.h"

#include <algorithm>
#include <vector>

#include "engine/nav/web/WebRecast.h"

namespace engine {

struct NavRecastBake::State {
    ~State() {
        if (handle > 0) {
            lurk_nav_bake_end(handle);
        }
    }
    int handle = 0;
    NavRecastGrid grid;
    // Rasterizing waits until the field is filtered, so that one copy into the package's heap carries it
    // all; the order of spans and triangles is kept.
    std::vector<float> verts;
    // Three indices into verts for each triangle, with one entry in areas to match; Flush takes
    // the triangle count from areas, so the two must grow together.
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    // The one threshold that holds for everything waiting in the batch.
    int mergeThreshold = 0;
    std::vector<unsigned short> pverts;
    std::vector<unsigned short> ppolys;
    std::vector<unsigned char> pareas;
    std::vector<unsigned short> pflags;
    NavRecastPolyMesh view;
    std::string error;

    void Flush() {
        if (!tris.empty()) {
            lurk_nav_bake_rasterize(handle, verts.data(), static_cast<int>(verts.size() / 3), tris.data(),
                                    areas.data(), static_cast<int>(areas.size()), mergeThreshold);
        }
        // Emptied after each send, so indices of the next batch count from 0 again.
        verts.clear();
        tris.clear();
        areas.clear();
    }
};

// Does nothing here, since the buffers of a bake belong to its State and go with it.
void ReleaseRecastBakeMemory() {}

NavRecastBake::NavRecastBake() : state_(std::make_unique<State>()) {}
NavRecastBake::~NavRecastBake() = default;

const std::string& NavRecastBake::firstError() const {
    return state_->error;
}

bool NavRecastBake::CreateHeightfield(const NavRecastGrid& grid) {
    // Checked before any other bridge call, so a bake without the library stops with a message; a
    // handle that is not positive fails without one.
    if (lurk_nav_available() == 0) {
        state_->error = "the navigation library is not loaded";
        return false;
    }
    state_->grid = grid;
    state_->handle = lurk_nav_bake_begin(&state_->grid);
    return state_->handle > 0;
}

// The library binds no call that adds a span, so each span goes in as a sliver of a triangle inside its
// column whose lowest and highest points round to the span's cells exactly as Recast rounds them (half a
// cell inside each end, the top kept within the field).
void NavRecastBake::AddSpans(std::span<const NavRecastSpan> spans, int mergeThreshold) {
    State& s = *state_;
    const NavRecastGrid& g = s.grid;
    if (mergeThreshold != s.mergeThreshold) {
        // The flush must come before the new value is stored, because Flush sends the waiting
        // triangles with the old threshold.
        s.Flush();
        s.mergeThreshold = mergeThreshold;
    }
    for (const NavRecastSpan& span : spans) {
        // A quarter in from either side keeps the sliver inside its own column, so it cannot mark
        // a neighbour.
        const float x0 = g.bmin[0] + (static_cast<float>(span.x) + 0.25f) * g.cellSize;
        const float x1 = g.bmin[0] + (static_cast<float>(span.x) + 0.75f) * g.cellSize;
        const float z = g.bmin[2] + (static_cast<float>(span.z) + 0.5f) * g.cellSize;
        // With bmin 0 and a cell height of 0.2, a span from 3 to 5 gets lo 0.7 and hi 0.9, which
        // are 3.5 and 4.5 cells; rounding down and up gives back 3 and 5. A span one cell high
        // gets equal ends, and the outer max keeps hi from falling below lo.
        const float lo = std::min(g.bmin[1] + (static_cast<float>(span.smin) + 0.5f) * g.cellHeight, g.bmax[1]);
        const float hi =
            std::max(lo, std::min(g.bmin[1] + (static_cast<float>(span.smax) - 0.5f) * g.cellHeight, g.bmax[1]));
        // The index of the first new vertex, so it has to be taken before the insert.
        const int base = static_cast<int>(s.verts.size() / 3);
        s.verts.insert(s.verts.end(), {x0, lo, z, x0, hi, z, x1, hi, z});
        s.tris.insert(s.tris.end(), {base, base + 1, base + 2});
        s.areas.push_back(span.area);
    }
}

void NavRecastBake::RasterizeTriangles(const float* verts, int vertexCount, const int* tris,
                                       const unsigned char* areas, int triangleCount, int mergeThreshold) {
    State& s = *state_;
    if (mergeThreshold != s.mergeThreshold) {
        s.Flush();
        s.mergeThreshold = mergeThreshold;
    }
    // Only the vertices the triangles use are copied.
    std::vector<int> remap(static_cast<std::size_t>(vertexCount), -1);
    for (int t = 0; t < triangleCount * 3; ++t) {
        int& to = remap[static_cast<std::size_t>(tris[t])];
        // A vertex is copied at its first use and found again through remap. In an empty batch the
        // triangles 5, 6, 7 and 5, 7, 8 become 0, 1, 2 and 0, 2, 3 with four vertices copied. Each
        // index must lie below vertexCount.
        if (to < 0) {
            to = static_cast<int>(s.verts.size() / 3);
            s.verts.insert(s.verts.end(), verts + tris[t] * 3, verts + tris[t] * 3 + 3);
        }
        s.tris.push_back(to);
    }
    s.areas.insert(s.areas.end(), areas, areas + triangleCount);
}

bool NavRecastBake::FilterAndCompact(int walkableHeight, int walkableClimb, bool filterLedges) {
    // Sends what is still waiting, since compacting works on the field as it stands on the other
    // side.
    state_->Flush();
    return lurk_nav_bake_compact(state_->handle, walkableHeight, walkableClimb, filterLedges ? 1 : 0) != 0;
}

void NavRecastBake::MarkConvexPolyArea(const float* verts, int vertexCount, float hmin, float hmax,
                                       unsigned char area) {
    lurk_nav_bake_mark(state_->handle, verts, vertexCount, hmin, hmax, area);
}

bool NavRecastBake::ErodeWalkableArea(int radius) {
    return lurk_nav_bake_erode(state_->handle, radius) != 0;
}

bool NavRecastBake::BuildRegionsMonotone(int minRegionArea, int mergeRegionArea) {
    return lurk_nav_bake_regions(state_->handle, minRegionArea, mergeRegionArea) != 0;
}

bool NavRecastBake::BuildContours(float maxError, int maxEdgeLength) {
    return lurk_nav_bake_contours(state_->handle, maxError, maxEdgeLength) != 0;
}

bool NavRecastBake::BuildPolyMesh(int maxVertsPerPoly) {
    State& s = *state_;
    // Filled by the bridge as raw memory: three ints, then eight floats, in this order.
    struct Info {
        int nverts, npolys, nvp;
        float bmin[3], bmax[3], cs, ch;
    } info{};
    if (lurk_nav_bake_polymesh(s.handle, maxVertsPerPoly, &info) == 0) {
        return false;
    }
    s.pverts.resize(static_cast<std::size_t>(info.nverts) * 3);
    // Each polygon takes nvp vertex indices followed by nvp neighbour entries, so 10 polygons with
    // an nvp of 6 need 120 values.
    s.ppolys.resize(static_cast<std::size_t>(info.npolys) * info.nvp * 2);
    s.pareas.resize(static_cast<std::size_t>(info.npolys));
    s.pflags.resize(static_cast<std::size_t>(info.npolys));
    if (lurk_nav_bake_polymesh_copy(s.handle, s.pverts.data(), s.ppolys.data(), s.pareas.data(), s.pflags.data()) ==
        0) {
        s.error = "unexpected polygon mesh layout";
        return false;
    }
    NavRecastPolyMesh& v = s.view;
    // The view owns nothing: its pointers lead into the vectors of State, so they end with this
    // bake and must be set again whenever the vectors are resized.
    v.verts = s.pverts.data();
    v.polys = s.ppolys.data();
    v.areas = s.pareas.data();
    v.flags = s.pflags.data();
    v.nverts = info.nverts;
    v.npolys = info.npolys;
    v.nvp = info.nvp;
    std::copy(info.bmin, info.bmin + 3, v.bmin);
    std::copy(info.bmax, info.bmax + 3, v.bmax);
    v.cs = info.cs;
    v.ch = info.ch;
    return true;
}

bool NavRecastBake::BuildPolyMeshDetail(float sampleDistance, float sampleMaxError) {
    return lurk_nav_bake_detail(state_->handle, sampleDistance, sampleMaxError) != 0;
}

NavRecastPolyMesh& NavRecastBake::polyMesh() {
    return state_->view;
}

std::unique_ptr<NavDetourMesh> NavRecastBake::CreateMesh(const NavRecastDetail* detail, float walkableHeight,
                                                         float walkableRadius, float walkableClimb,
                                                         std::string& error) {
    State& s = *state_;
    // Areas and flags are sent from this side's copies, so they must be filled by BuildPolyMesh
    // first; vertices and polygons are not sent back. Without a detail, null pointers go out with
    // counts of 0.
    const int h = lurk_nav_bake_create(
        s.handle, s.pareas.data(), s.pflags.data(), detail != nullptr ? detail->meshes : nullptr,
        detail != nullptr ? detail->nmeshes : 0, detail != nullptr ? detail->verts : nullptr,
        detail != nullptr ? detail->nverts : 0, detail != nullptr ? detail->tris : nullptr,
        detail != nullptr ? detail->ntris : 0, walkableHeight, walkableRadius, walkableClimb);
    if (h <= 0) {
        // Only -1 and -2 have messages of their own, and every other failing value falls to the
        // last one. The error string is left alone on success.
        error = h == -1 ? "Detour could not pack the mesh"
                : h == -2 ? "Detour refused the mesh"
                          : "out of memory for the mesh queries";
        return nullptr;
    }
    auto state = std::make_unique<NavDetourMesh::State>();
    // From here the State owns the handle and frees it with the mesh, apart from the bake's own
    // handle.
    state->handle = h;
    return std::make_unique<NavDetourMesh>(std::move(state));
}

}  // namespace engine
