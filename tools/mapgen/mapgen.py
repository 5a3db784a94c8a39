#!/usr/bin/env python3
"""Generates the level maps (Map1.tmj ... Map50.tmj) and their tileset image, with the game's own generator.

Usage: mapgen.py [--out DIR] [--levels 1,4-6] [--verbose] [--tool PATH]

The levels are laid out by the generator the game itself carries (game/content/maps/LevelGenerator), run
through the project's small `mapgen` executable, from the rows of assets/data/levels.json: the same rows and
the same code the game uses. This script writes the tileset image, has the executable write the maps, and
then runs the checker (mapcheck.py) over what it wrote, as a second opinion. Without --tool it uses the
release build's executable, building it first when it is missing (`cmake --build --preset release --target
mapgen`, with the jobs tools/jobs.sh gives); LURKABOUT_MAPGEN names another.

Regenerating a level overwrites a designer's edits to it: regenerate only the levels you mean to (--levels).
"""

import argparse
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
import mapcheck  # noqa: E402
import tiles  # noqa: E402

DEFAULT_OUT = os.path.join(ROOT, "assets", "maps")
ROWS = os.path.join(ROOT, "assets", "data", "levels.json")
BUILT = os.path.join(ROOT, "build", "release", "tools", "mapgen", "mapgen")


def tool_path(given):
    """The generator executable: the one given, or the release build's (built when missing)."""
    tool = given or os.environ.get("LURKABOUT_MAPGEN")
    if tool:
        return tool
    if not os.path.isfile(BUILT):
        print("mapgen: building the generator (cmake --build --preset release --target mapgen)", flush=True)
        jobs = subprocess.run(["bash", os.path.join(ROOT, "tools", "jobs.sh")], check=True, stdout=subprocess.PIPE,
                              text=True).stdout.strip()
        subprocess.run(["cmake", "--preset", "release"], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", "--preset", "release", "-j", jobs, "--target", "mapgen"], cwd=ROOT,
                       check=True)
    return BUILT


def written(listing):
    """Map file names from the generator's lines ("Map12.tmj  (seed 1212, attempt 0)")."""
    return [line.split()[0] for line in listing.splitlines() if line.startswith("Map")]


def main(argv):
    ap = argparse.ArgumentParser(description="Generate the level maps and their tileset.")
    ap.add_argument("--out", default=DEFAULT_OUT, help="folder for MapN.tmj and tiles.png")
    ap.add_argument("--levels", help="only these levels, e.g. 1,4-6")
    ap.add_argument("--verbose", action="store_true", help="say why seeds were thrown away")
    ap.add_argument("--tool", help="the generator executable (default: the release build's)")
    args = ap.parse_args(argv)
    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.out, tiles.IMAGE_NAME), "wb") as f:
        f.write(tiles.tileset_png())
    command = [tool_path(args.tool), "--rows", ROWS, "--out", args.out]
    command += ["--levels", args.levels] if args.levels else []
    command += ["--verbose"] if args.verbose else []
    run = subprocess.run(command, stdout=subprocess.PIPE, text=True)
    sys.stdout.write(run.stdout)
    if run.returncode != 0:
        return run.returncode
    faults = [f for name in written(run.stdout) for f in mapcheck.check_file(os.path.join(args.out, name)).faults]
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
