#!/usr/bin/env python3
"""Proves the level maps playable: format, objects, and that the hider can walk every key, the door and every
gold pick-up from its spawn.

Usage: mapcheck.py [--quiet] [--show] PATH...   (a PATH is a MapN.tmj file or a folder holding Map1.tmj ... Map50.tmj)
Exits 0 when every map passes, 1 otherwise, printing one line per fault: "<file>: <object or cell>: <fault>".

The walk is a grid search for a capsule of radius 0.5: it moves between the centres of neighbouring walkable
tiles (a one-tile gap is just wide enough), never onto walls, holes or deadly ground, and climbs between the
floor and the raised floor only along a ramp, in the ramp's own direction. Pushable obstacles count as blocking,
so no level ever needs a push to be finished.
"""

import json
import math
import os
import re
import sys
from collections import deque

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tiles  # noqa: E402

LEVELS = 50
SEEKER_KINDS = {"Enemy%d" % i for i in range(1, 7)}
GOLD_KINDS = {"GoldInGame1", "GoldInGame5", "GoldInGame10"}
FACINGS = {"Forward", "BackWard", "Right", "Left"}
SHAPES = {"box", "ball"}
POINT_TYPES = {"HiderSpawn", "SeekerSpawn", "Key", "Door", "Gold", "Sentry"}
RECT_TYPES = {"Obstacle", "Deadly"}
LINE_TYPES = {"Guard"}
LOOKS = {"N", "E", "S", "W"}
FIRST_PATROL_LEVEL = 20  # sentries and guards come once the seekers have been learnt
MIN_SEEKER_DISTANCE = 6.0  # world units from the hider's spawn
CLEARANCE = 0.35  # a pick-up or spawn point keeps this far from walls and deadly ground (world units)
SIGHT = 3.5  # how far a seeker's sight test reaches
HIDER_RADIUS = 0.5
FLIP_BITS = 0xE0000000
SIZE_W = (12, 20)
SIZE_H = (16, 32)

NEIGHBOURS = [(0, -1), (1, 0), (0, 1), (-1, 0)]


