/*
 * Runs Recast's steps from solid spans to polygons and packs the result into a Detour mesh. Each
 * step reads what an earlier one left in State: height field, compact field, contours, polygon
 * mesh, detail mesh; calling them out of order dereferences a null pointer. Recast's buffers come
 * from a static arena that lives as long as the State, so only one NavRecastBake may exist at a
 * time. The finished mesh uses Detour's own allocator and therefore outlives the bake.
 */
#include "engine/nav/NavRecastBake.h"

#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>
#include <recastnavigation/RecastAlloc.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/nav/native/NativeDetour.h"

namespace engine {

static_assert(kRecastNullArea == RC_NULL_AREA && kRecastMeshNullIndex == RC_MESH_NULL_IDX &&
              kRecastSpanMaxHeight == RC_SPAN_MAX_HEIGHT && kRecastVertsPerPoly == DT_VERTS_PER_POLYGON);

namespace {

// Search nodes of one query; a 40 × 40 map bakes to a few hundred polygons.
constexpr int kQueryNodes = 2048;

// Keeps the first error Recast reports so the bake can say why it failed.
class BakeContext : public rcContext {
  public:
    // The base constructor switches logging and timing on; only the log is wanted.
    BakeContext() : rcContext(true) { enableTimer(false); }
    std::string firstError;

  protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && firstError.empty()) {
            firstError.assign(msg, static_cast<std::size_t>(std::max(len, 0)));
        }
    }
};

// Recast's working memory during a bake. Every buffer Recast allocates in a bake is freed before the bake
// returns, so one block kept from bake to bake serves them all: bumping a pointer instead of going to the
// system saves the page faults of fresh memory, a seventh of the bake. The block grows to the largest bake
// seen (about 1.6 MB for a 30 × 30 level); ReleaseRecastBakeMemory gives it back.
class BakeArena {
  public:
    // Takes over Recast's allocator for the length of one bake. The first bake finds no block, so
    // its buffers come from malloc while requested_ adds up their sizes; the destructor turns that
    // sum into the size of the next block.
    BakeArena() {
        if (capacity_ < wanted_) {
            // Nothing in the block is live between bakes, so it is replaced without copying. If
            // malloc fails the capacity is 0, allocations fall back to malloc, and the next bake
            // tries again.
            std::free(block_);
            block_ = static_cast<char*>(std::malloc(wanted_));
            capacity_ = block_ != nullptr ? wanted_ : 0;
        }
        used_ = 0;
        requested_ = 0;
        rcAllocSetCustom(&Alloc, &Free);
    }
    ~BakeArena() {
        // Recast goes back to its default allocator before the spilled buffers are released.
        rcAllocSetCustom(nullptr, nullptr);
        for (void* p : spilled_) {
            std::free(p);
        }
        spilled_.clear();
        // Grows only when this bake did not fit, with a quarter to spare: 8 MB requested makes the
        // next block 10 MB. A bake that asked for more than kMaxKept leaves the size alone and
        // keeps spilling.
        if (requested_ > capacity_ && requested_ <= kMaxKept) {
            wanted_ = requested_ + requested_ / 4;
        }
    }
    BakeArena(const BakeArena&) = delete;
    BakeArena& operator=(const BakeArena&) = delete;

    // Must not run during a bake, whose Recast objects point into the block. Clearing wanted_
    // makes the next bake measure afresh.
    static void Release() {
        std::free(block_);
        block_ = nullptr;
        capacity_ = 0;
        wanted_ = 0;
    }

  private:
    static constexpr std::size_t kMaxKept = std::size_t{32} << 20;

    static void* Alloc(std::size_t size, rcAllocHint) {
        // Rounds up to a multiple of 16, so 20 becomes 32, which keeps every piece as aligned as
        // the block's start.
        const std::size_t n = (size + 15) & ~std::size_t{15};
        // Counts every request, spilled or not. As Free gives nothing back, the block has to hold
        // the sum of all buffers and not just the peak.
        requested_ += n;
        if (used_ + n <= capacity_) {
            void* p = block_ + used_;
            used_ += n;
            return p;
        }
        // used_ stays put, so a smaller request later can still fit in the block.
        void* p = std::malloc(n);
        if (p != nullptr) {
            spilled_.push_back(p);
        }
        return p;
    }
    // Does nothing because the whole block is reused at once by the next bake and spilled buffers
    // are freed by the destructor.
    static void Free(void*) {}

    static inline char* block_ = nullptr;
    static inline std::size_t capacity_ = 0;
    static inline std::size_t wanted_ = 0;
    static inline std::size_t used_ = 0;
    static inline std::size_t requested_ = 0;
    static inline std::vector<void*> spilled_;
};

struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursFree {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

}  // namespace

struct NavRecastBake::State {
    // Declared before every Recast object so that it outlives them.
    const BakeArena arena;
    BakeContext ctx;
    std::unique_ptr<rcHeightfield, HeightfieldFree> hf;
    std::unique_ptr<rcCompactHeightfield, CompactFree> chf;
    std::unique_ptr<rcContourSet, ContoursFree> cset;
    std::unique_ptr<rcPolyMesh, PolyMeshFree> pmesh;
    std::unique_ptr<rcPolyMeshDetail, DetailFree> dmesh;
    // Its pointers lead into pmesh and last only as long as that does.
    NavRecastPolyMesh view;
};

void ReleaseRecastBakeMemory() {
    BakeArena::Release();
}

NavRecastBake::NavRecastBake() : state_(std::make_unique<State>()) {}
NavRecastBake::~NavRecastBake() = default;

const std::string& NavRecastBake::firstError() const {
    return state_->ctx.firstError;
}

bool NavRecastBake::CreateHeightfield(const NavRecastGrid& g) {
    state_->hf.reset(rcAllocHeightfield());
    return state_->hf && rcCreateHeightfield(&state_->ctx, *state_->hf, g.width, g.depth, g.bmin, g.bmax,
                                             g.cellSize, g.cellHeight);
}

// Columns are not range-checked by rcAddSpan, so x and z must lie inside the grid. Overlapping
// spans merge; if their tops differ by at most mergeThreshold the higher area id wins, otherwise
// the later span's does, which is why the order counts.
void NavRecastBake::AddSpans(std::span<const NavRecastSpan> spans, int mergeThreshold) {
    for (const NavRecastSpan& s : spans) {
        rcAddSpan(&state_->ctx, *state_->hf, s.x, s.z, s.smin, s.smax, s.area, mergeThreshold);
    }
}

void NavRecastBake::RasterizeTriangles(const float* verts, int vertexCount, const int* tris,
                                       const unsigned char* areas, int triangleCount, int mergeThreshold) {
    rcRasterizeTriangles(&state_->ctx, verts, vertexCount, tris, areas, triangleCount, *state_->hf,
                         mergeThreshold);
}

bool NavRecastBake::FilterAndCompact(int walkableHeight, int walkableClimb, bool filterLedges) {
    State& s = *state_;
    // Comes first because it makes low obstacles on walkable ground walkable again and would undo
    // what the ledge filter removes.
    rcFilterLowHangingWalkableObstacles(&s.ctx, walkableClimb, *s.hf);
    if (filterLedges) {
        rcFilterLedgeSpans(&s.ctx, walkableHeight, walkableClimb, *s.hf);
    }
    rcFilterWalkableLowHeightSpans(&s.ctx, walkableHeight, *s.hf);
    s.chf.reset(rcAllocCompactHeightfield());
    const bool ok = s.chf && rcBuildCompactHeightfield(&s.ctx, walkableHeight, walkableClimb, *s.hf, *s.chf);
    // The compact field replaces the solid one, so no spans or triangles can be added from here
    // on, even after a failure.
    s.hf.reset();
    return ok;
}

// Changes only spans that are still walkable, between hmin and hmax in world units. Marking with
// kRecastNullArea cuts a hole; it has to happen before the regions are built to have an effect.
void NavRecastBake::MarkConvexPolyArea(const float* verts, int vertexCount, float hmin, float hmax,
                                       unsigned char area) {
    rcMarkConvexPolyArea(&state_->ctx, verts, vertexCount, hmin, hmax, area, *state_->chf);
}

// The radius is in cells: 3 at a cell size of 0.1 takes about 0.3 units off every border.
bool NavRecastBake::ErodeWalkableArea(int radius) {
    return rcErodeWalkableArea(&state_->ctx, radius, *state_->chf);
}

bool NavRecastBake::BuildRegionsMonotone(int minRegionArea, int mergeRegionArea) {
    // Border size 0, since the field is a single tile with no neighbours to overlap. The monotone
    // method needs no distance field built beforehand.
    return rcBuildRegionsMonotone(&state_->ctx, *state_->chf, 0, minRegionArea, mergeRegionArea);
}

bool NavRecastBake::BuildContours(float maxError, int maxEdgeLength) {
    state_->cset.reset(rcAllocContourSet());
    return state_->cset && rcBuildContours(&state_->ctx, *state_->chf, maxError, maxEdgeLength, *state_->cset);
}

