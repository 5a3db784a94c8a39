// Navigation in the browser: the Recast/Detour steps the engine asks for (web/*.cpp), run by the npm
// package's WebAssembly build of the library. That module has a heap of its own: arrays are copied
// between our heap and its heap, and its objects stay on this side, named by small integer handles.
// The module object is Module['recast'], set before main by NavRecastLoader.js.

mergeInto(LibraryManager.library, {
  $LurkNav: {
    objects: [null],
    R: function () {
      return Module['recast'];
    },
    put: function (o) {
      LurkNav.objects.push(o);
      return LurkNav.objects.length - 1;
    },
    get: function (h) {
      return LurkNav.objects[h];
    },
    drop: function (h) {
      LurkNav.objects[h] = null;
    },
    vec: function (ptr) {
      return [HEAPF32[ptr >> 2], HEAPF32[(ptr >> 2) + 1], HEAPF32[(ptr >> 2) + 2]];
    },
    putVec: function (ptr, v) {
      HEAPF32[ptr >> 2] = v[0];
      HEAPF32[(ptr >> 2) + 1] = v[1];
      HEAPF32[(ptr >> 2) + 2] = v[2];
    },
    putVec3: function (ptr, v) {
      HEAPF32[ptr >> 2] = v.get_x();
      HEAPF32[(ptr >> 2) + 1] = v.get_y();
      HEAPF32[(ptr >> 2) + 2] = v.get_z();
    },
    // A package array (of class Type) holding a copy of `count` elements of our view `ours` from the byte
    // address ptr; `theirs` names the package's view of the same element type.
    copyIn: function (Type, ours, theirs, ptr, count) {
      var R = LurkNav.R();
      var a = new R[Type]();
      a.resize(count);
      var size = ours.BYTES_PER_ELEMENT;
      R[theirs].set(ours.subarray(ptr / size, ptr / size + count), a.getDataPointer() / size);
      return a;
    },
    floats: function (ptr, count) {
      return LurkNav.copyIn('FloatArray', HEAPF32, 'HEAPF32', ptr, count);
    },
    ints: function (ptr, count) {
      return LurkNav.copyIn('IntArray', HEAP32, 'HEAP32', ptr, count);
    },
    uints: function (ptr, count) {
      return LurkNav.copyIn('UnsignedIntArray', HEAPU32, 'HEAPU32', ptr, count);
    },
    bytes: function (ptr, count) {
      return LurkNav.copyIn('UnsignedCharArray', HEAPU8, 'HEAPU8', ptr, count);
    },
    free: function (a) {
      a.free();
      LurkNav.R().destroy(a);
    },
    failed: function (status) {
      return (status & 0x80000000) !== 0;
    },
    filter: function (m, flags) {
      var f = m.filters[flags];
      if (!f) {
        f = new (LurkNav.R().dtQueryFilter)();
        f.setIncludeFlags(flags);
        m.filters[flags] = f;
      }
      return f;
    },
    // Package memory: a block of n bytes, zeroed.
    alloc: function (n) {
      var R = LurkNav.R();
      var p = R._malloc(n);
      R.HEAPU8.fill(0, p, p + n);
      return p;
    },
  },

  lurk_nav_available__deps: ['$LurkNav'],
  lurk_nav_available: function () {
    return LurkNav.R() ? 1 : 0;
  },

  // ---- Bake ---------------------------------------------------------------------------------------

  // grid: int width, int depth, float bmin[3], float bmax[3], float cs, float ch
  lurk_nav_bake_begin__deps: ['$LurkNav'],
  lurk_nav_bake_begin: function (grid) {
    var R = LurkNav.R();
    if (!R) return 0;
    var b = {recast: new R.Recast(), ctx: new R.rcContext(), hf: null, chf: null, cset: null, pmesh: null,
             dmesh: null};
    b.hf = b.recast.allocHeightfield();
    var w = HEAP32[grid >> 2], d = HEAP32[(grid >> 2) + 1];
    var bmin = LurkNav.vec(grid + 8), bmax = LurkNav.vec(grid + 20);
    var cs = HEAPF32[(grid + 32) >> 2], ch = HEAPF32[(grid + 36) >> 2];
    if (!b.recast.createHeightfield(b.ctx, b.hf, w, d, bmin, bmax, cs, ch)) {
      b.recast.freeHeightfield(b.hf);
      return 0;
    }
    return LurkNav.put(b);
  },

  lurk_nav_bake_rasterize__deps: ['$LurkNav'],
  lurk_nav_bake_rasterize: function (h, verts, nverts, tris, areas, ntris, merge) {
    var b = LurkNav.get(h);
    var v = LurkNav.floats(verts, nverts * 3), t = LurkNav.ints(tris, ntris * 3), a = LurkNav.bytes(areas, ntris);
    var ok = b.recast.rasterizeTriangles(b.ctx, v, nverts, t, a, ntris, b.hf, merge);
    LurkNav.free(v);
    LurkNav.free(t);
    LurkNav.free(a);
    return ok ? 1 : 0;
  },

  lurk_nav_bake_compact__deps: ['$LurkNav'],
  lurk_nav_bake_compact: function (h, walkableHeight, walkableClimb, ledges) {
    var b = LurkNav.get(h), r = b.recast;
    r.filterLowHangingWalkableObstacles(b.ctx, walkableClimb, b.hf);
    if (ledges) r.filterLedgeSpans(b.ctx, walkableHeight, walkableClimb, b.hf);
    r.filterWalkableLowHeightSpans(b.ctx, walkableHeight, b.hf);
    b.chf = r.allocCompactHeightfield();
    var ok = r.buildCompactHeightfield(b.ctx, walkableHeight, walkableClimb, b.hf, b.chf);
    r.freeHeightfield(b.hf);
    b.hf = null;
    return ok ? 1 : 0;
  },

  lurk_nav_bake_mark__deps: ['$LurkNav'],
  lurk_nav_bake_mark: function (h, verts, n, hmin, hmax, area) {
    var b = LurkNav.get(h);
    var v = LurkNav.floats(verts, n * 3);
    b.recast.markConvexPolyArea(b.ctx, v, n, hmin, hmax, area, b.chf);
    LurkNav.free(v);
  },

  lurk_nav_bake_erode__deps: ['$LurkNav'],
  lurk_nav_bake_erode: function (h, radius) {
    var b = LurkNav.get(h);
    return b.recast.erodeWalkableArea(b.ctx, radius, b.chf) ? 1 : 0;
  },

  lurk_nav_bake_regions__deps: ['$LurkNav'],
  lurk_nav_bake_regions: function (h, minArea, mergeArea) {
    var b = LurkNav.get(h);
    return b.recast.buildRegionsMonotone(b.ctx, b.chf, 0, minArea, mergeArea) ? 1 : 0;
  },

  lurk_nav_bake_contours__deps: ['$LurkNav'],
  lurk_nav_bake_contours: function (h, maxError, maxEdge) {
    var b = LurkNav.get(h), R = LurkNav.R();
    b.cset = b.recast.allocContourSet();
    return b.recast.buildContours(b.ctx, b.chf, maxError, maxEdge, b.cset, R.RC_CONTOUR_TESS_WALL_EDGES) ? 1 : 0;
  },

  // Builds the polygons and writes their figures to info: int nverts, npolys, nvp; float bmin[3],
  // bmax[3], cs, ch.
  lurk_nav_bake_polymesh__deps: ['$LurkNav'],
  lurk_nav_bake_polymesh: function (h, nvp, info) {
    var b = LurkNav.get(h);
    b.pmesh = b.recast.allocPolyMesh();
    if (!b.recast.buildPolyMesh(b.ctx, b.cset, nvp, b.pmesh)) return 0;
    var pm = b.pmesh;
    HEAP32[info >> 2] = pm.get_nverts();
    HEAP32[(info >> 2) + 1] = pm.get_npolys();
    HEAP32[(info >> 2) + 2] = pm.get_nvp();
    for (var i = 0; i < 3; ++i) {
      HEAPF32[(info >> 2) + 3 + i] = pm.get_bmin(i);
      HEAPF32[(info >> 2) + 6 + i] = pm.get_bmax(i);
    }
    HEAPF32[(info >> 2) + 9] = pm.get_cs();
    HEAPF32[(info >> 2) + 10] = pm.get_ch();
    return 1;
  },

  // rcPolyMesh starts with its arrays: verts, polys, regs, flags, areas (the pinned version's layout,
  // checked against the accessors before use).
  lurk_nav_bake_polymesh_copy__deps: ['$LurkNav'],
  lurk_nav_bake_polymesh_copy: function (h, verts, polys, areas, flags) {
    var b = LurkNav.get(h), R = LurkNav.R(), pm = b.pmesh;
    var p = R.getPointer(pm) >> 2;
    var nv = pm.get_nverts(), np = pm.get_npolys(), nvp = pm.get_nvp();
    var pv = R.HEAPU32[p], pp = R.HEAPU32[p + 1], pf = R.HEAPU32[p + 3], pa = R.HEAPU32[p + 4];
    if (R.HEAP32[p + 5] !== nv || R.HEAP32[p + 6] !== np || (nv > 0 && R.HEAPU16[pv >> 1] !== pm.get_verts(0)) ||
        (np > 0 && R.HEAPU16[pp >> 1] !== pm.get_polys(0))) {
      err('Navigation: the polygon mesh of recast-navigation is not laid out as expected');
      return 0;
    }
    HEAPU16.set(R.HEAPU16.subarray(pv >> 1, (pv >> 1) + nv * 3), verts >> 1);
    HEAPU16.set(R.HEAPU16.subarray(pp >> 1, (pp >> 1) + np * nvp * 2), polys >> 1);
    HEAPU8.set(R.HEAPU8.subarray(pa, pa + np), areas);
    HEAPU16.set(R.HEAPU16.subarray(pf >> 1, (pf >> 1) + np), flags >> 1);
    return 1;
  },

  lurk_nav_bake_detail__deps: ['$LurkNav'],
  lurk_nav_bake_detail: function (h, sampleDist, sampleMaxError) {
    var b = LurkNav.get(h);
    b.dmesh = b.recast.allocPolyMeshDetail();
    return b.recast.buildPolyMeshDetail(b.ctx, b.pmesh, b.chf, sampleDist, sampleMaxError, b.dmesh) ? 1 : 0;
  },

  // Packs the mesh: areas and flags (ours) go back into the polygon mesh; detail (ours) replaces Recast's
  // when given (meshes != 0). Returns a mesh handle, or a negative step number on failure.
  lurk_nav_bake_create__deps: ['$LurkNav'],
  lurk_nav_bake_create: function (h, areas, flags, meshes, nmeshes, dverts, ndverts, dtris, ndtris, wh, wr, wc) {
    var b = LurkNav.get(h), R = LurkNav.R(), pm = b.pmesh;
    var p = R.getPointer(pm) >> 2, np = pm.get_npolys();
    var pf = R.HEAPU32[p + 3], pa = R.HEAPU32[p + 4];
    R.HEAPU8.set(HEAPU8.subarray(areas, areas + np), pa);
    R.HEAPU16.set(HEAPU16.subarray(flags >> 1, (flags >> 1) + np), pf >> 1);
    if (meshes) {
      // rcPolyMeshDetail: meshes, verts, tris, then the three counts. Our arrays, copied into blocks that
      // the library frees with the detail mesh.
      var dm = b.recast.allocPolyMeshDetail(), dp = R.getPointer(dm) >> 2;
      var m = R._malloc(nmeshes * 16), v = R._malloc(ndverts * 12), t = R._malloc(ndtris * 4);
      R.HEAPU32.set(HEAPU32.subarray(meshes >> 2, (meshes >> 2) + nmeshes * 4), m >> 2);
      R.HEAPF32.set(HEAPF32.subarray(dverts >> 2, (dverts >> 2) + ndverts * 3), v >> 2);
      R.HEAPU8.set(HEAPU8.subarray(dtris, dtris + ndtris * 4), t);
      R.HEAPU32[dp] = m;
      R.HEAPU32[dp + 1] = v;
      R.HEAPU32[dp + 2] = t;
      dm.set_nmeshes(nmeshes);
      dm.set_nverts(ndverts);
      dm.set_ntris(ndtris);
      if (b.dmesh) b.recast.freePolyMeshDetail(b.dmesh);
      b.dmesh = dm;
    }
    // dtNavMeshCreateParams in a zeroed block of its own (the binding's constructor leaves it uncleared).
    var block = LurkNav.alloc(256);
    var params = R.wrapPointer(block, R.dtNavMeshCreateParams);
    var builder = new R.DetourNavMeshBuilder();
    builder.setPolyMeshCreateParams(params, pm);
    builder.setPolyMeshDetailCreateParams(params, b.dmesh);
    params.set_vertCount(pm.get_nverts());
    params.set_polyCount(np);
    params.set_nvp(pm.get_nvp());
    params.set_detailVertsCount(b.dmesh.get_nverts());
    params.set_detailTriCount(b.dmesh.get_ntris());
    params.set_offMeshConCount(0);
    for (var i = 0; i < 3; ++i) {
      params.set_bmin(i, pm.get_bmin(i));
      params.set_bmax(i, pm.get_bmax(i));
    }
    params.set_cs(pm.get_cs());
    params.set_ch(pm.get_ch());
    params.set_walkableHeight(wh);
    params.set_walkableRadius(wr);
    params.set_walkableClimb(wc);
    params.set_buildBvTree(true);
    var result = builder.createNavMeshData(params);
    R._free(block);
    R.destroy(builder);
    b.recast.freeContourSet(b.cset);
    b.recast.freeCompactHeightfield(b.chf);
    b.recast.freePolyMesh(b.pmesh);
    b.recast.freePolyMeshDetail(b.dmesh);
    b.cset = b.chf = b.pmesh = b.dmesh = null;
    if (!result.get_success()) return -1;
    var navMesh = new R.NavMesh();
    if (!navMesh.initSolo(result.get_navMeshData())) return -2;
    var query = new R.NavMeshQuery();
    if (LurkNav.failed(query.init(navMesh, 2048))) return -3;
    // Scratch objects every query reuses, so a frame of agents creates no garbage on either side.
    var scratch = {ref: new R.UnsignedIntRef(), pt: new R.Vec3(), over: new R.BoolRef(), n: new R.IntRef(),
                   polys: new R.UnsignedIntArray(), verts: new R.FloatArray(), flags: new R.UnsignedCharArray(),
                   refs: new R.UnsignedIntArray(), area: new R.UnsignedCharRef()};
    return LurkNav.put({navMesh: navMesh, query: query, filters: {}, dt: navMesh.getNavMesh(), s: scratch});
  },

  lurk_nav_bake_end__deps: ['$LurkNav'],
  lurk_nav_bake_end: function (h) {
    var b = LurkNav.get(h), r = b.recast;
    if (b.hf) r.freeHeightfield(b.hf);
    if (b.chf) r.freeCompactHeightfield(b.chf);
    if (b.cset) r.freeContourSet(b.cset);
    if (b.pmesh) r.freePolyMesh(b.pmesh);
    if (b.dmesh) r.freePolyMeshDetail(b.dmesh);
    LurkNav.R().destroy(b.ctx);
    LurkNav.drop(h);
  },

  // ---- Mesh queries -------------------------------------------------------------------------------

  lurk_nav_mesh_free__deps: ['$LurkNav'],
  lurk_nav_mesh_free: function (h) {
    var m = LurkNav.get(h), R = LurkNav.R();
    for (var k in m.filters) R.destroy(m.filters[k]);
    for (var k in m.s) {
      if (m.s[k].free) m.s[k].free();
      R.destroy(m.s[k]);
    }
    m.query.destroy();
    m.navMesh.destroy();
    LurkNav.drop(h);
  },

  lurk_nav_nearest__deps: ['$LurkNav'],
  lurk_nav_nearest: function (h, center, extents, flags, refOut, pointOut) {
    var m = LurkNav.get(h), R = LurkNav.R();
    var ref = m.s.ref, pt = m.s.pt;
    ref.set_value(0);
    var s = m.query.findNearestPoly(LurkNav.vec(center), LurkNav.vec(extents), LurkNav.filter(m, flags), ref, pt,
                                    m.s.over);
    var r = ref.get_value();
    HEAPU32[refOut >> 2] = LurkNav.failed(s) ? 0 : r;
    LurkNav.putVec3(pointOut, pt);
    return (!LurkNav.failed(s) && r !== 0) ? 1 : 0;
  },

  // Returns -1 on failure, else the polygon count (partial in *partialOut).
  lurk_nav_path__deps: ['$LurkNav'],
  lurk_nav_path: function (h, start, end, startPos, endPos, flags, pathOut, maxPath, partialOut) {
    var m = LurkNav.get(h), R = LurkNav.R();
    var path = new R.UnsignedIntArray();
    var s = m.query.findPath(start, end, LurkNav.vec(startPos), LurkNav.vec(endPos), LurkNav.filter(m, flags), path,
                             maxPath);
    var n = Math.min(path.get_size(), maxPath);
    if (n > 0) HEAPU32.set(R.HEAPU32.subarray(path.getDataPointer() >> 2, (path.getDataPointer() >> 2) + n), pathOut >> 2);
    LurkNav.free(path);
    HEAP32[partialOut >> 2] = (s & 0x40) ? 1 : 0;  // DT_PARTIAL_RESULT
    return LurkNav.failed(s) ? -1 : n;
  },

  lurk_nav_closest__deps: ['$LurkNav'],
  lurk_nav_closest: function (h, ref, pos, out) {
    var m = LurkNav.get(h), R = LurkNav.R();
    var s = m.query.closestPointOnPoly(ref, LurkNav.vec(pos), m.s.pt, m.s.over);
    if (!LurkNav.failed(s)) LurkNav.putVec3(out, m.s.pt);
    return LurkNav.failed(s) ? 0 : 1;
  },

  // Returns -1 on failure, else the corner count.
  lurk_nav_straight__deps: ['$LurkNav'],
  lurk_nav_straight: function (h, start, end, path, count, cornersOut, flagsOut, maxCorners) {
    var m = LurkNav.get(h), R = LurkNav.R();
    var polys = m.s.polys, verts = m.s.verts, fl = m.s.flags, refs = m.s.refs, n = m.s.n;
    polys.resize(count);
    R.HEAPU32.set(HEAPU32.subarray(path >> 2, (path >> 2) + count), polys.getDataPointer() >> 2);
    verts.resize(maxCorners * 3);
    fl.resize(maxCorners);
    refs.resize(maxCorners);
    n.set_value(0);
    var s = m.query.findStraightPath(LurkNav.vec(start), LurkNav.vec(end), polys, verts, fl, refs, n, maxCorners, 0);
    var c = Math.min(n.get_value(), maxCorners);
    if (!LurkNav.failed(s) && c > 0) {
      var vp = verts.getDataPointer() >> 2;
      HEAPF32.set(R.HEAPF32.subarray(vp, vp + c * 3), cornersOut >> 2);
      if (flagsOut) HEAPU8.set(R.HEAPU8.subarray(fl.getDataPointer(), fl.getDataPointer() + c), flagsOut);
    }
    return LurkNav.failed(s) ? -1 : c;
  },

  // out: float t, float normal[3]; returns -1 on failure, else the count of visited polygons.
  lurk_nav_raycast__deps: ['$LurkNav'],
  lurk_nav_raycast: function (h, start, startPos, end, flags, out, visitedOut, maxVisited) {
    var m = LurkNav.get(h), R = LurkNav.R();
    // dtRaycastHit: t, hitNormal[3], hitEdgeIndex, path, pathCount, maxPath, pathCost.
    var hit = new R.dtRaycastHit();
    var hp = R.getPointer(hit) >> 2;
    var buf = R._malloc(maxVisited * 4);
    R.HEAPU32[hp + 5] = buf;
    hit.set_maxPath(maxVisited);
    var s = m.query.raycast(start, LurkNav.vec(startPos), LurkNav.vec(end), LurkNav.filter(m, flags), 0, hit, 0);
    var n = Math.min(hit.get_pathCount(), maxVisited);
    HEAPF32[out >> 2] = hit.get_t();
    for (var i = 0; i < 3; ++i) HEAPF32[(out >> 2) + 1 + i] = hit.get_hitNormal(i);
    if (n > 0) HEAPU32.set(R.HEAPU32.subarray(buf >> 2, (buf >> 2) + n), visitedOut >> 2);
    R.HEAPU32[hp + 5] = 0;
    R._free(buf);
    R.destroy(hit);
    return LurkNav.failed(s) ? -1 : n;
  },

  lurk_nav_poly_area__deps: ['$LurkNav'],
  lurk_nav_poly_area: function (h, ref) {
    var m = LurkNav.get(h), R = LurkNav.R();
    var s = m.navMesh.getPolyArea(ref, m.s.area);
    var area = m.s.area.get_value();
    return LurkNav.failed(s) ? -1 : area;
  },

  // Corners (and, in neisOut when not null, each edge's neighbour code) of a polygon; 0 when none.
  lurk_nav_poly_corners__deps: ['$LurkNav'],
  lurk_nav_poly_corners: function (h, ref, out, neisOut, maxCorners) {
    var m = LurkNav.get(h);
    var r = m.navMesh.getTileAndPolyByRef(ref);
    if (LurkNav.failed(r.get_status())) return 0;
    var tile = r.get_tile(), poly = r.get_poly();
    var n = Math.min(poly.get_vertCount(), maxCorners);
    for (var i = 0; i < n; ++i) {
      var vi = poly.get_verts(i) * 3;
      HEAPF32[(out >> 2) + i * 3] = tile.get_verts(vi);
      HEAPF32[(out >> 2) + i * 3 + 1] = tile.get_verts(vi + 1);
      HEAPF32[(out >> 2) + i * 3 + 2] = tile.get_verts(vi + 2);
      if (neisOut) HEAPU16[(neisOut >> 1) + i] = poly.get_neis(i);
    }
    return n;
  },

  // Polygons within radius of pos reached over the mesh from ref; returns their count.
  lurk_nav_polys_around__deps: ['$LurkNav'],
  lurk_nav_polys_around: function (h, ref, pos, radius, flags, out, maxPolys) {
    var m = LurkNav.get(h), R = LurkNav.R();
    var refs = new R.UnsignedIntArray(), parents = new R.UnsignedIntArray(), costs = new R.FloatArray();
    refs.resize(maxPolys); parents.resize(maxPolys); costs.resize(maxPolys);
    var n = new R.IntRef();
    var s = m.query.findPolysAroundCircle(ref, LurkNav.vec(pos), radius, LurkNav.filter(m, flags), refs, parents, costs,
                                          n, maxPolys);
    var c = LurkNav.failed(s) ? -1 : Math.min(n.get_value(), maxPolys);
    if (c > 0) HEAPU32.set(R.HEAPU32.subarray(refs.getDataPointer() >> 2, (refs.getDataPointer() >> 2) + c), out >> 2);
    LurkNav.free(refs); LurkNav.free(parents); LurkNav.free(costs);
    R.destroy(n);
    return c;
  },

  // ---- Crowd --------------------------------------------------------------------------------------

  lurk_nav_crowd_create__deps: ['$LurkNav'],
  lurk_nav_crowd_create: function (mesh, maxAgents, maxRadius) {
    var m = LurkNav.get(mesh), R = LurkNav.R();
    var crowd = new R.dtCrowd();
    if (!crowd.init(maxAgents, maxRadius, m.dt)) {
      R.destroy(crowd);
      return 0;
    }
    // dtCrowdAgent: active, state, partial, then the corridor: pos[3], target[3], path, npath, maxPath
    // (256 in the pinned version, as web/NavDetourCrowd.cpp assumes).
    var a0 = R.getPointer(crowd.getAgent(0));
    var cp = R.getPointer(crowd.getAgent(0).get_corridor());
    if (cp - a0 !== 4 || R.HEAP32[(cp + 32) >> 2] !== 256) {
      err('Navigation: the crowd agents of recast-navigation are not laid out as expected');
      R.destroy(crowd);
      return 0;
    }
    return LurkNav.put({crowd: crowd, mesh: m});
  },

  lurk_nav_crowd_free__deps: ['$LurkNav'],
  lurk_nav_crowd_free: function (h) {
    LurkNav.R().destroy(LurkNav.get(h).crowd);
    LurkNav.drop(h);
  },

  lurk_nav_crowd_avoidance__deps: ['$LurkNav'],
  lurk_nav_crowd_avoidance: function (h, velBias, divs, rings, depth) {
    var c = LurkNav.get(h).crowd;
    var p = c.getObstacleAvoidanceParams(0);
    p.set_velBias(velBias);
    p.set_adaptiveDivs(divs);
    p.set_adaptiveRings(rings);
    p.set_adaptiveDepth(depth);
    c.setObstacleAvoidanceParams(0, p);
  },

  // params: float radius, height, maxAcceleration, maxSpeed, collisionQueryRange, pathOptimizationRange,
  // separationWeight; then bytes updateFlags, obstacleAvoidanceType, queryFilterType.
  $LurkNavParams__deps: ['$LurkNav'],
  $LurkNavParams: function (ptr) {
    var R = LurkNav.R();
    var p = new R.dtCrowdAgentParams();
    var f = ptr >> 2;
    p.set_radius(HEAPF32[f]);
    p.set_height(HEAPF32[f + 1]);
    p.set_maxAcceleration(HEAPF32[f + 2]);
    p.set_maxSpeed(HEAPF32[f + 3]);
    p.set_collisionQueryRange(HEAPF32[f + 4]);
    p.set_pathOptimizationRange(HEAPF32[f + 5]);
    p.set_separationWeight(HEAPF32[f + 6]);
    p.set_updateFlags(HEAPU8[ptr + 28]);
    p.set_obstacleAvoidanceType(HEAPU8[ptr + 29]);
    p.set_queryFilterType(HEAPU8[ptr + 30]);
    p.set_userData(0);
    return p;
  },

  lurk_nav_crowd_add__deps: ['$LurkNav', '$LurkNavParams'],
  lurk_nav_crowd_add: function (h, pos, params) {
    var p = LurkNavParams(params);
    var i = LurkNav.get(h).crowd.addAgent(LurkNav.vec(pos), p);
    LurkNav.R().destroy(p);
    return i;
  },

  lurk_nav_crowd_params__deps: ['$LurkNav', '$LurkNavParams'],
  lurk_nav_crowd_params: function (h, i, params) {
    var p = LurkNavParams(params);
    LurkNav.get(h).crowd.updateAgentParameters(i, p);
    LurkNav.R().destroy(p);
  },

  lurk_nav_crowd_remove__deps: ['$LurkNav'],
  lurk_nav_crowd_remove: function (h, i) {
    LurkNav.get(h).crowd.removeAgent(i);
  },

  lurk_nav_crowd_target__deps: ['$LurkNav'],
  lurk_nav_crowd_target: function (h, i, ref, pos) {
    LurkNav.get(h).crowd.requestMoveTarget(i, ref, LurkNav.vec(pos));
  },

  lurk_nav_crowd_velocity__deps: ['$LurkNav'],
  lurk_nav_crowd_velocity: function (h, i, vel) {
    LurkNav.get(h).crowd.requestMoveVelocity(i, LurkNav.vec(vel));
  },

  lurk_nav_crowd_update__deps: ['$LurkNav'],
  lurk_nav_crowd_update: function (h, dt) {
    LurkNav.get(h).crowd.update(dt, null);
  },

  // out: float npos[3], vel[3], corridor pos[3], corridor target[3]; int targetState, npath;
  // then the corridor's polygons (up to maxPath). Returns 1.
  lurk_nav_crowd_agent__deps: ['$LurkNav'],
  lurk_nav_crowd_agent: function (h, i, out, pathOut, maxPath) {
    var R = LurkNav.R();
    var a = LurkNav.get(h).crowd.getAgent(i);
    var o = out >> 2;
    for (var k = 0; k < 3; ++k) {
      HEAPF32[o + k] = a.get_npos(k);
      HEAPF32[o + 3 + k] = a.get_vel(k);
    }
    var cp = (R.getPointer(a) + 4) >> 2;
    for (var k = 0; k < 6; ++k) HEAPF32[o + 6 + k] = R.HEAPF32[cp + k];
    HEAP32[o + 12] = a.get_targetState();
    var n = R.HEAP32[cp + 7], pp = R.HEAPU32[cp + 6] >> 2;
    HEAP32[o + 13] = n;
    var c = Math.min(n, maxPath);
    if (pathOut && c > 0) HEAPU32.set(R.HEAPU32.subarray(pp, pp + c), pathOut >> 2);
    return 1;
  },

  // setCorridor, as the crowd's own planning leaves an agent.
  lurk_nav_crowd_adopt__deps: ['$LurkNav'],
  lurk_nav_crowd_adopt: function (h, i, end, path, count, partial) {
    var R = LurkNav.R(), c = LurkNav.get(h).crowd;
    var a = c.getEditableAgent(i);
    var ap = R.getPointer(a), cp = (ap + 4) >> 2;
    var maxPath = R.HEAP32[cp + 8];
    var n = Math.min(count, maxPath);
    R.HEAPF32[cp + 3] = HEAPF32[end >> 2];
    R.HEAPF32[cp + 4] = HEAPF32[(end >> 2) + 1];
    R.HEAPF32[cp + 5] = HEAPF32[(end >> 2) + 2];
    R.HEAPU32.set(HEAPU32.subarray(path >> 2, (path >> 2) + n), R.HEAPU32[cp + 6] >> 2);
    R.HEAP32[cp + 7] = n;
    R.HEAPU8[ap + 2] = partial ? 1 : 0;
    a.set_targetState(R.DT_CROWDAGENT_TARGET_VALID);
    a.set_targetReplanTime(0);
  },
});
