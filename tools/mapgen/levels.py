"""The fifty levels, one row each. The generator turns a row and its seed into a map; change a row (or its seed)
and regenerate that level to get a different one.

Columns:
  w, h      size in tiles (12..20 wide, 16..32 tall; the top row is the far end, the hider starts at the bottom)
  keys      keys to collect, in order, before the door shows
  seekers   seeker kinds by number ("1 2 3" = Enemy1, Enemy2, Enemy3); Enemy1 catches on first sight, stands
            and turns on levels 1-4 and wanders from 5 like the others
  hazards   deadly ground: water/lava/pit N (pools, pit = hole), river/lavariver/chasm N (a band across a room
            with a way over), rbridge N (a river crossed on a raised bridge)
  raised    raised platforms, each reached by a two-tile ramp
  obst      pushable obstacles (boxes and balls)
  bonus     a bonus map: gold-rich, lighter on danger
  gold      levelGold, the fixed reward of the level
  style     rooms (walled rooms), bands (rows of rooms crossed in turn), arena (one hall with cover)
  gap       narrowest passage in tiles (doorways, space around cover); 1 is the capsule's own width
  pick      gold pick-ups lying in the level
  seed      the level's random seed
"""

from collections import namedtuple

Level = namedtuple("Level", "n w h keys seekers hazards raised obst bonus gold style gap pick seed")