// maxVertsPerPoly must not exceed kRecastVertsPerPoly, or Detour refuses the mesh later. The view
// is filled only on success.
bool NavRecastBake::BuildPolyMesh(int maxVertsPerPoly) {
    State& s = *state_;
    s.pmesh.reset(rcAllocPolyMesh());
    if (!s.pmesh || !rcBuildPolyMesh(&s.ctx, *s.cset, maxVertsPerPoly, *s.pmesh)) {
        return false;
    }
    const rcPolyMesh& pm = *s.pmesh;
    NavRecastPolyMesh& v = s.view;
    v.verts = pm.verts;
    v.polys = pm.polys;
    v.areas = pm.areas;
    // Recast leaves the flags at 0 and Detour's filter passes only polygons sharing a bit with the
    // include flags, so the caller has to set them through the view before CreateMesh.
    v.flags = pm.flags;
    v.nverts = pm.nverts;
    v.npolys = pm.npolys;
    v.nvp = pm.nvp;
    rcVcopy(v.bmin, pm.bmin);
    rcVcopy(v.bmax, pm.bmax);
    v.cs = pm.cs;
    v.ch = pm.ch;
    return true;
}

bool NavRecastBake::BuildPolyMeshDetail(float sampleDistance, float sampleMaxError) {
    State& s = *state_;
    s.dmesh.reset(rcAllocPolyMeshDetail());
    return s.dmesh && rcBuildPolyMeshDetail(&s.ctx, *s.pmesh, *s.chf, sampleDistance, sampleMaxError, *s.dmesh);
}

NavRecastPolyMesh& NavRecastBake::polyMesh() {
    return state_->view;
}

// The three walkable sizes are in world units here, unlike the cell counts of FilterAndCompact.
// Without a given detail, BuildPolyMeshDetail must have succeeded first.
std::unique_ptr<NavDetourMesh> NavRecastBake::CreateMesh(const NavRecastDetail* detail, float walkableHeight,
                                                         float walkableRadius, float walkableClimb,
                                                         std::string& error) {
    const rcPolyMesh& pm = *state_->pmesh;
    dtNavMeshCreateParams params{};
    params.verts = pm.verts;
    params.vertCount = pm.nverts;
    params.polys = pm.polys;
    params.polyAreas = pm.areas;
    params.polyFlags = pm.flags;
    params.polyCount = pm.npolys;
    params.nvp = pm.nvp;
    if (detail != nullptr) {
        // Detour reads one entry per polygon in the polygons' order, so the given detail must
        // match polyCount.
        params.detailMeshes = detail->meshes;
        params.detailVerts = detail->verts;
        params.detailVertsCount = detail->nverts;
        params.detailTris = detail->tris;
        params.detailTriCount = detail->ntris;
    } else {
        const rcPolyMeshDetail& dm = *state_->dmesh;
        params.detailMeshes = dm.meshes;
        params.detailVerts = dm.verts;
        params.detailVertsCount = dm.nverts;
        params.detailTris = dm.tris;
        params.detailTriCount = dm.ntris;
    }
    params.walkableHeight = walkableHeight;
    params.walkableRadius = walkableRadius;
    params.walkableClimb = walkableClimb;
    rcVcopy(params.bmin, pm.bmin);
    rcVcopy(params.bmax, pm.bmax);
    params.cs = pm.cs;
    params.ch = pm.ch;
    // The tree speeds up finding polygons in a box, as FindNearestPoly does.
    params.buildBvTree = true;

    unsigned char* navData = nullptr;
    int navDataSize = 0;
    // A bake that left no vertices or no polygons also ends here.
    if (!dtCreateNavMeshData(&params, &navData, &navDataSize)) {
        error = "Detour could not pack the mesh";
        return nullptr;
    }
    auto state = std::make_unique<NavDetourMesh::State>();
    state->mesh = dtAllocNavMesh();
    if (state->mesh == nullptr) {
        dtFree(navData);
        error = "out of memory for the mesh";
        return nullptr;
    }
    // DT_TILE_FREE_DATA hands navData to the mesh only if init succeeds; on failure it is still
    // ours to free, while the state frees the mesh object.
    if (dtStatusFailed(state->mesh->init(navData, navDataSize, DT_TILE_FREE_DATA))) {
        dtFree(navData);
        error = "Detour refused the mesh";
        return nullptr;
    }
    state->query = dtAllocNavMeshQuery();
    // From here the mesh owns navData, so dropping the state on failure releases everything.
    if (state->query == nullptr || dtStatusFailed(state->query->init(state->mesh, kQueryNodes))) {
        error = "out of memory for the mesh queries";
        return nullptr;
    }
    return std::make_unique<NavDetourMesh>(std::move(state));
}

}  // namespace engine