class Grid:
    """The cells of a map: what stands on each tile, and which tiles connect for the walking hider."""

    def __init__(self, width, height):
        self.w = width
        self.h = height
        self.kind = [["hole"] * width for _ in range(height)]  # ground kind, or "wall"
        self.deadly = [[False] * width for _ in range(height)]  # under a Deadly rectangle
        self.obstacle = [[False] * width for _ in range(height)]
        self._ramp_heights = {}

    def inside(self, x, y):
        return 0 <= x < self.w and 0 <= y < self.h

    def blocked(self, x, y, obstacles=True):
        if not self.inside(x, y):
            return True
        k = self.kind[y][x]
        if k == "wall" or k in tiles.DEADLY_KINDS or self.deadly[y][x]:
            return True
        return obstacles and self.obstacle[y][x]

    def hazard(self, x, y):
        """Kills or blocks the hider when stood on: walls, holes, water, lava, Deadly areas."""
        return self.blocked(x, y, obstacles=False)

    def ramp_runs(self):
        """Heights at both ends of every ramp tile, and a fault for each ramp that leads nowhere.

        A straight run of ramp tiles of one direction rises one unit over its length, from the floor at its low
        end to the raised floor at its high end."""
        faults = []
        self._ramp_heights = {}
        for y in range(self.h):
            for x in range(self.w):
                k = self.kind[y][x]
                if k not in tiles.RAMP_DIRS:
                    continue
                dx, dy = tiles.RAMP_DIRS[k]
                if self.inside(x - dx, y - dy) and self.kind[y - dy][x - dx] == k:
                    continue  # not the low end of its run
                run = [(x, y)]
                while self.inside(run[-1][0] + dx, run[-1][1] + dy) and \
                        self.kind[run[-1][1] + dy][run[-1][0] + dx] == k:
                    run.append((run[-1][0] + dx, run[-1][1] + dy))
                n = len(run)
                for i, c in enumerate(run):
                    self._ramp_heights[c] = (round(i / n, 9), round((i + 1) / n, 9))
                lo = (x - dx, y - dy)
                hi = (run[-1][0] + dx, run[-1][1] + dy)
                lo_ok = self.inside(*lo) and self.kind[lo[1]][lo[0]] == "floor" and not self.deadly[lo[1]][lo[0]]
                hi_ok = self.inside(*hi) and self.kind[hi[1]][hi[0]] == "raised" and not self.deadly[hi[1]][hi[0]]
                if not (lo_ok and hi_ok):
                    faults.append("tile (%d, %d): %s run of %d does not lead from floor (at its low end) up to "
                                  "raised floor (at its high end)" % (x, y, k, n))
        return faults

    def edge_height(self, x, y, d):
        """Height of the edge of tile (x, y) that faces direction d, or None when the tile cannot be left that way."""
        k = self.kind[y][x]
        if k == "floor":
            return 0.0
        if k == "raised":
            return 1.0
        if k in tiles.RAMP_DIRS:
            up = tiles.RAMP_DIRS[k]
            lo, hi = self._ramp_heights.get((x, y), (0.0, 1.0))
            if d == up:
                return hi
            if d == (-up[0], -up[1]):
                return lo
        return None  # the sides of a ramp, or not walkable

    def level(self, x, y):
        """Standing height class: 0 floor, 1 raised, None for ramps (both and neither)."""
        k = self.kind[y][x]
        return 0 if k == "floor" else 1 if k == "raised" else None

    def steps(self, x, y, obstacles=True):
        here = self.kind[y][x]
        for d in NEIGHBOURS:
            nx, ny = x + d[0], y + d[1]
            if self.blocked(nx, ny, obstacles):
                continue
            there = self.kind[ny][nx]
            if here == there and here in ("floor", "raised"):  # the common case, without ramp arithmetic
                yield nx, ny
                continue
            a = self.edge_height(x, y, d)
            b = self.edge_height(nx, ny, (-d[0], -d[1]))
            if a is not None and a == b:
                yield nx, ny

    def distances(self, start, avoid=None, obstacles=True):
        """Walking distance in tiles from `start` to every reachable tile."""
        dist = {start: 0}
        if self.blocked(*start, obstacles) or (avoid and start in avoid):
            return {}
        q = deque([start])
        while q:
            c = q.popleft()
            for n in self.steps(*c, obstacles):
                if n not in dist and not (avoid and n in avoid):
                    dist[n] = dist[c] + 1
                    q.append(n)
        return dist

    def clear_of_hazards(self, px, py, radius):
        """True when a disc at tile coordinates (px, py) touches no wall, hole or deadly tile."""
        for y in range(int(math.floor(py - radius)), int(math.floor(py + radius)) + 1):
            for x in range(int(math.floor(px - radius)), int(math.floor(px + radius)) + 1):
                if not self.hazard(x, y):
                    continue
                nx = min(max(px, x), x + 1)
                ny = min(max(py, y), y + 1)
                if (nx - px) ** 2 + (ny - py) ** 2 < radius * radius:
                    return False
        return True

    def sight_clear(self, ax, ay, bx, by):
        """No wall tile on the segment between two points in tile coordinates (sampled finely)."""
        n = max(1, int(math.hypot(bx - ax, by - ay) / 0.05))
        for i in range(n + 1):
            t = i / n
            x, y = ax + (bx - ax) * t, ay + (by - ay) * t
            cx, cy = int(math.floor(x)), int(math.floor(y))
            if self.inside(cx, cy) and self.kind[cy][cx] == "wall":
                return False
        return True

    def watched_by(self, sx, sy, reach):
        """Tiles an enemy standing at (sx, sy) can see the hider's centre on, looking any way: within `reach`
        of a point of the tile and with a clear line to it. Tiles a floor above or below it are safe."""
        own = self.level(int(sx), int(sy))
        seen = set()
        for y in range(self.h):
            for x in range(self.w):
                if self.blocked(x, y, obstacles=False):
                    continue
                lv = self.level(x, y)
                if own is not None and lv is not None and lv != own:
                    continue
                probes = [(x + 0.5, y + 0.5)] + [(x + a, y + b) for a in (0.15, 0.85) for b in (0.15, 0.85)]
                for px, py in probes:
                    if math.hypot(px - sx, py - sy) <= reach and self.sight_clear(sx, sy, px, py):
                        seen.add((x, y))
                        break
        return seen


class MapFile:
    """One parsed map and the faults found in it."""

    def __init__(self, name, data, base_dir, level=None):
        self.name = name
        self.data = data
        self.base_dir = base_dir
        self.level = level
        self.faults = []
        self.grid = None
        self.objects = []  # (type, object) for every object in the objects layer
        self.kinds_by_gid = {}
        self.obstacle_cells = {}  # id(object) -> tiles under an Obstacle
        self.routes = {}  # id(object) -> a Guard's route points, tile coordinates
        self.route = None  # walking lengths spawn -> key 0 -> ... -> door, when found
        self.summary = {}

    def fault(self, where, text):
        self.faults.append("%s: %s: %s" % (self.name, where, text))


def _props(obj):
    """Properties of a map or object as name -> (type, value)."""
    out = {}
    for p in obj.get("properties", []) or []:
        if isinstance(p, dict) and "name" in p:
            out[p["name"]] = (p.get("type", "string"), p.get("value"))
    return out


