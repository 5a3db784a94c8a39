#!/usr/bin/env python3
"""The map checker catches each kind of broken map, and passes a good one.

A small level-1 map drawn as text is the fixture; each case breaks one thing and names the fault the checker
must report for it.
"""

import copy
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "mapgen"))
import mapcheck  # noqa: E402
import tiles  # noqa: E402

# '#' wall, '.' floor, '=' raised, '^ > v <' ramps (arrow uphill), ' ' hole, '~' water, '%' lava,
# H hider, D door, 0-9 keys, E Enemy1, s Enemy2, g gold, o box; objects stand on floor.
GOOD = [
    "############",
    "#D.........#",
    "#..........#",
    "#..........#",
    "#.....###..#",
    "#..........#",
    "#..0.......#",
    "#........E.#",
    "#..........#",
    "#..........#",
    "#..........#",
    "#..........#",
    "#..........#",
    "#....g.....#",
    "#....H.....#",
    "############",
]
GROUND = {".": "floor", "=": "raised", "^": "ramp_n", ">": "ramp_e", "v": "ramp_s", "<": "ramp_w", " ": "hole",
          "~": "water", "%": "lava"}


def build(art, level_gold=100, map_type="KEY"):
    """A map in the committed format from a text drawing."""
    h, w = len(art), len(art[0])
    ground, walls, objects = [], [], []

    def point(otype, x, y, props=()):
        objects.append({"height": 0, "id": len(objects) + 1, "name": "", "point": True, "rotation": 0,
                        "type": otype, "visible": True, "width": 0, "x": x * 32 + 16, "y": y * 32 + 16,
                        "properties": list(props)})

    seekers = 0
    for y, row in enumerate(art):
        assert len(row) == w, row
        for x, ch in enumerate(row):
            walls.append(tiles.GID["wall"] if ch == "#" else 0)
            ground.append(tiles.GID[GROUND.get(ch, "floor")])
            if ch == "H":
                point("HiderSpawn", x, y)
            elif ch == "D":
                point("Door", x, y, [{"name": "facing", "type": "string", "value": "BackWard"}])
            elif ch.isdigit():
                point("Key", x, y, [{"name": "order", "type": "int", "value": int(ch)}])
            elif ch in "Es":
                seekers += 1
                point("SeekerSpawn", x, y, [{"name": "kind", "type": "string", "value": "Enemy1" if ch == "E" else
                                             "Enemy2"}, {"name": "order", "type": "int", "value": seekers}])
            elif ch == "g":
                point("Gold", x, y, [{"name": "kind", "type": "string", "value": "GoldInGame5"}])
            elif ch == "o":
                objects.append({"height": 32, "id": len(objects) + 1, "name": "", "rotation": 0, "type": "Obstacle",
                                "visible": True, "width": 32, "x": x * 32, "y": y * 32, "properties": [
                                    {"name": "mass", "type": "float", "value": 2.5},
                                    {"name": "shape", "type": "string", "value": "box"}]})

    def layer(lid, name, data):
        return {"data": data, "height": h, "id": lid, "name": name, "opacity": 1, "type": "tilelayer",
                "visible": True, "width": w, "x": 0, "y": 0}

    return {"compressionlevel": -1, "height": h, "width": w, "infinite": False, "orientation": "orthogonal",
            "renderorder": "right-down", "tiledversion": "1.8.2", "version": "1.8", "type": "map",
            "tilewidth": 32, "tileheight": 32, "nextlayerid": 4, "nextobjectid": len(objects) + 1,
            "properties": [{"name": "levelGold", "type": "int", "value": level_gold},
                           {"name": "mapType", "type": "string", "value": map_type}],
            "tilesets": [tiles.tileset_json()],
            "layers": [layer(1, "ground", ground), layer(2, "walls", walls),
                       {"draworder": "topdown", "id": 3, "name": "objects", "objects": objects, "opacity": 1,
                        "type": "objectgroup", "visible": True, "x": 0, "y": 0}]}


def redraw(*rows):
    """GOOD with some rows replaced: redraw((6, "#..0.......#"), ...)."""
    art = list(GOOD)
    for y, row in rows:
        art[y] = row
    return art


def objects_of(m):
    return m["layers"][2]["objects"]


def first(m, otype):
    return next(o for o in objects_of(m) if o["type"] == otype)