# fmt: off
TABLE = [
    #     n   w   h  keys seekers            hazards                   raised obst bonus  gold  style   gap pick seed
    Level(1,  12, 16, 1, "1",                "",                        0, 0, False,  100, "rooms", 3,  3, 101),
    Level(2,  12, 18, 2, "1 2",              "",                        0, 0, False,  125, "rooms", 3,  4, 202),
    Level(3,  13, 18, 2, "1 1 2",            "",                        0, 0, False,  150, "bands", 3,  4, 303),
    Level(4,  13, 20, 3, "1 1 3",            "water1",                  0, 0, False,  175, "rooms", 2,  5, 404),
    Level(5,  14, 20, 3, "1 2 2",            "water1",                  1, 0, False,  200, "rooms", 2,  5, 505),
    Level(6,  14, 22, 3, "1 2 3",            "water1",                  1, 1, False,  225, "arena", 2,  6, 606),
    Level(7,  14, 20, 2, "2",                "",                        1, 0, True,   250, "arena", 3, 22, 707),
    Level(8,  15, 22, 3, "1 2 3",            "pit1",                    1, 1, False,  275, "bands", 2,  6, 808),
    Level(9,  15, 22, 3, "1 2 3 3",          "water2",                  1, 1, False,  300, "rooms", 2,  6, 909),
    Level(10, 15, 24, 4, "1 2 3 4",          "water1 pit1",             1, 1, False,  325, "rooms", 2,  7, 1010),
    Level(11, 16, 24, 4, "1 2 2 3",          "river1",                  1, 2, False,  350, "bands", 2,  7, 1111),
    Level(12, 16, 24, 4, "1 2 3 4",          "lava1 water1",            2, 1, False,  375, "arena", 2,  7, 1212),
    Level(13, 16, 26, 4, "1 1 3 4",          "pit2",                    1, 2, False,  400, "rooms", 2,  8, 1313),
    Level(14, 15, 22, 2, "2 3",              "water1",                  2, 1, True,   425, "rooms", 2, 26, 1414),
    Level(15, 16, 26, 4, "1 2 3 4 4",        "lava2",                   2, 2, False,  450, "rooms", 2,  8, 1515),
    Level(16, 17, 26, 4, "1 2 3 3 4",        "river1 pit1",             1, 2, False,  475, "bands", 2,  8, 1616),
    Level(17, 17, 26, 4, "1 2 4 4 3",        "lavariver1",              2, 2, False,  500, "arena", 2,  8, 1717),
    Level(18, 17, 28, 5, "1 2 3 4 5",        "water2 pit1",             2, 2, False,  525, "rooms", 2,  9, 1818),
    Level(19, 17, 28, 5, "1 1 3 4 5",        "chasm1",                  2, 2, False,  550, "bands", 2,  9, 1919),
    Level(20, 18, 28, 5, "1 2 3 5 5",        "lava2 water1",            2, 3, False,  575, "rooms", 2,  9, 2020),
    Level(21, 16, 24, 2, "2 4",              "water1",                  2, 2, True,   600, "arena", 2, 30, 2121),
    Level(22, 18, 28, 5, "1 2 3 4 5",        "rbridge1 pit1",           2, 2, False,  625, "rooms", 2,  9, 2222),
    Level(23, 18, 28, 5, "1 2 3 4 5",        "lava1 river1",            2, 2, False,  650, "arena", 2, 10, 2323),
    Level(24, 18, 30, 5, "1 1 2 4 5 5",      "chasm1 lava1",            2, 3, False,  675, "bands", 2, 10, 2424),
    Level(25, 18, 30, 5, "1 2 3 4 5 2",      "lavariver1 pit1",         3, 2, False,  700, "rooms", 2, 10, 2525),
    Level(26, 19, 30, 5, "1 2 3 4 5 4",      "water2 lava1",            2, 3, False,  725, "rooms", 1, 10, 2626),
    Level(27, 19, 30, 5, "1 1 3 4 5 5",      "rbridge1 lava1",          3, 2, False,  750, "bands", 2, 11, 2727),
    Level(28, 17, 26, 3, "2 3 4",            "water1 pit1",             2, 2, True,   775, "rooms", 2, 34, 2828),
    Level(29, 19, 30, 5, "1 2 3 4 5 5",      "lava2 chasm1",            3, 3, False,  800, "arena", 2, 11, 2929),
    Level(30, 19, 30, 5, "1 2 3 4 5 6",      "lavariver1 pit2",         2, 3, False,  825, "rooms", 1, 11, 3030),
    Level(31, 19, 30, 5, "1 2 4 5 6 3",      "river1 lava2",            3, 3, False,  850, "bands", 2, 11, 3131),
    Level(32, 19, 32, 6, "1 1 2 3 5 6",      "rbridge1 pit2",           3, 3, False,  875, "rooms", 1, 12, 3232),
    Level(33, 19, 32, 5, "1 2 3 4 5 6 4",    "lava2 water1",            3, 3, False,  900, "arena", 2, 12, 3333),
    Level(34, 20, 30, 6, "1 2 3 4 5 6 5",    "chasm1 lava1",            3, 3, False,  925, "rooms", 1, 12, 3434),
    Level(35, 18, 28, 3, "2 3 5",            "water2",                  3, 3, True,   950, "arena", 2, 38, 3535),
    Level(36, 20, 30, 6, "1 1 3 4 5 6 5",    "lavariver1 pit2",         3, 3, False,  975, "bands", 1, 12, 3636),
    Level(37, 20, 32, 6, "1 2 3 4 5 6 6",    "rbridge1 lava2",          3, 4, False, 1000, "rooms", 1, 13, 3737),
    Level(38, 20, 32, 6, "1 2 2 4 5 6 3",    "chasm1 water2",           3, 3, False, 1025, "arena", 2, 13, 3838),
    Level(39, 20, 32, 6, "1 1 3 4 5 6 6",    "lava3 pit1",              3, 4, False, 1050, "rooms", 1, 13, 3939),
    Level(40, 20, 32, 6, "1 2 3 4 5 6 4",    "river1 lava2 pit1",       4, 3, False, 1075, "bands", 1, 13, 4040),
    Level(41, 20, 32, 6, "1 2 3 4 5 6 5",    "lavariver1 pit2",         3, 4, False, 1100, "rooms", 1, 14, 4141),
    Level(42, 18, 28, 3, "3 4 6",            "water1 lava1",            3, 3, True,  1125, "rooms", 2, 40, 4242),
    Level(43, 20, 32, 6, "1 1 2 4 5 6 6",    "chasm1 lava2",            4, 4, False, 1150, "arena", 2, 14, 4343),
    Level(44, 20, 32, 6, "1 2 3 4 5 6 6",    "rbridge1 pit2 lava1",     4, 4, False, 1175, "rooms", 1, 14, 4444),
    Level(45, 20, 32, 6, "1 1 3 4 5 6 6",    "lavariver1 water2",       4, 4, False, 1200, "bands", 1, 14, 4545),
    Level(46, 20, 32, 6, "1 2 3 4 5 6 6 5",  "lava3 pit2",              4, 4, False, 1225, "rooms", 1, 15, 4646),
    Level(47, 20, 32, 6, "1 1 2 4 5 6 6 3",  "chasm1 lava2 pit1",       4, 5, False, 1250, "arena", 2, 15, 4747),
    Level(48, 19, 30, 3, "2 4 6 6",          "water2 lava1",            4, 3, True,  1275, "arena", 2, 44, 4848),
    Level(49, 20, 32, 6, "1 1 3 4 5 6 6 5",  "lavariver1 pit2 lava1",   4, 5, False, 1300, "rooms", 1, 15, 4949),
    Level(50, 20, 32, 6, "1 1 2 3 4 5 6 6",  "rbridge1 chasm1 lava2",   4, 5, False, 1350, "bands", 1, 16, 5050),
]
# fmt: on


# Sentries (S) and guards (G) from level 20 on, first one of each alone, then together; bonus maps have none.
PATROLS = {22: "S", 24: "G", 29: "S", 30: "G", 33: "S G", 37: "S", 40: "G", 44: "S G", 46: "S", 50: "S G"}


def patrols(level):
    return PATROLS.get(level.n, "").split()


def seeker_kinds(level):
    return ["Enemy" + s for s in level.seekers.split()]


def hazard_counts(level):
    """{"water": 1, "river": 1, ...} from the hazards column."""
    out = {}
    for token in level.hazards.split():
        name = token.rstrip("0123456789")
        out[name] = out.get(name, 0) + int(token[len(name):] or 1)
    return out


assert [lv.n for lv in TABLE] == list(range(1, len(TABLE) + 1)), "one row per level, in order"
