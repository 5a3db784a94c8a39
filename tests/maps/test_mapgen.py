#!/usr/bin/env python3
"""The map script drives the game's generator: it writes the tileset image and the maps asked for, exactly the
committed files, and runs the checker over them.

Usage: test_mapgen.py MAPGEN   (the built generator executable)
"""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SCRIPT = os.path.join(ROOT, "tools", "mapgen", "mapgen.py")
MAPS = os.path.join(ROOT, "assets", "maps")
LEVELS = "1,7,22,50"  # a teaching level, a bonus map, a raised bridge, the last level
TOOL = None


def run(*args):
    return subprocess.run([sys.executable, SCRIPT, "--tool", TOOL] + list(args), stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True)


class GeneratorScriptTest(unittest.TestCase):
    def test_writes_the_committed_maps_and_tileset(self):
        with tempfile.TemporaryDirectory() as out:
            done = run("--out", out, "--levels", LEVELS)
            self.assertEqual(done.returncode, 0, done.stdout)
            self.assertIn("Map22.tmj  (seed 2222, attempt 0)", done.stdout)
            self.assertEqual(sorted(os.listdir(out)), ["Map1.tmj", "Map22.tmj", "Map50.tmj", "Map7.tmj", "tiles.png"])
            for name in os.listdir(out):
                with self.subTest(name), open(os.path.join(out, name), "rb") as a, \
                        open(os.path.join(MAPS, name), "rb") as b:
                    self.assertEqual(a.read(), b.read())

    def test_a_level_that_is_not_in_the_table_is_refused(self):
        with tempfile.TemporaryDirectory() as out:
            done = run("--out", out, "--levels", "51")
            self.assertEqual(done.returncode, 2, done.stdout)
            self.assertEqual(os.listdir(out), ["tiles.png"])


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    unittest.main()