def _prop(m, where, props, name, ptype, required=True):
    if name not in props:
        if required:
            m.fault(where, "missing property %r" % name)
        return None
    t, v = props[name]
    ok = {"string": isinstance(v, str), "int": isinstance(v, int) and not isinstance(v, bool),
          "float": isinstance(v, (int, float)) and not isinstance(v, bool), "bool": isinstance(v, bool)}[ptype]
    if t != ptype or not ok:
        m.fault(where, "property %r must be of type %s, is %s %r" % (name, ptype, t, v))
        return None
    return v


def _obj_where(o):
    return "object %s (%s%s)" % (o.get("id"), o.get("type") or o.get("class") or "?",
                                 (" " + repr(o["name"])) if o.get("name") else "")


def _check_tileset(m):
    d = m.data
    sets = d.get("tilesets")
    if not isinstance(sets, list) or len(sets) != 1:
        m.fault("tilesets", "need exactly one tileset (the embedded 'tiles')")
        return
    ts = sets[0]
    if "source" in ts:
        m.fault("tileset", "must be embedded in the map, not an external .tsx")
        return
    if ts.get("firstgid") != 1:
        m.fault("tileset", "firstgid must be 1, is %r" % ts.get("firstgid"))
    if ts.get("tilewidth") != tiles.TILE or ts.get("tileheight") != tiles.TILE:
        m.fault("tileset", "tiles must be %d x %d pixels" % (tiles.TILE, tiles.TILE))
    image = ts.get("image")
    if not isinstance(image, str) or not image:
        m.fault("tileset", "has no image")
    else:
        path = os.path.join(m.base_dir, image)
        if not os.path.isfile(path):
            m.fault("tileset", "image %r not found next to the map" % image)
        else:
            with open(path, "rb") as f:
                size = tiles.png_size(f.read(32))
            if size is None:
                m.fault("tileset", "image %r is not a PNG" % image)
            elif size != (ts.get("imagewidth"), ts.get("imageheight")):
                m.fault("tileset", "image %r is %dx%d, the tileset says %sx%s" %
                        (image, size[0], size[1], ts.get("imagewidth"), ts.get("imageheight")))
    count = ts.get("tilecount")
    cols = ts.get("columns")
    if not isinstance(count, int) or count <= 0 or not isinstance(cols, int) or cols <= 0:
        m.fault("tileset", "bad tilecount/columns")
        return
    seen = {}
    for t in ts.get("tiles", []) or []:
        tid = t.get("id")
        kind = t.get("type", t.get("class"))
        if not isinstance(tid, int) or not 0 <= tid < count:
            m.fault("tileset", "tile id %r outside 0..%d" % (tid, count - 1))
            continue
        if kind not in tiles.KINDS:
            m.fault("tileset", "tile %d has unknown type %r (known: %s)" % (tid, kind, ", ".join(tiles.KINDS)))
            continue
        if kind in seen:
            m.fault("tileset", "tiles %d and %d are both %r" % (seen[kind], tid, kind))
        seen[kind] = tid
        m.kinds_by_gid[1 + tid] = kind
    m.tilecount = count


