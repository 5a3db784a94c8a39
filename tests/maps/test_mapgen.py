#!/usr/bin/env python3
"""The generator makes the same files from the same table whatever Python's hash seed, and what it makes
passes the checker."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.join(HERE, "..", "..", "tools", "mapgen")
sys.path.insert(0, TOOLS)
import mapcheck  # noqa: E402

LEVELS = "1,7,22,50"  # a teaching level, a bonus map, a raised bridge, the last level


def generate(out, hash_seed):
    env = dict(os.environ, PYTHONHASHSEED=str(hash_seed))
    subprocess.run([sys.executable, os.path.join(TOOLS, "mapgen.py"), "--out", out, "--levels", LEVELS], env=env,
                   check=True, stdout=subprocess.DEVNULL)
    return {name: open(os.path.join(out, name), "rb").read() for name in sorted(os.listdir(out))}


class GeneratorTest(unittest.TestCase):
    def test_same_table_same_files(self):
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
            first, second = generate(a, 0), generate(b, 4242)
            self.assertEqual(sorted(first), ["Map1.tmj", "Map22.tmj", "Map50.tmj", "Map7.tmj", "tiles.png"])
            for name in first:
                with self.subTest(name):
                    self.assertEqual(first[name], second[name])
            for name in first:
                if name.endswith(".tmj"):
                    with self.subTest("checked " + name):
                        self.assertEqual(mapcheck.check_file(os.path.join(a, name)).faults, [])


if __name__ == "__main__":
    unittest.main()
