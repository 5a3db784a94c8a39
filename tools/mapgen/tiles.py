"""The tile vocabulary of the level maps and the tileset image that draws it.

The `type` of each tile is what the game's loader reads; the picture only has to make a map readable in Tiled and
tmxrasterizer. Tile ids are fixed here: changing the order would change the meaning of every committed map.
"""

import struct
import zlib

TILE = 32  # pixels per tile, and per world unit

# (tile id, type) in tileset order; gid = id + 1 because the tileset is embedded with firstgid 1.
KINDS = [
    "floor",
    "raised",
    "ramp_n",
    "ramp_e",
    "ramp_s",
    "ramp_w",
    "wall",
    "hole",
    "water",
    "lava",
]
GID = {kind: i + 1 for i, kind in enumerate(KINDS)}

GROUND_KINDS = {"floor", "raised", "ramp_n", "ramp_e", "ramp_s", "ramp_w", "hole", "water", "lava"}
WALL_KINDS = {"wall"}
RAMP_DIRS = {"ramp_n": (0, -1), "ramp_e": (1, 0), "ramp_s": (0, 1), "ramp_w": (-1, 0)}  # uphill, in tile (x, y)
DEADLY_KINDS = {"hole", "water", "lava"}

COLUMNS = 5
ROWS = (len(KINDS) + COLUMNS - 1) // COLUMNS
IMAGE_W = COLUMNS * TILE
IMAGE_H = ROWS * TILE
IMAGE_NAME = "tiles.png"


def _blend(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def _arrow_mask(direction):
    """Cells of a 32x32 arrow pointing uphill; drawn pointing north, then turned."""
    cells = set()
    for y in range(32):
        for x in range(32):
            head = 5 <= y <= 15 and abs(x - 15.5) <= (y - 4)  # triangle, tip at the top
            shaft = 15 < y <= 26 and abs(x - 15.5) <= 3
            if head or shaft:
                cells.add((x, y))
    turn = {"ramp_n": 0, "ramp_e": 1, "ramp_s": 2, "ramp_w": 3}[direction]
    for _ in range(turn):  # quarter turn clockwise on screen
        cells = {(31 - y, x) for (x, y) in cells}
    return cells


def _tile_pixels(kind):
    """32x32 RGB rows for one tile kind."""
    floor = (214, 204, 178)
    raised = (246, 226, 150)
    px = [[floor] * 32 for _ in range(32)]

    def fill(colour):
        for y in range(32):
            for x in range(32):
                px[y][x] = colour

    if kind == "floor":
        fill(floor)
        for i in range(32):  # a faint grid line so single tiles can be counted
            px[0][i] = px[i][0] = (190, 180, 154)
    elif kind == "raised":
        fill(raised)
        for y in range(32):
            for x in range(32):
                edge = min(x, y, 31 - x, 31 - y)
                if edge < 3:  # a lit rim reads as a step up
                    px[y][x] = (255, 244, 200) if (x < 3 or y < 3) else (196, 170, 90)
    elif kind.startswith("ramp_"):
        # shaded from floor colour at the low end to raised colour at the high end
        dx, dy = RAMP_DIRS[kind]
        for y in range(32):
            for x in range(32):
                t = ((x - 15.5) * dx + (y - 15.5) * dy) / 31.0 + 0.5
                px[y][x] = _blend(floor, raised, max(0.0, min(1.0, t)))
        for x, y in _arrow_mask(kind):
            px[y][x] = (120, 72, 24)
    elif kind == "wall":
        fill((78, 82, 96))
        for y in range(32):
            for x in range(32):
                row = y // 8
                joint = y % 8 == 7 or (x + (row % 2) * 8) % 16 == 15
                if joint:
                    px[y][x] = (52, 54, 64)
    elif kind == "hole":
        fill((12, 12, 16))
        for y in range(32):
            for x in range(32):
                if min(x, y, 31 - x, 31 - y) < 2:
                    px[y][x] = (40, 36, 44)
    elif kind == "water":
        fill((40, 112, 208))
        for y in range(32):
            for x in range(32):
                wave = (y + [0, 1, 2, 1][(x // 4) % 4]) % 8 == 0
                if wave:
                    px[y][x] = (150, 200, 250)
    elif kind == "lava":
        fill((214, 70, 30))
        for y in range(32):
            for x in range(32):
                bubble = ((x - 8) ** 2 + (y - 9) ** 2 < 12) or ((x - 22) ** 2 + (y - 20) ** 2 < 18) \
                    or ((x - 10) ** 2 + (y - 25) ** 2 < 6)
                if bubble:
                    px[y][x] = (255, 200, 60)
    else:
        raise ValueError(kind)
    return px


def _chunk(tag, data):
    return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)


def encode_png(width, height, rows):
    """8-bit RGB PNG from rows of (r, g, b) tuples."""
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter: none
        for r, g, b in row:
            raw += bytes((r, g, b))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) + _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + \
        _chunk(b"IEND", b"")


def tileset_png():
    """The whole tileset image, tiles left to right, top to bottom, in KINDS order."""
    rows = [[(0, 0, 0)] * IMAGE_W for _ in range(IMAGE_H)]
    for i, kind in enumerate(KINDS):
        ox, oy = (i % COLUMNS) * TILE, (i // COLUMNS) * TILE
        tile = _tile_pixels(kind)
        for y in range(TILE):
            rows[oy + y][ox:ox + TILE] = tile[y]
    return encode_png(IMAGE_W, IMAGE_H, rows)


def png_size(data):
    """(width, height) from a PNG's header, or None when it is not a PNG."""
    if len(data) < 24 or data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", data[16:24])


def tileset_json():
    """The embedded tileset as the map stores it."""
    return {
        "columns": COLUMNS,
        "firstgid": 1,
        "image": IMAGE_NAME,
        "imageheight": IMAGE_H,
        "imagewidth": IMAGE_W,
        "margin": 0,
        "name": "tiles",
        "spacing": 0,
        "tilecount": len(KINDS),
        "tileheight": TILE,
        "tiles": [{"id": i, "type": kind} for i, kind in enumerate(KINDS)],
        "tilewidth": TILE,
    }
