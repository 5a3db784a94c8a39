#pragma once
// The Recast steps of one bake, behind one small interface so that the library underneath can be the
// system's Recast (native/) or its WebAssembly build in the browser (web/). NavMeshBuilder decides what
// goes in and in which order; this only runs the library's steps on one single-tile height field.
#include <memory>
#include <span>
#include <string>

#include "engine/nav/NavDetourMesh.h"

namespace engine {

// The library's limits and markers that the builder relies on.
inline constexpr unsigned char kRecastNullArea = 0;
inline constexpr unsigned short kRecastMeshNullIndex = 0xffff;
inline constexpr int kRecastSpanMaxHeight = (1 << 13) - 1;
inline constexpr int kRecastVertsPerPoly = 6;

// The height field's grid, in world units and cells.
struct NavRecastGrid {
    int width = 0;
    int depth = 0;
    float bmin[3] = {0, 0, 0};
    float bmax[3] = {0, 0, 0};
    float cellSize = 0;
    float cellHeight = 0;
};

// One solid span of one column, in cells from the bottom of the field.
struct NavRecastSpan {
    int x = 0;
    int z = 0;
    unsigned short smin = 0;
    unsigned short smax = 0;
    unsigned char area = 0;
};

// The polygons Recast found, in its own layout (cells from the grid's corner); areas and flags may be
// changed before CreateMesh.
struct NavRecastPolyMesh {
    const unsigned short* verts = nullptr;  // three a vertex
    const unsigned short* polys = nullptr;  // nvp corners then nvp neighbours, a polygon
    unsigned char* areas = nullptr;
    unsigned short* flags = nullptr;
    int nverts = 0;
    int npolys = 0;
    int nvp = 0;
    float bmin[3] = {0, 0, 0};
    float bmax[3] = {0, 0, 0};
    float cs = 0;
    float ch = 0;
};

// Surface heights of every polygon, in Detour's detail layout.
struct NavRecastDetail {
    const unsigned int* meshes = nullptr;  // first vertex, vertex count, first triangle, triangle count
    const float* verts = nullptr;
    const unsigned char* tris = nullptr;  // three indices and the edge flags
    int nmeshes = 0;
    int nverts = 0;
    int ntris = 0;
};

class NavRecastBake {
  public:
    struct State;
    NavRecastBake();
    ~NavRecastBake();
    NavRecastBake(const NavRecastBake&) = delete;
    NavRecastBake& operator=(const NavRecastBake&) = delete;

    bool CreateHeightfield(const NavRecastGrid& grid);
    // Spans and triangles are rasterized in the order given.
    void AddSpans(std::span<const NavRecastSpan> spans, int mergeThreshold);
    void RasterizeTriangles(const float* verts, int vertexCount, const int* tris, const unsigned char* areas,
                            int triangleCount, int mergeThreshold);
    // The three span filters (the ledge filter only when asked), then the compact height field.
    bool FilterAndCompact(int walkableHeight, int walkableClimb, bool filterLedges);
    void MarkConvexPolyArea(const float* verts, int vertexCount, float hmin, float hmax, unsigned char area);
    bool ErodeWalkableArea(int radius);
    bool BuildRegionsMonotone(int minRegionArea, int mergeRegionArea);
    bool BuildContours(float maxError, int maxEdgeLength);
    bool BuildPolyMesh(int maxVertsPerPoly);
    bool BuildPolyMeshDetail(float sampleDistance, float sampleMaxError);
    // Valid after BuildPolyMesh.
    NavRecastPolyMesh& polyMesh();
    // Packs the polygons (with their current areas and flags) and the given detail, or Recast's own when
    // detail is null, into a Detour mesh with its query. nullptr with the reason in error.
    std::unique_ptr<NavDetourMesh> CreateMesh(const NavRecastDetail* detail, float walkableHeight,
                                              float walkableRadius, float walkableClimb, std::string& error);
    // The first error the library reported in this bake.
    const std::string& firstError() const;

  private:
    std::unique_ptr<State> state_;
};

// Gives back memory that bakes keep for the next one (see ReleaseNavBakeMemory).
void ReleaseRecastBakeMemory();

}  // namespace engine
