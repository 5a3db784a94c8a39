#!/usr/bin/env python3
"""Generates the level maps (Map1.tmj ... Map50.tmj) and their tileset image from the table in levels.py.

Usage: mapgen.py [--out DIR] [--levels 1,4-6]

Each level is laid out from its seed: walls split the map into rooms (or bands, or one hall), deadly ground,
raised platforms and cover go in with room to walk round them, then the hider's spawn at the bottom, the door
far away, keys along the way, seekers, gold and obstacles. Every candidate map goes through the checker
(mapcheck.py) and a few extra tests of its own (passages at least the row's gap wide); a candidate that fails
is thrown away and the next seed of the level tried, so a level always comes out the same.

The maps are written byte for byte as Tiled exports them minimized (--minimize: no whitespace, under half the
size, the form the game ships). Regenerating a level overwrites a designer's edits to
it: regenerate only the levels you mean to (--levels).
"""

import argparse
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import levels  # noqa: E402
import mapcheck  # noqa: E402
import tiledjson  # noqa: E402
import tiles  # noqa: E402

DEFAULT_OUT = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "maps"))
ATTEMPTS = 400
NEAR_SPAWN = 7.5  # wandering seekers start at least this far from the hider (the hard limit is 6)
GUARD_CLEAR = 4.8  # a guard on levels 1-4 stands at least this far from every key and the door
WATCH = mapcheck.SIGHT + mapcheck.HIDER_RADIUS
SENTRY_WATCH = 4.5  # a sentry's fan (4) and the hider's radius: what its sweep may cover
SENTRY_BERTH = 2.0  # the shortest way keeps this much farther from a sentry than its sweep reaches
GUARD_BAND = 2.0  # the strip along a guard's route its fan sweeps as it walks
GUARD_END = 4.0  # how far past each end of its route a guard sees before it turns back
COMPASS = {"N": (0, -1), "E": (1, 0), "S": (0, 1), "W": (-1, 0)}


class Failed(Exception):
    """This seed did not make a good level; the next one is tried."""


def cheb(a, b):
    return max(abs(a[0] - b[0]), abs(a[1] - b[1]))


def dist(a, b):
    return math.hypot(a[0] - b[0], a[1] - b[1])


def heading_to(a, b):
    """Degrees clockwise from north (up the map, world +Z) to look from tile a at tile b."""
    return float(round(math.degrees(math.atan2(b[0] - a[0], -(b[1] - a[1])))) % 360)