def _check_layers(m):
    d = m.data
    w, h = d.get("width"), d.get("height")
    layers = d.get("layers")
    if not isinstance(layers, list):
        m.fault("layers", "missing")
        return None
    by_name = {}
    ids = set()
    for layer in layers:
        name = layer.get("name")
        lid = layer.get("id")
        if lid in ids:
            m.fault("layer %r" % name, "duplicate layer id %r" % lid)
        ids.add(lid)
        if name not in ("ground", "walls", "objects"):
            m.fault("layer %r" % name, "unknown layer (the maps have ground, walls and objects)")
            continue
        if name in by_name:
            m.fault("layer %r" % name, "appears twice")
        by_name[name] = layer
        if layer.get("opacity") != 1 or layer.get("visible") is not True:
            m.fault("layer %r" % name, "must be written with opacity 1 and visible true")
        want = "objectgroup" if name == "objects" else "tilelayer"
        if layer.get("type") != want:
            m.fault("layer %r" % name, "must be a %s" % want)
    nl = d.get("nextlayerid")
    if ids and all(isinstance(i, int) for i in ids) and (not isinstance(nl, int) or nl <= max(ids)):
        m.fault("map", "nextlayerid %r is not above the largest layer id %d" % (nl, max(ids)))
    for name in ("ground", "walls", "objects"):
        if name not in by_name:
            m.fault("layer %r" % name, "missing")
    if any(by_name.get(n, {}).get("type") != t for n, t in
           (("ground", "tilelayer"), ("walls", "tilelayer"), ("objects", "objectgroup"))):
        return None

    grid = Grid(w, h)
    for name in ("ground", "walls"):
        layer = by_name[name]
        data = layer.get("data")
        if layer.get("encoding") not in (None, "csv") or layer.get("compression"):
            m.fault("layer %r" % name, "store tile data uncompressed (Tiled: layer format CSV)")
            return None
        if layer.get("width") != w or layer.get("height") != h or not isinstance(data, list) or len(data) != w * h:
            m.fault("layer %r" % name, "must cover the map, %d x %d tiles" % (w, h))
            return None
        for i, raw in enumerate(data):
            x, y = i % w, i // w
            where = "layer %r tile (%d, %d)" % (name, x, y)
            if not isinstance(raw, int) or raw < 0:
                m.fault(where, "bad gid %r" % raw)
                continue
            gid = raw & ~FLIP_BITS
            if gid == 0:
                continue
            if gid > getattr(m, "tilecount", 0):
                m.fault(where, "gid %d is outside the tileset (1..%d)" % (gid, getattr(m, "tilecount", 0)))
                continue
            kind = m.kinds_by_gid.get(gid)
            if kind is None:
                m.fault(where, "gid %d is a tile without a known type" % gid)
                continue
            if raw & FLIP_BITS and kind in tiles.RAMP_DIRS:
                m.fault(where, "flipped or rotated ramp: its arrow no longer shows its direction; use the %s tile "
                        "that points the way you mean" % "/".join(sorted(tiles.RAMP_DIRS)))
            if name == "ground":
                if kind not in tiles.GROUND_KINDS:
                    m.fault(where, "%r belongs on the walls layer" % kind)
                    continue
                grid.kind[y][x] = kind
            else:
                if kind not in tiles.WALL_KINDS:
                    m.fault(where, "%r belongs on the ground layer" % kind)
                    continue
        if name == "walls":
            for i, raw in enumerate(data):
                if isinstance(raw, int) and raw > 0 and m.kinds_by_gid.get(raw & ~FLIP_BITS) == "wall":
                    grid.kind[i // w][i % w] = "wall"
    return by_name["objects"], grid


def _point_cell(o):
    return (o.get("x", 0) / tiles.TILE, o.get("y", 0) / tiles.TILE)


def _check_objects(m, group):
    g = m.grid
    objects = group.get("objects")
    if not isinstance(objects, list):
        m.fault("layer 'objects'", "has no object list")
        return
    ids = []
    for o in objects:
        ids.append(o.get("id"))
    seen = set()
    for i in ids:
        if not isinstance(i, int):
            m.fault("objects", "object id %r is not an integer" % i)
        elif i in seen:
            m.fault("objects", "object id %d used twice" % i)
        seen.add(i)
    nid = m.data.get("nextobjectid")
    int_ids = [i for i in ids if isinstance(i, int)]
    if int_ids and (not isinstance(nid, int) or nid <= max(int_ids)):
        m.fault("map", "nextobjectid %r is not above the largest object id %d" % (nid, max(int_ids)))

    # first pass: shapes, properties, areas
    for o in objects:
        otype = o.get("type") or o.get("class") or ""
        where = _obj_where(o)
        props = _props(o)
        if otype in POINT_TYPES:
            if o.get("point") is not True:
                m.fault(where, "must be a point object")
                continue
            px, py = _point_cell(o)
            if not (0 <= px < g.w and 0 <= py < g.h):
                m.fault(where, "lies outside the map")
                continue
        elif otype in RECT_TYPES:
            if o.get("point") or o.get("ellipse") or o.get("polygon") or o.get("polyline") or \
                    not (o.get("width", 0) > 0 and o.get("height", 0) > 0):
                m.fault(where, "must be a rectangle with a size")
                continue
            x0, y0 = o.get("x", 0) / tiles.TILE, o.get("y", 0) / tiles.TILE
            x1, y1 = x0 + o["width"] / tiles.TILE, y0 + o["height"] / tiles.TILE
            if o.get("rotation", 0) != 0:
                m.fault(where, "must not be rotated")
            if x0 < 0 or y0 < 0 or x1 > g.w or y1 > g.h:
                m.fault(where, "reaches outside the map")
                continue
            cells = [(x, y) for y in range(int(math.floor(y0)), int(math.ceil(y1)))
                     for x in range(int(math.floor(x0)), int(math.ceil(x1)))]
            if otype == "Deadly":
                for x, y in cells:
                    g.deadly[y][x] = True
            else:
                shape = _prop(m, where, props, "shape", "string")
                mass = _prop(m, where, props, "mass", "float")
                if shape is not None and shape not in SHAPES:
                    m.fault(where, "unknown shape %r (known: %s)" % (shape, ", ".join(sorted(SHAPES))))
                if shape == "ball" and o["width"] != o["height"]:
                    m.fault(where, "a ball needs a square rectangle")
                if mass is not None and not mass > 0:
                    m.fault(where, "mass must be above 0")
                m.obstacle_cells[id(o)] = cells
        elif otype in LINE_TYPES:
            line = o.get("polyline")
            if not isinstance(line, list) or len(line) < 2 or o.get("point") or o.get("polygon"):
                m.fault(where, "must be a polyline of at least two points (its route)")
                continue
            if o.get("rotation", 0) != 0:
                m.fault(where, "must not be rotated")
            pts = [((o.get("x", 0) + q.get("x", 0)) / tiles.TILE, (o.get("y", 0) + q.get("y", 0)) / tiles.TILE)
                   for q in line]
            if any(not (0 <= px < g.w and 0 <= py < g.h) for px, py in pts):
                m.fault(where, "its route leaves the map")
                continue
            m.routes[id(o)] = pts
        else:
            m.fault(where, "unknown object type %r (known: %s)" %
                    (otype, ", ".join(sorted(POINT_TYPES | RECT_TYPES | LINE_TYPES))))
            continue
        m.objects.append((otype, o))

    for otype, o in m.objects:
        if otype == "Obstacle":
            for x, y in m.obstacle_cells.get(id(o), []):
                if g.hazard(x, y):
                    m.fault(_obj_where(o), "stands on a wall, hole or deadly ground at tile (%d, %d)" % (x, y))
                g.obstacle[y][x] = True

    hiders = [o for t, o in m.objects if t == "HiderSpawn"]
    doors = [o for t, o in m.objects if t == "Door"]
    keys = [o for t, o in m.objects if t == "Key"]
    seekers = [o for t, o in m.objects if t == "SeekerSpawn"]
    golds = [o for t, o in m.objects if t == "Gold"]
    if len(hiders) != 1:
        m.fault("objects", "need exactly one HiderSpawn, found %d" % len(hiders))
    if len(doors) != 1:
        m.fault("objects", "need exactly one Door, found %d" % len(doors))
    for o in doors:
        facing = _prop(m, _obj_where(o), _props(o), "facing", "string")
        if facing is not None and facing not in FACINGS:
            m.fault(_obj_where(o), "unknown facing %r (known: %s)" % (facing, ", ".join(sorted(FACINGS))))
    orders = {}
    for o in keys:
        order = _prop(m, _obj_where(o), _props(o), "order", "int")
        if order is None:
            continue
        if order in orders:
            m.fault(_obj_where(o), "key order %d also used by object %s" % (order, orders[order].get("id")))
        orders[order] = o
    if orders and sorted(orders) != list(range(len(orders))):
        m.fault("objects", "key orders must run 0..%d without gaps, found %s" % (len(orders) - 1, sorted(orders)))
    seeker_orders = {}
    for o in seekers:
        where = _obj_where(o)
        props = _props(o)
        kind = _prop(m, where, props, "kind", "string")
        order = _prop(m, where, props, "order", "int")
        _prop(m, where, props, "heading", "float", required=False)
        if kind is not None and kind not in SEEKER_KINDS:
            m.fault(where, "unknown seeker kind %r (known: Enemy1 ... Enemy6)" % kind)
        if order is not None:
            if order in seeker_orders:
                m.fault(where, "seeker order %d also used by object %s" % (order, seeker_orders[order].get("id")))
            seeker_orders[order] = o
    for o in golds:
        kind = _prop(m, _obj_where(o), _props(o), "kind", "string")
        if kind is not None and kind not in GOLD_KINDS:
            m.fault(_obj_where(o), "unknown gold kind %r (known: %s)" % (kind, ", ".join(sorted(GOLD_KINDS))))

    _check_patrols(m)

    # nothing in a wall or on deadly ground, and clear of them by a margin
    for otype, o in m.objects:
        if otype not in POINT_TYPES:
            continue
        px, py = _point_cell(o)
        cx, cy = int(px), int(py)
        where = _obj_where(o)
        if g.kind[cy][cx] == "wall":
            m.fault(where, "inside a wall at tile (%d, %d)" % (cx, cy))
        elif g.hazard(cx, cy):
            m.fault(where, "on %s at tile (%d, %d)" % ("a Deadly area" if g.deadly[cy][cx] else g.kind[cy][cx],
                                                        cx, cy))
        elif not g.clear_of_hazards(px, py, CLEARANCE):
            m.fault(where, "closer than %.2g units to a wall or deadly ground" % CLEARANCE)
        elif g.obstacle[cy][cx]:
            m.fault(where, "under an obstacle at tile (%d, %d)" % (cx, cy))

    m.hider, m.door = (hiders[0] if len(hiders) == 1 else None), (doors[0] if len(doors) == 1 else None)
    m.keys = [orders[i] for i in sorted(orders)]
    m.seekers = [seeker_orders[i] for i in sorted(seeker_orders)]
    m.golds = golds


def _waits(m, where, props, count, per):
    text = _prop(m, where, props, "waits", "string")
    if text is None:
        return
    items = [t.strip() for t in text.split(",")]
    for t in items:
        try:
            v = float(t)
        except ValueError:
            v = -1
        if not 0 <= v < 1e4:
            m.fault(where, "waits must be seconds from 0 separated by commas, has %r" % t)
            return
    if len(items) != count:
        m.fault(where, "waits has %d entries, one per %s needs %d" % (len(items), per, count))


def _route_cells(pts):
    """The tiles a route's segments pass through (sampled finely)."""
    cells = []
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        n = max(1, int(math.hypot(bx - ax, by - ay) / 0.05))
        for i in range(n + 1):
            c = (int(math.floor(ax + (bx - ax) * i / n)), int(math.floor(ay + (by - ay) * i / n)))
            if not cells or cells[-1] != c:
                cells.append(c)
    return cells


def _check_patrols(m):
    """Sentries: known looks with a wait each. Guards: a route over open ground of one height with a wait at
    each point. Both keep the seekers' distance from the hider's spawn."""
    g = m.grid
    hiders = [o for t, o in m.objects if t == "HiderSpawn"]
    spawn = _point_cell(hiders[0]) if len(hiders) == 1 else None
    for otype, o in m.objects:
        where = _obj_where(o)
        props = _props(o)
        if otype == "Sentry":
            looks = _prop(m, where, props, "looks", "string")
            _prop(m, where, props, "continuous", "bool", required=False)
            if looks is None:
                continue
            items = [t.strip() for t in looks.split(",")]
            bad = [t for t in items if t not in LOOKS]
            if bad:
                m.fault(where, "unknown look %r (known: N, E, S, W, separated by commas)" % bad[0])
                continue
            _waits(m, where, props, len(items), "look")
            points = [_point_cell(o)]
        elif otype == "Guard":
            pts = m.routes[id(o)]
            _prop(m, where, props, "loop", "bool", required=False)
            _waits(m, where, props, len(pts), "route point")
            levels_on = set()
            for x, y in _route_cells(pts):
                if g.blocked(x, y) or g.kind[y][x] not in ("floor", "raised"):
                    m.fault(where, "its route crosses %s at tile (%d, %d): guards walk open ground" %
                            ("an obstacle" if g.obstacle[y][x] else g.kind[y][x], x, y))
                    break
                levels_on.add(g.kind[y][x])
            if len(levels_on) > 1:
                m.fault(where, "its route changes height: guards walk ground of one height")
            if not all(g.clear_of_hazards(px, py, CLEARANCE) for px, py in pts):
                m.fault(where, "a route point is closer than %.2g units to a wall or deadly ground" % CLEARANCE)
            points = [p for c in _route_cells(pts) for p in [(c[0] + 0.5, c[1] + 0.5)]] + list(pts)
        else:
            continue
        if spawn is not None and min(math.hypot(px - spawn[0], py - spawn[1]) for px, py in points) < \
                MIN_SEEKER_DISTANCE:
            m.fault(where, "comes within %g units of the hider's spawn" % MIN_SEEKER_DISTANCE)
        if m.level is not None and m.level < FIRST_PATROL_LEVEL:
            m.fault(where, "sentries and guards come at level %d at the earliest" % FIRST_PATROL_LEVEL)


def _cell(o):
    px, py = _point_cell(o)
    return int(px), int(py)


def _route(g, start, targets, avoid=None):
    """Walking length from start through every target in turn, or the index of the first unreachable one."""
    total, here = 0, start
    for i, t in enumerate(targets):
        dist = g.distances(here, avoid)
        if t not in dist:
            return None, i
        total += dist[t]
        here = t
    return total, None


def _check_walk(m):
    g = m.grid
    for f in g.ramp_runs():
        m.fault("ground", f)
    if m.hider is None or m.door is None:
        return
    start = _cell(m.hider)
    targets = [_cell(k) for k in m.keys] + [_cell(m.door)]
    names = ["key %d" % i for i in range(len(m.keys))] + ["the door"]
    length, bad = _route(g, start, targets)
    if bad is not None:
        m.fault(_obj_where((m.keys + [m.door])[bad]), "%s cannot be reached on foot from the hider's spawn%s" %
                (names[bad], "" if bad == 0 else " after " + names[bad - 1]))
    m.route = length
    reach = g.distances(start)
    for o in m.golds:
        if _cell(o) not in reach:
            m.fault(_obj_where(o), "gold cannot be reached on foot from the hider's spawn")
    hx, hy = _point_cell(m.hider)
    for o in m.seekers:
        sx, sy = _point_cell(o)
        d = math.hypot(sx - hx, sy - hy)
        if d < MIN_SEEKER_DISTANCE:
            m.fault(_obj_where(o), "seeker spawn %.2f units from the hider's spawn (at least %g)" %
                    (d, MIN_SEEKER_DISTANCE))
        c = _cell(o)
        if not g.blocked(*c) and not any(True for _ in g.steps(*c)):
            m.fault(_obj_where(o), "seeker spawn has nowhere to walk")
    m.reach = reach


def _seeker_kind(o):
    v = _props(o).get("kind")
    return v[1] if v else None


def _has_deadly_ground(m):
    g = m.grid
    return any(g.kind[y][x] in tiles.DEADLY_KINDS or g.deadly[y][x] for y in range(g.h) for x in range(g.w)
               if g.kind[y][x] != "wall")


def _check_teaching(m):
    """The first four levels teach the game: few keys, guards that turn on the spot, ground that is safe at
    first, and a way past every guard outside its sight."""
    n = m.level
    if n is None or n > 4:
        return
    kinds = [_seeker_kind(o) for o in m.seekers]
    k = len(m.keys)
    if n == 1:
        if not 1 <= k <= 2:
            m.fault("level 1", "teaches with one or two keys, has %d" % k)
        if kinds != ["Enemy1"]:
            m.fault("level 1", "has exactly one Enemy1 seeker, has %s" % (kinds or "none"))
    else:
        if not 2 <= k <= 3:
            m.fault("level %d" % n, "has two or three keys, has %d" % k)
        others = [x for x in kinds if x != "Enemy1"]
        if len(others) > 1:
            m.fault("level %d" % n, "has Enemy1 guards and at most one wandering seeker, has %s" % kinds)
        if "Enemy1" not in kinds:
            m.fault("level %d" % n, "needs at least one Enemy1 guard")
    if n < 4 and _has_deadly_ground(m):
        m.fault("level %d" % n, "deadly ground (holes, water, lava, Deadly areas) comes at level 4 at the earliest")
    if m.hider is None or m.door is None or m.route is None:
        return
    # Enemy1 stands still on these levels and catches on first sight: prove a way round every one of them.
    watched = set()
    for o in m.seekers:
        if _seeker_kind(o) == "Enemy1":
            sx, sy = _point_cell(o)
            watched |= m.grid.watched_by(sx, sy, SIGHT + HIDER_RADIUS)
    targets = [_cell(x) for x in m.keys] + [_cell(m.door)]
    length, bad = _route(m.grid, _cell(m.hider), targets, avoid=watched)
    if bad is not None:
        m.fault("level %d" % n, "no way to %s stays out of sight of the Enemy1 guards" %
                ("key %d" % bad if bad < len(m.keys) else "the door"))
    m.safe_route = length


def check_data(data, name, base_dir, level=None):
    """Faults of one map given as parsed JSON. Returns the MapFile with .faults filled."""
    m = MapFile(name, data, base_dir, level)
    if not isinstance(data, dict) or data.get("type") != "map":
        m.fault("file", "not a Tiled map")
        return m
    if data.get("orientation") != "orthogonal" or data.get("infinite") is not False:
        m.fault("map", "must be a finite orthogonal map")
    if data.get("tilewidth") != tiles.TILE or data.get("tileheight") != tiles.TILE:
        m.fault("map", "tiles must be %d x %d pixels" % (tiles.TILE, tiles.TILE))
    w, h = data.get("width"), data.get("height")
    if not isinstance(w, int) or not isinstance(h, int) or w <= 0 or h <= 0:
        m.fault("map", "bad size")
        return m
    if not (SIZE_W[0] <= w <= SIZE_W[1] and SIZE_H[0] <= h <= SIZE_H[1]):
        m.fault("map", "size %dx%d; levels are %d..%d wide and %d..%d tall" % ((w, h) + SIZE_W + SIZE_H))
    props = _props(data)
    map_type = _prop(m, "map", props, "mapType", "string")
    if map_type is not None and map_type not in ("KEY", "BONUS"):
        m.fault("map", "mapType must be KEY or BONUS, is %r" % map_type)
    gold = _prop(m, "map", props, "levelGold", "int")
    if gold is not None and gold < 0:
        m.fault("map", "levelGold must not be negative")
    m.map_type, m.level_gold = map_type, gold
    _check_tileset(m)
    got = _check_layers(m)
    if got is None:
        return m
    group, m.grid = got
    _check_objects(m, group)
    _check_walk(m)
    _check_teaching(m)
    m.summary = {
        "size": (w, h), "type": map_type, "gold": gold, "keys": len(getattr(m, "keys", [])),
        "seekers": [_seeker_kind(o) for o in getattr(m, "seekers", [])],
        "pickups": len(getattr(m, "golds", [])),
        "obstacles": sum(1 for t, _ in m.objects if t == "Obstacle"),
        "sentries": sum(1 for t, _ in m.objects if t == "Sentry"),
        "guards": sum(1 for t, _ in m.objects if t == "Guard"),
        "hazards": sorted({m.grid.kind[y][x] for y in range(h) for x in range(w)} & tiles.DEADLY_KINDS),
        "raised": any(m.grid.kind[y][x] == "raised" for y in range(h) for x in range(w)),
        "route": m.route,
    }
    return m


def check_file(path):
    name = os.path.basename(path)
    mt = re.fullmatch(r"Map([1-9][0-9]*)\.tmj", name)
    level = int(mt.group(1)) if mt else None
    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
    except (OSError, ValueError) as e:
        m = MapFile(name, None, os.path.dirname(path), level)
        m.fault("file", "cannot read: %s" % e)
        return m
    return check_data(data, name, os.path.dirname(os.path.abspath(path)), level)


def check_set(maps):
    """Faults across the fifty levels: all present, all different, level gold rising, bonus maps spread."""
    faults = []
    by_level = {m.level: m for m in maps if m.level is not None}
    missing = [n for n in range(1, LEVELS + 1) if n not in by_level]
    if missing:
        faults.append("maps: missing Map%s.tmj" % ", Map".join(str(n) for n in missing))
    layouts = {}
    for n in sorted(by_level):
        d = by_level[n].data
        if not isinstance(d, dict):
            continue
        key = json.dumps([layer.get("data") if layer.get("type") == "tilelayer" else
                          sorted((o.get("type"), o.get("x"), o.get("y")) for o in layer.get("objects", []))
                          for layer in d.get("layers", [])])
        if key in layouts:
            faults.append("Map%d.tmj: the same layout as Map%d.tmj" % (n, layouts[key]))
        layouts.setdefault(key, n)
    golds = [(n, by_level[n].level_gold) for n in sorted(by_level) if isinstance(by_level[n].level_gold, int)]
    for (a, ga), (b, gb) in zip(golds, golds[1:]):
        if b == a + 1 and gb <= ga:
            faults.append("Map%d.tmj: levelGold %d does not grow from level %d's %d" % (b, gb, a, ga))
    if not missing:
        bonus = [n for n in by_level if by_level[n].map_type == "BONUS"]
        if len(bonus) < 3:
            faults.append("maps: only %d BONUS maps; spread several over the fifty" % len(bonus))
    return faults


SYMBOLS = {"floor": ".", "raised": "=", "ramp_n": "^", "ramp_e": ">", "ramp_s": "v", "ramp_w": "<", "wall": "#",
           "hole": " ", "water": "~", "lava": "%"}
OBJECT_SYMBOLS = {"HiderSpawn": "H", "Door": "D", "Key": "K", "Gold": "g", "Obstacle": "o", "Deadly": "!",
                  "Sentry": "S", "Guard": "G"}


def render(m):
    """The map as text, one character a tile: for reading a level at a glance."""
    g = m.grid
    rows = [[SYMBOLS[g.kind[y][x]] for x in range(g.w)] for y in range(g.h)]
    for t, o in m.objects:
        if t in POINT_TYPES:
            x, y = _cell(o)
            if t == "Key":
                ch = str(_props(o).get("order", (0, "?"))[1])[-1]
            elif t == "SeekerSpawn":
                ch = "E" if _seeker_kind(o) == "Enemy1" else "s"
            else:
                ch = OBJECT_SYMBOLS[t]
            rows[y][x] = ch
        elif t in LINE_TYPES:
            for x, y in _route_cells(m.routes[id(o)]):
                if rows[y][x] in ".=":
                    rows[y][x] = "+"
            x, y = (int(c) for c in m.routes[id(o)][0])
            rows[y][x] = OBJECT_SYMBOLS[t]
        else:
            for x, y in m.obstacle_cells.get(id(o), []):
                rows[y][x] = OBJECT_SYMBOLS[t]
    return "\n".join("".join(r) for r in rows)


def main(argv):
    quiet = "--quiet" in argv
    show = "--show" in argv
    paths = [a for a in argv if a not in ("--quiet", "--show")]
    if not paths:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    maps, whole_set = [], False
    for p in paths:
        if os.path.isdir(p):
            whole_set = True
            names = sorted((f for f in os.listdir(p) if re.fullmatch(r"Map[0-9]+\.tmj", f)),
                           key=lambda f: int(f[3:-4]))
            maps += [check_file(os.path.join(p, f)) for f in names]
        else:
            maps.append(check_file(p))
    faults = [f for m in maps for f in m.faults]
    if whole_set:
        faults += check_set(maps)
    for f in faults:
        print(f)
    if show:
        for m in maps:
            if m.grid is not None:
                print("%s\n%s\n" % (m.name, render(m)))
    if not quiet:
        for m in maps:
            s = m.summary
            if s:
                print("%-10s %2dx%-2d %-5s gold %4s keys %d seekers %-40s pick-ups %2d obstacles %d hazards %-16s "
                      "raised %-3s route %s" % (m.name, s["size"][0], s["size"][1], s["type"], s["gold"], s["keys"],
                                                ",".join(k[5:] if k else "?" for k in s["seekers"]), s["pickups"],
                                                s["obstacles"], ",".join(s["hazards"]) or "-",
                                                "yes" if s["raised"] else "no", s["route"]))
        print("%d map(s) checked, %d fault(s)" % (len(maps), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