def move(m, otype, x, y):
    o = first(m, otype)
    o["x"], o["y"] = x * 32 + 16, y * 32 + 16


def stand_on(m, otype, kind):
    """Sets the ground under the first object of a type (the drawing puts objects on floor)."""
    o = first(m, otype)
    m["layers"][0]["data"][(o["y"] // 32) * m["width"] + o["x"] // 32] = tiles.GID[kind]


def prop(o, name, value, ptype=None):
    for p in o["properties"]:
        if p["name"] == name:
            p["value"] = value
            if ptype:
                p["type"] = ptype


class CheckerTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        with open(os.path.join(self.dir.name, tiles.IMAGE_NAME), "wb") as f:
            f.write(tiles.tileset_png())

    def tearDown(self):
        self.dir.cleanup()

    def faults(self, data, level=1):
        return mapcheck.check_data(data, "Map.tmj", self.dir.name, level).faults

    def assertFault(self, data, text, level=1):
        found = self.faults(data, level)
        self.assertTrue(any(text in f for f in found), "expected a fault containing %r, got %s" % (text, found))

    def test_the_fixture_is_a_good_first_level(self):
        self.assertEqual(self.faults(build(GOOD)), [])

    def test_broken_format_is_reported(self):
        def dup_id(m):
            objects_of(m)[1]["id"] = objects_of(m)[0]["id"]

        def low_next_id(m):
            m["nextobjectid"] = max(o["id"] for o in objects_of(m))

        def low_next_layer(m):
            m["nextlayerid"] = 3

        def gid_outside(m):
            m["layers"][0]["data"][13] = len(tiles.KINDS) + 1

        def no_image(m):
            m["tilesets"][0]["image"] = "missing.png"

        def wrong_image_size(m):
            m["tilesets"][0]["imagewidth"] = 64

        def firstgid(m):
            m["tilesets"][0]["firstgid"] = 2

        def external_tileset(m):
            m["tilesets"][0] = {"firstgid": 1, "source": "tiles.tsx"}

        def untyped_tile(m):
            del m["tilesets"][0]["tiles"][0]["type"]

        def wall_on_ground(m):
            m["layers"][0]["data"][13] = tiles.GID["wall"]

        def hidden_layer(m):
            del m["layers"][1]["visible"]

        def missing_layer(m):
            del m["layers"][1]

        def compressed(m):
            m["layers"][0]["encoding"] = "base64"

        def flipped_ramp(m):
            m["layers"][0]["data"][13] = tiles.GID["ramp_n"] | 0x80000000

        def bad_map_type(m):
            m["properties"][1]["value"] = "SECRET"

        def gold_as_text(m):
            m["properties"][0] = {"name": "levelGold", "type": "string", "value": "100"}

        def too_small(m):
            m["width"] = 10

        cases = [
            (dup_id, "used twice"), (low_next_id, "nextobjectid"), (low_next_layer, "nextlayerid"),
            (gid_outside, "outside the tileset"), (no_image, "not found"), (wrong_image_size, "the tileset says"),
            (firstgid, "firstgid must be 1"), (external_tileset, "embedded"), (untyped_tile, "unknown type"),
            (wall_on_ground, "belongs on the walls layer"), (hidden_layer, "visible true"),
            (missing_layer, "'walls': missing"), (compressed, "uncompressed"), (flipped_ramp, "flipped"),
            (bad_map_type, "mapType"), (gold_as_text, "'levelGold' must be of type int"), (too_small, "size 10x16"),
        ]
        for breaks, text in cases:
            with self.subTest(breaks.__name__):
                m = build(GOOD)
                breaks(m)
                self.assertFault(m, text)

    def test_broken_objects_are_reported(self):
        def two_hiders(m):
            objects_of(m).append(dict(first(m, "HiderSpawn"), id=99, x=48))
            m["nextobjectid"] = 100

        def no_door(m):
            objects_of(m).remove(first(m, "Door"))

        def key_gap(m):
            prop(first(m, "Key"), "order", 1)

        def seeker_kind(m):
            prop(first(m, "SeekerSpawn"), "kind", "Enemy7")

        def gold_kind(m):
            prop(first(m, "Gold"), "kind", "GoldInGame2")

        def facing(m):
            prop(first(m, "Door"), "facing", "Up")

        def not_a_point(m):
            del first(m, "Key")["point"]

        def unknown_type(m):
            first(m, "Gold")["type"] = "Coin"

        def order_as_float(m):
            prop(first(m, "Key"), "order", 0.0, "float")

        def against_wall(m):
            first(m, "Key")["x"] = 1 * 32 + 4  # on a floor tile, 4 px from the outer wall

        def ball_not_round(m):
            o = {"height": 32, "id": 50, "name": "", "rotation": 0, "type": "Obstacle", "visible": True, "width": 64,
                 "x": 64, "y": 320, "properties": [{"name": "mass", "type": "float", "value": 1.0},
                                                   {"name": "shape", "type": "string", "value": "ball"}]}
            objects_of(m).append(o)
            m["nextobjectid"] = 51

        cases = [
            (two_hiders, "exactly one HiderSpawn"), (no_door, "exactly one Door"), (key_gap, "without gaps"),
            (seeker_kind, "unknown seeker kind"), (gold_kind, "unknown gold kind"), (facing, "unknown facing"),
            (not_a_point, "must be a point"), (unknown_type, "unknown object type"),
            (order_as_float, "'order' must be of type int"), (against_wall, "closer than 0.35"),
            (ball_not_round, "square"),
        ]
        for breaks, text in cases:
            with self.subTest(breaks.__name__):
                m = build(GOOD)
                breaks(m)
                self.assertFault(m, text)

    def test_objects_in_walls_or_on_deadly_ground_are_reported(self):
        cases = [
            ("key in a wall", GOOD, "Key", (7, 4), "inside a wall"),
            ("gold on water", redraw((10, "#.~~.......#")), "Gold", (2, 10), "on water"),
            ("door over a hole", redraw((10, "#.  .......#")), "Door", (2, 10), "on hole"),
            ("gold under a box", redraw((10, "#.o........#")), "Gold", (2, 10), "under an obstacle"),
        ]
        for name, art, otype, at, text in cases:
            with self.subTest(name):
                m = build(art)
                move(m, otype, *at)
                self.assertFault(m, text, level=None)

    def test_walking_proves_every_key_the_door_and_the_gold(self):
        sealed_key = redraw((5, "#.####.....#"), (6, "#.#0#......#"), (7, "#.###....E.#"))
        sealed_door = redraw((2, "###........#"), (1, "#D#........#"))
        boxed_in_key = redraw((5, "#..o.......#"), (6, "#.o0o......#"), (7, "#..o.....E.#"))
        lava_moat = redraw((5, "#.%%%......#"), (6, "#.%0%......#"), (7, "#.%%%....E.#"))
        gold_on_island = redraw((12, "#...%%%....#"), (13, "#...%g%....#"), (14, "#...%%%H...#"))
        cases = [
            ("walls round a key", sealed_key, "key 0 cannot be reached", 1),
            ("walls round the door", sealed_door, "the door cannot be reached", 1),
            ("obstacles round a key (no level needs a push)", boxed_in_key, "key 0 cannot be reached", 1),
            ("lava round a key", lava_moat, "key 0 cannot be reached", None),
            ("lava round a coin", gold_on_island, "gold cannot be reached", None),
        ]
        for name, art, text, level in cases:
            with self.subTest(name):
                self.assertFault(build(art), text, level)

    def test_raised_floor_is_reached_only_up_a_ramp_from_its_low_end(self):
        # a key on a platform in the middle of the room; ramps drawn below it
        def platform(ramp_rows):
            m = build(redraw((5, "#...===....#"), (6, "#...=0=....#"), (7, "#...===..E.#"), *ramp_rows))
            stand_on(m, "Key", "raised")
            return m

        good = [
            ("two-tile ramp up from the south", [(8, "#....^.....#"), (9, "#....^.....#")]),
            ("one-tile ramp", [(8, "#....^.....#")]),
            ("wide ramp", [(8, "#...^^.....#"), (9, "#...^^.....#")]),
        ]
        for name, ramp in good:
            with self.subTest(name):
                self.assertEqual(self.faults(platform(ramp), level=None), [])
        bad = [
            ("no ramp", [], "key 0 cannot be reached"),
            ("ramp pointing away", [(8, "#....v.....#"), (9, "#....v.....#")], "does not lead from floor"),
            ("ramp turned sideways", [(8, "#....>.....#")], "does not lead from floor"),
            ("ramp ending on a wall", [(8, "#....^.....#"), (9, "#....#.....#")], "does not lead from floor"),
        ]
        for name, ramp, text in bad:
            with self.subTest(name):
                self.assertFault(platform(ramp), text, level=None)

    def test_a_ramp_cannot_be_entered_from_its_side(self):
        # the floor at the ramp's low end is a walled-in pocket, so the only way on is over the ramp's side
        art = redraw((5, "#...===....#"), (6, "#...=0=....#"), (7, "#...===..E.#"), (8, "#....^.....#"),
                     (9, "#....^.....#"), (10, "#...#.#....#"), (11, "#...###....#"))
        m = build(art)
        stand_on(m, "Key", "raised")
        self.assertFault(m, "key 0 cannot be reached", level=None)

    def test_seekers_keep_away_from_the_hider(self):
        for name, row, ok in [("5 units off", (9, "#....E.....#"), False), ("6 units off", (8, "#....E.....#"), True)]:
            with self.subTest(name):
                art = redraw(row, (7, "#..........#"))
                found = self.faults(build(art), level=None)
                self.assertEqual(any("units from the hider" in f for f in found), not ok, found)

    def add_sentry(self, m, x, y, looks="N,E", waits="1,1"):
        objects_of(m).append({"height": 0, "id": 60, "name": "", "point": True, "rotation": 0, "type": "Sentry",
                              "visible": True, "width": 0, "x": x * 32 + 16, "y": y * 32 + 16, "properties": [
                                  {"name": "looks", "type": "string", "value": looks},
                                  {"name": "waits", "type": "string", "value": waits}]})
        m["nextobjectid"] = 70

    def add_guard(self, m, tiles_, waits=None):
        x0, y0 = tiles_[0][0] * 32 + 16, tiles_[0][1] * 32 + 16
        objects_of(m).append({"height": 0, "id": 61, "name": "", "rotation": 0, "type": "Guard", "visible": True,
                              "width": 0, "x": x0, "y": y0,
                              "polyline": [{"x": x * 32 + 16 - x0, "y": y * 32 + 16 - y0} for x, y in tiles_],
                              "properties": [{"name": "waits", "type": "string",
                                              "value": waits or ",".join("1" for _ in tiles_)}]})
        m["nextobjectid"] = 70

    def test_sentries_and_guards(self):
        art = redraw((7, "#..........#"))
        good = build(art)
        self.add_sentry(good, 8, 3)
        self.add_guard(good, [(2, 2), (9, 2)])
        self.assertEqual(self.faults(good, level=20), [])
        cases = [
            ("a sentry looking up", lambda m: self.add_sentry(m, 8, 3, looks="N,U"), "unknown look 'U'"),
            ("a wait short", lambda m: self.add_sentry(m, 8, 3, waits="1"), "waits has 1 entries"),
            ("a sentry in a wall", lambda m: self.add_sentry(m, 6, 4), "inside a wall"),
            ("a sentry by the hider", lambda m: self.add_sentry(m, 5, 10), "within 6 units of the hider"),
            ("a guard through a wall", lambda m: self.add_guard(m, [(3, 4), (9, 4)]), "its route crosses wall"),
            ("a guard with one point", lambda m: self.add_guard(m, [(3, 3)]), "at least two points"),
            ("a guard near the hider", lambda m: self.add_guard(m, [(2, 3), (2, 11)]), "within 6 units of the hider"),
            ("guard waits short", lambda m: self.add_guard(m, [(2, 2), (9, 2)], "1"), "one per route point"),
        ]
        for name, adds, text in cases:
            with self.subTest(name):
                m = build(art)
                adds(m)
                self.assertFault(m, text, level=20)
        early = build(art)
        self.add_sentry(early, 8, 3)
        self.assertFault(early, "at level 20 at the earliest", level=19)

    def test_teaching_levels(self):
        watched_corridor = [
            "############",
            "#D.........#",
            "#..........#",
            "#..........#",
            "#..........#",
            "#..0.......#",
            "#..........#",
            "#######.####",
            "#.....E....#",
            "#..........#",
            "#..........#",
            "#..........#",
            "#..........#",
            "#..........#",
            "#....H.....#",
            "############",
        ]
        wall_hides_it = list(watched_corridor)
        wall_hides_it[7] = "#.##########"
        wall_hides_it[8] = "#....#E....#"
        wall_hides_it[9] = "#....#.....#"
        two_keys = redraw((10, "#.1........#"))
        cases = [
            ("level 1 has no water", 1, build(redraw((10, "#.~~.......#"))), "level 4 at the earliest"),
            ("level 3 has no holes", 3, build(redraw((10, "#.  .......#"), (11, "#.1........#"))), "level 4"),
            ("level 1 has one Enemy1 only", 1, build(redraw((3, "#........s.#"))), "exactly one Enemy1"),
            ("level 2 needs two keys", 2, build(GOOD), "two or three keys"),
            ("level 2 has one wanderer at most", 2,
             build(redraw((3, "#.s......s.#"), (10, "#.1........#"))), "at most one wandering seeker"),
            ("the only way passes in sight of Enemy1", 1, build(watched_corridor), "out of sight of the Enemy1"),
        ]
        for name, level, m, text in cases:
            with self.subTest(name):
                self.assertFault(m, text, level)
        with self.subTest("water is allowed on level 4"):
            m = build(redraw((10, "#.~~.......#"), (11, "#.1........#"), (12, "#.........2#")))
            self.assertEqual(self.faults(m, level=4), [])
        with self.subTest("a wall between Enemy1 and the way is enough"):
            self.assertEqual(self.faults(build(wall_hides_it), level=1), [])
        with self.subTest("Enemy1 on a raised floor does not see the hider on the floor below"):
            art = list(watched_corridor)
            art[8] = "#....>E....#"
            m = build(art)
            stand_on(m, "SeekerSpawn", "raised")
            self.assertEqual(self.faults(m, level=1), [])
        with self.subTest("two keys on level 1 are fine"):
            self.assertEqual(self.faults(build(two_keys), level=1), [])

    def test_maps_saved_by_newer_tiled_are_read(self):
        m = build(GOOD)
        for o in objects_of(m):
            o["class"] = o.pop("type")
        for t in m["tilesets"][0]["tiles"]:
            t["class"] = t.pop("type")
        self.assertEqual(self.faults(m), [])

    def test_a_deadly_area_blocks_the_walk(self):
        m = build(GOOD)
        objects_of(m).append({"height": 32, "id": 40, "name": "", "rotation": 0, "type": "Deadly", "visible": True,
                              "width": 320, "x": 32, "y": 320})
        m["nextobjectid"] = 41
        self.assertFault(m, "key 0 cannot be reached", level=None)

    def test_the_set_of_fifty(self):
        maps = []
        for n in range(1, 51):
            m = mapcheck.MapFile("Map%d.tmj" % n, build(GOOD, level_gold=100 + n), self.dir.name, n)
            m.level_gold, m.map_type = 100 + n, "BONUS" if n % 10 == 0 else "KEY"
            maps.append(m)
        # give each a different layout by moving the gold
        for i, m in enumerate(maps):
            g = first(m.data, "Gold")
            g["x"], g["y"] = 32 * (1 + i % 10) + 16, 32 * (9 + i // 10) + 16
        self.assertEqual(mapcheck.check_set(maps), [])
        with self.subTest("missing level"):
            self.assertTrue(any("missing Map17" in f for f in mapcheck.check_set(maps[:16] + maps[17:])))
        with self.subTest("two alike"):
            twin = copy.deepcopy(maps)
            twin[5].data = copy.deepcopy(twin[4].data)
            self.assertTrue(any("same layout as Map5" in f for f in mapcheck.check_set(twin)))
        with self.subTest("gold must grow"):
            dip = copy.deepcopy(maps)
            dip[20].level_gold = dip[19].level_gold
            self.assertTrue(any("Map21.tmj: levelGold" in f for f in mapcheck.check_set(dip)))

    def test_reading_a_file(self):
        path = os.path.join(self.dir.name, "Map1.tmj")
        with open(path, "w") as f:
            json.dump(build(GOOD), f)
        self.assertEqual(mapcheck.check_file(path).faults, [])
        with open(path, "w") as f:
            f.write("{ not json")
        self.assertTrue(mapcheck.check_file(path).faults[0].startswith("Map1.tmj: file: cannot read"))


if __name__ == "__main__":
    unittest.main()