class Layout:
    def __init__(self, lv, rng):
        self.lv = lv
        self.rng = rng
        self.w, self.h = lv.w, lv.h
        self.gap = lv.gap
        self.kind = [["floor"] * self.w for _ in range(self.h)]
        for x in range(self.w):
            self.kind[0][x] = self.kind[self.h - 1][x] = "wall"
        for y in range(self.h):
            self.kind[y][0] = self.kind[y][self.w - 1] = "wall"
        self.rooms = []
        self.gap_cells = set()
        self.reserved = set()
        self.spawn = None

    # ---- cells

    def inside(self, c):
        return 0 < c[0] < self.w - 1 and 0 < c[1] < self.h - 1

    def at(self, c):
        return self.kind[c[1]][c[0]]

    def set(self, c, k):
        self.kind[c[1]][c[0]] = k

    def cells(self):
        return [(x, y) for y in range(1, self.h - 1) for x in range(1, self.w - 1)]

    def grid(self):
        g = mapcheck.Grid(self.w, self.h)
        for y in range(self.h):
            for x in range(self.w):
                g.kind[y][x] = self.kind[y][x]
        g.ramp_runs()
        return g

    def fits(self, footprint):
        """Footprint is all plain floor inside the outer wall, clear of doorways and the hider's spawn."""
        return all(self.inside(c) and self.at(c) == "floor" and c not in self.reserved and c not in self.gap_cells
                   for c in footprint)

    def apply(self, changes):
        """Paints {cell: kind}; undoes it and returns False when it cuts any walkable tile off or leaves a
        passage narrower than the level's gap."""
        old = {c: self.at(c) for c in changes}
        for c, k in changes.items():
            self.set(c, k)
        if not self.narrow_cells() and self.connected():
            return True
        for c, k in old.items():
            self.set(c, k)
        return False

    def connected(self):
        g = self.grid()
        if any(f for f in g.ramp_runs()):
            return False
        reach = g.distances(self.spawn)
        return all(c in reach for c in self.cells() if not g.blocked(*c))

    # ---- partition

    def _wall_ok_h(self, y, x0, x1):
        return not any((x, yy) in self.gap_cells for x in (x0 - 1, x1 + 1) for yy in (y - 1, y, y + 1))

    def _wall_ok_v(self, x, y0, y1):
        return not any((xx, y) in self.gap_cells for y in (y0 - 1, y1 + 1) for xx in (x - 1, x, x + 1))

    def _cut_gaps(self, line, extra_p, ends=None):
        """Opens doorways of the gap width in a wall given as a list of cells."""
        g = min(self.gap, len(line) - 2)
        if g < 1:
            raise Failed("wall too short for a doorway")
        starts = list(range(0, len(line) - g + 1))
        if ends == "low":
            first = 0
        elif ends == "high":
            first = len(line) - g
        else:
            first = self.rng.choice(starts)
        chosen = [first]
        if len(line) >= 2 * g + 6 and self.rng.random() < extra_p:
            far = [s for s in starts if abs(s - first) >= g + 3]
            if far:
                chosen.append(self.rng.choice(far))
        for s in chosen:
            for c in line[s:s + g]:
                self.set(c, "floor")
                self.gap_cells.add(c)

    def _reserve_gap_fronts(self):
        for (x, y) in self.gap_cells:
            for d in mapcheck.NEIGHBOURS:
                n = (x + d[0], y + d[1])
                if self.inside(n) and self.at(n) == "floor":
                    self.reserved.add(n)

    def partition(self):
        lv, rng = self.lv, self.rng
        inner = (1, 1, self.w - 2, self.h - 2)
        min_side = max(4, self.gap + 2)
        loop_p = 0.35 + 0.4 * min(1.0, lv.n / 40)
        if lv.style == "arena":
            self.rooms = [inner]
        elif lv.style == "bands":
            self._bands(inner, min_side, loop_p)
        else:
            busy = sum(levels.hazard_counts(lv).values()) + lv.raised  # rooms big enough for what goes in
            max_leaf = rng.uniform(30, 44) + 3 * busy if lv.n > 3 else rng.uniform(36, 50)
            self._bsp(inner, min_side, max_leaf, loop_p)
        self._reserve_gap_fronts()

    def _bsp(self, rect, min_side, max_leaf, loop_p):
        rng = self.rng
        x0, y0, x1, y1 = rect
        w, h = x1 - x0 + 1, y1 - y0 + 1
        can_h, can_v = h >= 2 * min_side + 1, w >= 2 * min_side + 1
        if not (can_h or can_v) or w * h <= max_leaf * rng.uniform(0.7, 1.4):
            self.rooms.append(rect)
            return
        order = [o for o in ("h", "v") if (o == "h" and can_h) or (o == "v" and can_v)]
        if len(order) == 2 and (w / h) * rng.uniform(0.7, 1.3) > 1.0:
            order.reverse()
        for o in order:
            if o == "h":
                cands = [y for y in range(y0 + min_side, y1 - min_side + 1) if self._wall_ok_h(y, x0, x1)]
            else:
                cands = [x for x in range(x0 + min_side, x1 - min_side + 1) if self._wall_ok_v(x, y0, y1)]
            if not cands:
                continue
            mid = (y0 + y1) / 2 if o == "h" else (x0 + x1) / 2
            cands.sort(key=lambda v: abs(v - mid) + rng.random() * 2.5)
            at = cands[0]
            if o == "h":
                line = [(x, at) for x in range(x0, x1 + 1)]
                kids = [(x0, y0, x1, at - 1), (x0, at + 1, x1, y1)]
            else:
                line = [(at, y) for y in range(y0, y1 + 1)]
                kids = [(x0, y0, at - 1, y1), (at + 1, y0, x1, y1)]
            for c in line:
                self.set(c, "wall")
            self._cut_gaps(line, loop_p)
            for k in kids:
                self._bsp(k, min_side, max_leaf, loop_p)
            return
        self.rooms.append(rect)

    def _bands(self, rect, min_side, loop_p):
        rng = self.rng
        x0, y0, x1, y1 = rect
        y = y1
        side = rng.choice(["low", "high"])
        bands = []
        while True:
            bh = rng.randint(min_side, min_side + 2)
            top = y - bh + 1
            if top - 1 - min_side < y0:
                bands.append((x0, y0, x1, y))
                break
            bands.append((x0, top, x1, y))
            line = [(x, top - 1) for x in range(x0, x1 + 1)]
            for c in line:
                self.set(c, "wall")
            self._cut_gaps(line, loop_p * 0.6, ends=side)
            side = "high" if side == "low" else "low"
            y = top - 2
        for b in bands:
            bx0, by0, bx1, by1 = b
            if bx1 - bx0 + 1 >= 2 * min_side + 1 and rng.random() < 0.4:
                cands = [x for x in range(bx0 + min_side, bx1 - min_side + 1) if self._wall_ok_v(x, by0, by1)]
                if cands:
                    at = rng.choice(cands)
                    line = [(at, yy) for yy in range(by0, by1 + 1)]
                    for c in line:
                        self.set(c, "wall")
                    self._cut_gaps(line, 0.0)
                    self.rooms += [(bx0, by0, at - 1, by1), (at + 1, by0, bx1, by1)]
                    continue
            self.rooms.append(b)

    # ---- spawn

    def place_spawn(self):
        cx = (self.w - 1) / 2 + self.rng.uniform(-1.5, 1.5)
        best = None
        for y in (self.h - 3, self.h - 2, self.h - 4):
            for x in range(1, self.w - 1):
                c = (x, y)
                if self.at(c) != "floor" or c in self.gap_cells:
                    continue
                score = abs(x - cx) + (0 if y == self.h - 3 else 1.5)
                if best is None or score < best[0]:
                    best = (score, c)
        if best is None:
            raise Failed("no floor for the hider")
        self.spawn = best[1]
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                n = (self.spawn[0] + dx, self.spawn[1] + dy)
                if self.inside(n):
                    self.reserved.add(n)

    def room_of(self, c):
        for r in self.rooms:
            if r[0] <= c[0] <= r[2] and r[1] <= c[1] <= r[3]:
                return r
        return None

    # ---- features

    def far_from_spawn(self, cells, d):
        return all(cheb(c, self.spawn) >= d for c in cells)

    def add_river(self, hazard, raised_bridge):
        rng = self.rng
        rooms = self.rooms[:]
        rng.shuffle(rooms)
        for _ in range(3):
            for (x0, y0, x1, y1) in rooms:
                t = rng.choice([1, 2]) if hazard != "hole" else 1
                pad = 3 if raised_bridge else 2
                lo, hi = y0 + pad, y1 - t - pad + 1
                if x1 - x0 + 1 < 4 or hi < lo:
                    continue
                ry = rng.randint(lo, hi)
                band = [(x, y) for y in range(ry, ry + t) for x in range(x0, x1 + 1)]
                if not self.far_from_spawn(band, 4):
                    continue
                if any(self.at(c) != "floor" or c in self.reserved or c in self.gap_cells for c in band):
                    continue
                sides = [(x, y) for x in (x0 - 1, x1 + 1) for y in range(ry - 1, ry + t + 1)]
                if any(c in self.gap_cells for c in sides):
                    continue
                bw = self.gap if not raised_bridge else (2 if self.gap >= 2 else 1)
                bx = rng.randint(x0, x1 - bw + 1)
                changes = {c: hazard for c in band}
                cols = range(bx, bx + bw)
                if raised_bridge:
                    ramps = [(x, y) for x in cols for y in (ry - 2, ry - 1, ry + t, ry + t + 1)]
                    if any(self.at(c) != "floor" or c in self.reserved or c in self.gap_cells for c in ramps):
                        continue
                    for x in cols:
                        for y in range(ry, ry + t):
                            changes[(x, y)] = "raised"
                        changes[(x, ry - 2)] = changes[(x, ry - 1)] = "ramp_s"
                        changes[(x, ry + t)] = changes[(x, ry + t + 1)] = "ramp_n"
                else:
                    for x in cols:
                        for y in range(ry, ry + t):
                            del changes[(x, y)]
                if self.apply(changes):
                    return True
        return False

    def add_pool(self, hazard):
        rng = self.rng
        for _ in range(300):
            a, b = (rng.randint(1, 2), rng.randint(2, 3)) if hazard == "hole" else (rng.randint(2, 3), rng.randint(2, 4))
            if rng.random() < 0.5:
                a, b = b, a
            x, y = rng.randint(1, self.w - 1 - a), rng.randint(1, self.h - 1 - b)
            cells = [(x + i, y + j) for j in range(b) for i in range(a)]
            if a >= 2 and b >= 2 and rng.random() < 0.5:
                cells.remove(rng.choice([cells[0], cells[a - 1], cells[-a], cells[-1]]))
            if not self.far_from_spawn(cells, 5) or not self.fits(cells):
                continue
            if self.apply({c: hazard for c in cells}):
                return True
        return False

    def add_platform(self):
        rng = self.rng
        big = self.w * self.h > 450
        for _ in range(400):
            pw, ph = rng.randint(2, 4 if big else 3), rng.randint(2, 3)
            x, y = rng.randint(1, self.w - 1 - pw), rng.randint(1, self.h - 1 - ph)
            top = [(x + i, y + j) for j in range(ph) for i in range(pw)]
            changes = {c: "raised" for c in top}
            sides = ["n", "e", "s", "w"]
            rng.shuffle(sides)
            nramps = 2 if rng.random() < 0.35 else 1
            for side in sides[:nramps] if nramps == 1 else [sides[0], {"n": "s", "s": "n", "e": "w", "w": "e"}[sides[0]]]:
                along = pw if side in "ns" else ph
                rw = 2 if (self.gap >= 2 and along >= 2 and rng.random() < 0.7) else 1
                o = rng.randint(0, along - rw)
                for k in range(rw):
                    for step in (1, 2):
                        if side == "s":
                            c, kind = (x + o + k, y + ph - 1 + step), "ramp_n"
                        elif side == "n":
                            c, kind = (x + o + k, y - step), "ramp_s"
                        elif side == "e":
                            c, kind = (x + pw - 1 + step, y + o + k), "ramp_w"
                        else:
                            c, kind = (x - step, y + o + k), "ramp_e"
                        changes[c] = kind
            cells = list(changes)
            if not self.far_from_spawn(cells, 4) or not self.fits(cells):
                continue
            if self.apply(changes):
                return True
        return False

    def add_fin(self):
        """A wall reaching in from the outer wall: cover that also shapes the hall."""
        rng = self.rng
        for _ in range(100):
            side = rng.choice(["w", "e"])
            y = rng.randint(3, self.h - 5)
            n = rng.randint(2, max(2, (self.w - 2) // 2 - self.gap))
            if side == "w":
                cells = [(1 + i, y) for i in range(n)]
            else:
                cells = [(self.w - 2 - i, y) for i in range(n)]
            if not self.far_from_spawn(cells, 4) or not self.fits(cells):
                continue
            if self.apply({c: "wall" for c in cells}):
                return True
        return False

    SHAPES = [
        [(0, 0)], [(0, 0), (1, 0)], [(0, 0), (0, 1)], [(0, 0), (1, 0), (0, 1), (1, 1)],
        [(0, 0), (1, 0), (2, 0)], [(0, 0), (0, 1), (0, 2)], [(0, 0), (1, 0), (0, 1)], [(0, 0), (1, 0), (1, 1)],
        [(0, 0), (0, 1), (1, 1)], [(1, 0), (0, 1), (1, 1)], [(0, 0), (1, 0), (2, 0), (1, 1)],
    ]

    def add_cover(self, tries):
        rng = self.rng
        placed = 0
        for _ in range(tries):
            shape = rng.choice(self.SHAPES)
            x, y = rng.randint(1, self.w - 2), rng.randint(1, self.h - 2)
            cells = [(x + dx, y + dy) for dx, dy in shape]
            if not self.fits(cells):
                continue
            if self.apply({c: "wall" for c in cells}):
                placed += 1
        return placed

    def narrow_cells(self):
        """Floor tiles that no gap-by-gap square of walkable floor covers: passages narrower than the row asks."""
        g = self.gap
        if g <= 1:
            return []
        ok = set()
        for y in range(1, self.h - g):
            for x in range(1, self.w - g):
                sq = [(x + i, y + j) for j in range(g) for i in range(g)]
                if all(self.at(c) == "floor" or self.at(c).startswith("ramp") for c in sq):
                    ok.update(sq)
        return [c for c in self.cells() if self.at(c) == "floor" and c not in ok]


def build(lv, rng):
    """One candidate map for level `lv` as (map dict, faults of our own)."""
    L = Layout(lv, rng)
    L.partition()
    L.place_spawn()
    hz = levels.hazard_counts(lv)
    for name, count in sorted(hz.items()):
        for _ in range(count):
            if name in ("river", "lavariver", "chasm"):
                ok = L.add_river({"river": "water", "lavariver": "lava", "chasm": "hole"}[name], False)
            elif name == "rbridge":
                ok = L.add_river(rng.choice(["water", "lava"]), True)
            else:
                ok = L.add_pool({"water": "water", "lava": "lava", "pit": "hole"}[name])
            if not ok:
                raise Failed("no room for %s" % name)
    for _ in range(lv.raised):
        if not L.add_platform():
            raise Failed("no room for a platform")
    area = (lv.w - 2) * (lv.h - 2)
    if lv.style == "arena":
        for _ in range(rng.randint(1, 3)):
            L.add_fin()
        L.add_cover(area // 5)
    else:
        L.add_cover(area // 9)
    if L.narrow_cells():
        raise Failed("passage narrower than %d" % lv.gap)
    objects = Placer(L).place()
    return to_json(lv, L, objects)


class Placer:
    """Puts the objects on a finished layout."""

    def __init__(self, layout):
        self.L = layout
        self.lv = layout.lv
        self.rng = layout.rng
        self.g = layout.grid()
        self.d = self.g.distances(layout.spawn)
        self.used = [layout.spawn]

    def walls_around(self, c):
        return sum(1 for d in mapcheck.NEIGHBOURS if self.L.at((c[0] + d[0], c[1] + d[1])) == "wall")

    def hazard_near(self, c):
        return any(self.L.at((c[0] + dx, c[1] + dy)) in tiles.DEADLY_KINDS for dx in (-1, 0, 1) for dy in (-1, 0, 1))

    def open_cells(self, kinds=("floor", "raised")):
        L = self.L
        return [c for c in self.d if L.at(c) in kinds and c not in L.gap_cells and c not in L.reserved]

    def place(self):
        L, lv, rng = self.L, self.lv, self.rng
        out = {}
        # the door: far from the hider, with a wall at its back
        far = max(self.d.values())
        cands = []
        for c in self.open_cells(("floor",)):
            if self.d[c] < 0.75 * far or self.hazard_near(c):
                continue
            backs = [d for d in mapcheck.NEIGHBOURS if L.at((c[0] + d[0], c[1] + d[1])) == "wall"]
            if backs:
                cands.append((self.d[c] + rng.random() * 4, c, backs))
        if not cands:
            raise Failed("no place for the door")
        _, door, backs = max(cands)
        back = (0, -1) if (0, -1) in backs else rng.choice(backs)
        facing = {(0, -1): "BackWard", (0, 1): "Forward", (-1, 0): "Right", (1, 0): "Left"}[back]
        out["door"] = (door, facing)
        self.used.append(door)

        # keys: spread along the way to the door, one on a platform where there are platforms
        k = lv.keys
        on_raised = rng.randrange(k) if lv.raised else None
        keys = []
        for i in range(k):
            target = self.d[door] * (i + 1) / (k + 1)
            best = None
            for c in self.open_cells():
                if (L.at(c) == "raised") != (i == on_raised):
                    continue
                if any(cheb(c, u) < 3 for u in self.used) or any(dist(c, q) < 4 for q in keys):
                    continue
                score = -abs(self.d[c] - target) / max(1, self.d[door]) * 10 + 0.7 * self.walls_around(c)
                if keys and (keys[-1][0] < lv.w / 2) == (c[0] >= lv.w / 2):
                    score += 1.5
                score += rng.random() * 2
                if best is None or score > best[0]:
                    best = (score, c)
            if best is None:
                raise Failed("no place for key %d" % i)
            keys.append(best[1])
            self.used.append(best[1])
        keys.sort(key=lambda c: self.d[c])
        if lv.n >= 15 and k >= 4 and rng.random() < 0.35:
            i = rng.randrange(1, k - 1)
            keys[i], keys[i + 1] = keys[i + 1], keys[i]  # a key that sends the player back across the map
        out["keys"] = keys

        # seekers
        kinds = levels.seeker_kinds(lv)
        seekers = []
        watched = set()
        targets = keys + [door]
        guard_no = 0
        for kind in kinds:
            if kind == "Enemy1" and lv.n <= 4:
                spot = self.place_guard(targets[guard_no % len(targets)], seekers, watched, keys, door)
                guard_no += 1
            else:
                spot = self.place_wanderer(kind, seekers, keys, door)
            seekers.append(spot)
            self.used.append(spot[1])
        out["seekers"] = seekers
        self.watched = watched

        # gold
        out["gold"] = self.place_gold(lv.pick)
        out["obstacles"] = self.place_obstacles(lv.obst)
        out["sentries"], out["guards"] = [], []
        for kind in levels.patrols(lv):
            if kind == "S":
                got = self.place_sentry(out)
                if got:
                    out["sentries"].append(got)
            else:
                got = self.place_guard_route(out)
                if got:
                    out["guards"].append(got)
        return out

    def _way(self, out, avoid=None):
        """How far the hider walks to every key in turn and the door, keeping off `avoid`; None: no way."""
        here, total = self.L.spawn, 0
        for t in out["keys"] + [out["door"][0]]:
            if avoid and t in avoid:
                return None
            reach = self.g.distances(here, avoid)
            if t not in reach:
                return None
            total += reach[t]
            here = t
        return total

    def _fair(self, watched, out, detour=None):
        """A way to every key in turn and the door that never enters a watched tile (and, with `detour`,
        is at most that much longer than the shortest way)."""
        way = self._way(out, watched)
        if way is None:
            return False
        return detour is None or way <= self._way(out) + detour

    def _patrol_cells(self, out):
        """Open floor a patrol may take: away from the hider, the keys, the door, obstacles and doorways."""
        L = self.L
        taken = [u for u in self.used] + [c for c, _, _ in out["obstacles"]]
        cells = []
        for c in self.open_cells(("floor",)):
            if dist(c, L.spawn) < NEAR_SPAWN or self.hazard_near(c) or any(cheb(c, u) < 2 for u in taken):
                continue
            cells.append(c)
        return cells

    def place_sentry(self, out):
        """A searchlight by walls, so its fan is cut by their corners, sweeping two or three open directions;
        the level keeps a way round its whole sweep."""
        L, rng = self.L, self.rng
        cands = []
        for c in self._patrol_cells(out):
            looks = []
            for name, (dx, dy) in COMPASS.items():
                run = 0
                while run < 4 and L.inside((c[0] + dx * (run + 1), c[1] + dy * (run + 1))) and \
                        L.at((c[0] + dx * (run + 1), c[1] + dy * (run + 1))) in ("floor", "raised"):
                    run += 1
                if run >= 2:
                    looks.append(name)
            if len(looks) < 2:
                continue
            walls = sum(1 for dx in range(-3, 4) for dy in range(-3, 4)
                        if 0 <= c[0] + dx < L.w and 0 <= c[1] + dy < L.h and L.at((c[0] + dx, c[1] + dy)) == "wall")
            cands.append((walls + rng.random() * 6, c, looks))
        cands.sort(reverse=True)
        for _, c, looks in cands[:30]:
            # Off the shortest way, by a margin: its sweep guards a part of the level, not the road through it.
            watched = self.g.watched_by(c[0] + 0.5, c[1] + 0.5, SENTRY_WATCH + SENTRY_BERTH)
            if not self._fair(watched, out, detour=0):
                continue
            order = [n for n in "NESW" if n in looks]
            start = rng.randrange(len(order))
            order = (order[start:] + order[:start])[:rng.choice([2, 3]) if len(order) > 2 else 2]
            waits = [rng.choice([1.5, 2.0, 2.5]) for _ in order]
            self.used.append(c)
            return (c, order, waits)
        return None

    def place_guard_route(self, out):
        """A straight beat of four to seven tiles over open floor, walked back and forth; the level keeps a way
        round the strip it sweeps and the ground it sees past each end."""
        L, rng = self.L, self.rng
        cells = set(self._patrol_cells(out))
        beats = []
        for c in sorted(cells):
            for dx, dy in ((1, 0), (0, 1)):
                run = [c]
                while len(run) < 7:
                    n = (run[-1][0] + dx, run[-1][1] + dy)
                    if n not in cells:
                        break
                    run.append(n)
                if len(run) >= 4:
                    beats.append((rng.random(), run))
        beats.sort()
        for _, run in beats[:40]:
            a, b = run[0], run[-1]
            watched = set()
            for q in run:
                watched |= {t for t in self.g.watched_by(q[0] + 0.5, q[1] + 0.5, GUARD_BAND)}
            for q in (a, b):
                watched |= self.g.watched_by(q[0] + 0.5, q[1] + 0.5, GUARD_END)
            if not self._fair(watched, out):
                continue
            self.used.extend([a, b])
            return ([a, b], [1.0, 1.0])
        return None

    def place_guard(self, target, seekers, watched, keys, door):
        L, rng = self.L, self.rng
        cands = []
        for c in self.open_cells(("floor",)):
            s = (c[0] + 0.5, c[1] + 0.5)
            if dist(c, L.spawn) < NEAR_SPAWN or not (GUARD_CLEAR <= dist(c, target) <= 7.5):
                continue
            if any(dist(c, q) < GUARD_CLEAR for q in keys + [door]) or any(cheb(c, q[1]) < 3 for q in seekers):
                continue
            if not self.g.sight_clear(s[0], s[1], target[0] + 0.5, target[1] + 0.5):
                continue
            cands.append(c)
        rng.shuffle(cands)
        for c in cands[:40]:
            seen = self.g.watched_by(c[0] + 0.5, c[1] + 0.5, WATCH)
            avoid = watched | seen
            here, ok = L.spawn, True
            for t in keys + [door]:
                reach = self.g.distances(here, avoid)
                if t not in reach:
                    ok = False
                    break
                here = t
            if ok:
                watched |= seen
                return ("Enemy1", c, heading_to(c, target))
        raise Failed("no fair place for a guard")

    def place_wanderer(self, kind, seekers, keys, door):
        L, rng = self.L, self.rng
        near = NEAR_SPAWN + (1.5 if kind == "Enemy1" else 0)
        best = None
        for c in self.open_cells(("floor",)):
            if dist(c, L.spawn) < near or self.d[c] < 9:
                continue
            if any(cheb(c, q) < 2 for q in keys + [door]):
                continue
            spread = min([dist(c, q[1]) for q in seekers] + [9.0])
            if spread < 4:
                continue
            score = spread + rng.random() * 3 + (1.5 if any(dist(c, q) < 6 for q in keys) else 0)
            if best is None or score > best[0]:
                best = (score, c)
        if best is None:
            raise Failed("no place for %s" % kind)
        return (kind, best[1], float(rng.randrange(8) * 45))

    def place_gold(self, count):
        L, lv, rng = self.L, self.lv, self.rng
        gold = []

        near_used = {(u[0] + dx, u[1] + dy) for u in self.used for dx in (-1, 0, 1) for dy in (-1, 0, 1)}
        taken = set()  # tiles too close to a coin already placed

        def free(c):
            if lv.n <= 4 and c in self.watched:
                return False
            return c not in near_used and c not in taken

        def take(c):
            r = 0 if lv.bonus else 1
            taken.update((c[0] + dx, c[1] + dy) for dx in range(-r, r + 1) for dy in range(-r, r + 1))

        def kind_for(c):
            r = rng.random()
            if lv.bonus:
                r *= 0.8
                k = 0 if r < 0.35 else 1 if r < 0.65 else 2
            else:
                k = 0 if r < 0.72 else 1 if r < 0.95 else 2
            if L.at(c) == "raised" or self.hazard_near(c):
                k = min(2, k + 1)
            return ["GoldInGame1", "GoldInGame5", "GoldInGame10"][k]

        cells = self.open_cells()
        if lv.bonus:  # trails of coins along open runs
            tries = 0
            while len(gold) < count * 0.6 and tries < 200:
                tries += 1
                c = rng.choice(cells)
                d = rng.choice(mapcheck.NEIGHBOURS)
                run = []
                while len(run) < rng.randint(3, 5) and c in self.d and L.at(c) in ("floor", "raised") and free(c) \
                        and c not in L.gap_cells and c not in L.reserved:
                    run.append(c)
                    c = (c[0] + d[0] * 2, c[1] + d[1] * 2)
                if len(run) >= 3:
                    for q in run:
                        if len(gold) < count:
                            gold.append((q, kind_for(q)))
                            take(q)
        while len(gold) < count:
            best = None
            for c in cells:
                if not free(c):
                    continue
                score = 0.8 * self.walls_around(c) + (2 if L.at(c) == "raised" else 0) + \
                    (1.5 if self.hazard_near(c) else 0) + rng.random() * 2.5
                if best is None or score > best[0]:
                    best = (score, c)
            if best is None:
                raise Failed("no room for gold")
            gold.append((best[1], kind_for(best[1])))
            take(best[1])
        for q, _ in gold:
            self.used.append(q)
        return gold

    def place_obstacles(self, count):
        L, rng = self.L, self.rng
        out = []
        cells = self.open_cells(("floor",))
        rng.shuffle(cells)
        for c in cells:
            if len(out) >= count:
                break
            around = [(c[0] + dx, c[1] + dy) for dx in range(-1, 2) for dy in range(-1, 2)]
            if any(not L.inside(n) or L.at(n) != "floor" or n in L.gap_cells for n in around):
                continue
            if any(cheb(c, u) < 2 for u in self.used) or any(cheb(c, q[0]) < 3 for q in out):
                continue
            if rng.random() < 0.7:
                out.append((c, "box", rng.choice([2.0, 2.5, 3.0, 4.0, 5.0])))
            else:
                out.append((c, "ball", rng.choice([1.0, 1.5, 2.0])))
        if len(out) < count:
            raise Failed("no room for obstacles")
        return out


def _prop(name, ptype, value):
    return {"name": name, "type": ptype, "value": value}


def _point(oid, otype, name, c, props=()):
    o = {"height": 0, "id": oid, "name": name, "point": True, "rotation": 0, "type": otype, "visible": True,
         "width": 0, "x": c[0] * tiles.TILE + tiles.TILE // 2, "y": c[1] * tiles.TILE + tiles.TILE // 2}
    if props:
        o["properties"] = sorted(props, key=lambda p: p["name"])
    return o


def to_json(lv, L, ob):
    objects = []

    def add(o):
        objects.append(o)

    add(_point(1, "HiderSpawn", "Hider", L.spawn))
    door, facing = ob["door"]
    add(_point(2, "Door", "Door", door, [_prop("facing", "string", facing)]))
    for i, c in enumerate(ob["keys"]):
        add(_point(len(objects) + 1, "Key", "Key%d" % i, c, [_prop("order", "int", i)]))
    for i, (kind, c, heading) in enumerate(ob["seekers"]):
        add(_point(len(objects) + 1, "SeekerSpawn", "Seeker%d" % (i + 1), c,
                   [_prop("kind", "string", kind), _prop("order", "int", i + 1), _prop("heading", "float", heading)]))
    for c, kind in ob["gold"]:
        add(_point(len(objects) + 1, "Gold", "", c, [_prop("kind", "string", kind)]))
    for c, looks, waits in ob.get("sentries", []):
        add(_point(len(objects) + 1, "Sentry", "Sentry%d" % (len(objects) + 1), c,
                   [_prop("looks", "string", ",".join(looks)),
                    _prop("waits", "string", ",".join("%g" % w for w in waits))]))
    for route, waits in ob.get("guards", []):
        x0, y0 = route[0][0] * tiles.TILE + tiles.TILE // 2, route[0][1] * tiles.TILE + tiles.TILE // 2
        add({"height": 0, "id": len(objects) + 1, "name": "Guard%d" % (len(objects) + 1),
             "polyline": [{"x": c[0] * tiles.TILE + tiles.TILE // 2 - x0, "y": c[1] * tiles.TILE + tiles.TILE // 2 - y0}
                          for c in route],
             "properties": [_prop("loop", "bool", False), _prop("waits", "string", ",".join("%g" % w for w in waits))],
             "rotation": 0, "type": "Guard", "visible": True, "width": 0, "x": x0, "y": y0})
    for c, shape, mass in ob["obstacles"]:
        add({"height": tiles.TILE, "id": len(objects) + 1, "name": "", "properties":
             sorted([_prop("mass", "float", mass), _prop("shape", "string", shape)], key=lambda p: p["name"]),
             "rotation": 0, "type": "Obstacle", "visible": True, "width": tiles.TILE,
             "x": c[0] * tiles.TILE, "y": c[1] * tiles.TILE})

    ground, walls = [], []
    for y in range(L.h):
        for x in range(L.w):
            k = L.kind[y][x]
            walls.append(tiles.GID["wall"] if k == "wall" else 0)
            ground.append(tiles.GID["floor"] if k == "wall" else tiles.GID[k])

    def tile_layer(lid, name, data):
        return {"data": data, "height": L.h, "id": lid, "name": name, "opacity": 1, "type": "tilelayer",
                "visible": True, "width": L.w, "x": 0, "y": 0}

    return {
        "compressionlevel": -1,
        "height": L.h,
        "infinite": False,
        "layers": [
            tile_layer(1, "ground", ground),
            tile_layer(2, "walls", walls),
            {"draworder": "topdown", "id": 3, "name": "objects", "objects": objects, "opacity": 1,
             "type": "objectgroup", "visible": True, "x": 0, "y": 0},
        ],
        "nextlayerid": 4,
        "nextobjectid": len(objects) + 1,
        "orientation": "orthogonal",
        "properties": [_prop("levelGold", "int", lv.gold), _prop("mapType", "string", "BONUS" if lv.bonus else "KEY")],
        "renderorder": "right-down",
        "tiledversion": "1.8.2",
        "tileheight": tiles.TILE,
        "tilesets": [tiles.tileset_json()],
        "tilewidth": tiles.TILE,
        "type": "map",
        "version": "1.8",
        "width": L.w,
    }


def generate(lv, out_dir):
    """The first candidate of the level's seeds that passes every check, as Tiled's text; and its attempt."""
    reasons = {}
    for attempt in range(ATTEMPTS):
        rng = random.Random(lv.seed * 1000 + attempt)
        try:
            data = build(lv, rng)
        except Failed as e:
            reasons[str(e)] = reasons.get(str(e), 0) + 1
            continue
        m = mapcheck.check_data(data, "Map%d.tmj" % lv.n, out_dir, lv.n)
        if m.faults:
            for f in m.faults:
                reasons[f.split(": ", 1)[1]] = reasons.get(f.split(": ", 1)[1], 0) + 1
            continue
        return tiledjson.dumps(data, minimize=True), attempt, reasons
    raise SystemExit("level %d: no good map in %d attempts: %s" % (lv.n, ATTEMPTS, reasons))


def parse_levels(text):
    out = set()
    for part in text.split(","):
        a, _, b = part.partition("-")
        out.update(range(int(a), int(b or a) + 1))
    return sorted(out)


def main(argv):
    ap = argparse.ArgumentParser(description="Generate the level maps and their tileset.")
    ap.add_argument("--out", default=DEFAULT_OUT, help="folder for MapN.tmj and tiles.png")
    ap.add_argument("--levels", help="only these levels, e.g. 1,4-6")
    ap.add_argument("--verbose", action="store_true", help="say why seeds were thrown away")
    args = ap.parse_args(argv)
    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.out, tiles.IMAGE_NAME), "wb") as f:
        f.write(tiles.tileset_png())
    wanted = parse_levels(args.levels) if args.levels else [lv.n for lv in levels.TABLE]
    for lv in levels.TABLE:
        if lv.n not in wanted:
            continue
        text, attempt, reasons = generate(lv, args.out)
        with open(os.path.join(args.out, "Map%d.tmj" % lv.n), "w", encoding="utf-8", newline="") as f:
            f.write(text)
        print("Map%d.tmj  (seed %d, attempt %d)" % (lv.n, lv.seed, attempt))
        if args.verbose and reasons:
            for r, c in sorted(reasons.items(), key=lambda rc: -rc[1]):
                print("    %4d x %s" % (c, r))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
