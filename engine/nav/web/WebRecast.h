/*
 * Declares the C interface through which the browser backend reaches Recast and Detour, and
 * defines the State that owns a mesh handle. Bakes, meshes and crowds each have their own handles:
 * a bake yields a mesh through lurk_nav_bake_create, and a crowd is made on a mesh. The callers
 * take a handle as valid only when it is positive, and give it back through the matching end or
 * free call.
 */
#pragma once
// The JavaScript side of the browser backend (NavRecast.js): each call runs one step of the npm
// package's Recast/Detour on objects it keeps under integer handles. Pointers are into our own heap.
#include "engine/nav/NavDetourMesh.h"

extern "C" {
int lurk_nav_available();

// The grid arrives as an untyped pointer, so the compiler cannot notice when the struct and its
// reader disagree on the layout; the same goes for info, params and the agent record below.
int lurk_nav_bake_begin(const void* grid);
int lurk_nav_bake_rasterize(int bake, const float* verts, int nverts, const int* tris, const unsigned char* areas,
                            int ntris, int mergeThreshold);
// The callers read 0 as failure for this and the other stages that return a result, except the
// create call, which returns a handle or an error number.
int lurk_nav_bake_compact(int bake, int walkableHeight, int walkableClimb, int ledges);
void lurk_nav_bake_mark(int bake, const float* verts, int n, float hmin, float hmax, int area);
int lurk_nav_bake_erode(int bake, int radius);
int lurk_nav_bake_regions(int bake, int minArea, int mergeArea);
int lurk_nav_bake_contours(int bake, float maxError, int maxEdge);
int lurk_nav_bake_polymesh(int bake, int nvp, void* info);
// Has no size arguments: the buffers must already be sized from the counts that
// lurk_nav_bake_polymesh wrote to info.
int lurk_nav_bake_polymesh_copy(int bake, unsigned short* verts, unsigned short* polys, unsigned char* areas,
                                unsigned short* flags);
int lurk_nav_bake_detail(int bake, float sampleDist, float sampleMaxError);
int lurk_nav_bake_create(int bake, const unsigned char* areas, const unsigned short* flags,
                         const unsigned int* meshes, int nmeshes, const float* dverts, int ndverts,
                         const unsigned char* dtris, int ndtris, float walkableHeight, float walkableRadius,
                         float walkableClimb);
void lurk_nav_bake_end(int bake);

void lurk_nav_mesh_free(int mesh);
int lurk_nav_nearest(int mesh, const float* center, const float* extents, int flags, engine::NavPolyRef* ref,
                     float* point);
// Returns a count, and the callers take a negative one as failure; the straight path, raycast and
// polygons-around calls are read the same way. Nearest and closest report failure with 0 instead.
int lurk_nav_path(int mesh, engine::NavPolyRef start, engine::NavPolyRef end, const float* startPos,
                  const float* endPos, int flags, engine::NavPolyRef* path, int maxPath, int* partial);
int lurk_nav_closest(int mesh, engine::NavPolyRef ref, const float* pos, float* out);
int lurk_nav_straight(int mesh, const float* start, const float* end, const engine::NavPolyRef* path, int count,
                      float* corners, unsigned char* flags, int maxCorners);
int lurk_nav_raycast(int mesh, engine::NavPolyRef start, const float* startPos, const float* end, int flags,
                     float* out, engine::NavPolyRef* visited, int maxVisited);
int lurk_nav_poly_area(int mesh, engine::NavPolyRef ref);
// neis may be null when only the corners are wanted; otherwise it needs room for maxCorners
// entries, as out does for three times as many floats.
int lurk_nav_poly_corners(int mesh, engine::NavPolyRef ref, float* out, unsigned short* neis, int maxCorners);
int lurk_nav_polys_around(int mesh, engine::NavPolyRef ref, const float* pos, float radius, int flags,
                          engine::NavPolyRef* out, int maxPolys);

int lurk_nav_crowd_create(int mesh, int maxAgents, float maxRadius);
void lurk_nav_crowd_free(int crowd);
void lurk_nav_crowd_avoidance(int crowd, float velBias, int divs, int rings, int depth);
int lurk_nav_crowd_add(int crowd, const float* pos, const void* params);
void lurk_nav_crowd_params(int crowd, int index, const void* params);
void lurk_nav_crowd_remove(int crowd, int index);
void lurk_nav_crowd_target(int crowd, int index, engine::NavPolyRef ref, const float* pos);
void lurk_nav_crowd_velocity(int crowd, int index, const float* vel);
void lurk_nav_crowd_update(int crowd, float dt);
// The path may be null, which is how callers ask for the agent record alone.
int lurk_nav_crowd_agent(int crowd, int index, void* out, engine::NavPolyRef* path, int maxPath);
void lurk_nav_crowd_adopt(int crowd, int index, const float* end, const engine::NavPolyRef* path, int count,
                          int partial);
}

namespace engine {

// Defined in this header because three sources need it complete: the mesh queries, the crowd that
// reads the handle, and the bake that fills it in. Copying a State would free the same handle
// twice, so it is held by one unique_ptr.
struct NavDetourMesh::State {
    ~State() {
        if (handle > 0) {
            lurk_nav_mesh_free(handle);
        }
    }
    int handle = 0;
};

}  // namespace engine
