#!/usr/bin/env python3
"""Our JSON writer writes what Tiled 1.8 writes, so generated maps survive a save in Tiled unchanged.

fixtures/tiled_saved.tmj is a small map exactly as Tiled 1.8.2 exported it, and tiled_minimized.tmj the same map
as Tiled exported it with --minimize (the form the game's maps ship in); the value table holds texts Tiled wrote
for those values. (The round-trip test compares every committed map with a live Tiled export.)
"""

import json
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "mapgen"))
import tiledjson  # noqa: E402


class TiledJsonTest(unittest.TestCase):
    def test_a_map_saved_by_tiled_is_written_back_byte_for_byte(self):
        with open(os.path.join(HERE, "fixtures", "tiled_saved.tmj"), "rb") as f:
            saved = f.read()
        self.assertEqual(tiledjson.dumps(json.loads(saved)).encode("utf-8"), saved)

    def test_a_map_minimized_by_tiled_is_written_back_byte_for_byte_from_either_form(self):
        with open(os.path.join(HERE, "fixtures", "tiled_minimized.tmj"), "rb") as f:
            minimized = f.read()
        with open(os.path.join(HERE, "fixtures", "tiled_saved.tmj"), "rb") as f:
            saved = f.read()
        for source in (minimized, saved):
            self.assertEqual(tiledjson.dumps(json.loads(source), minimize=True).encode("utf-8"), minimized)

    def test_values_are_spelt_as_tiled_spells_them(self):
        cases = [
            (1.1, "1.1"), (0.1, "0.1"), (1e-7, "1e-07"), (123456789.5, "123456789.5"), (2.0, "2"),
            (1e21, "1e+21"), (1 / 3, "0.333333333333333"), (-45.0, "-45"), (7.25, "7.25"), (-3, "-3"),
            (True, "true"), (False, "false"), ("a\"b/\u00e9\u00e9\t", '"a\\"b\\/\\u00e9\\u00e9\\t"'),
            ([], "[]"), ([1, 2, 3], "[1, 2, 3]"),
        ]
        for value, text in cases:
            with self.subTest(text):
                self.assertEqual(tiledjson.dumps({"v": value}), '{ "v":%s\n}' % text)
                self.assertEqual(tiledjson.dumps({"v": value}, minimize=True), '{"v":%s}' % text.replace(", ", ","))

    def test_keys_are_sorted_and_nested_objects_indented_by_depth(self):
        text = tiledjson.dumps({"b": [{"z": 1, "a": [{"k": 0}]}], "a": 0})
        self.assertEqual(text, '{ "a":0,\n "b":[\n        {\n         "a":[\n                {\n'
                               '                 "k":0\n                }],\n         "z":1\n        }]\n}')
        self.assertEqual(tiledjson.dumps({"b": [{"z": 1, "a": [{"k": 0}]}], "a": 0}, minimize=True),
                         '{"a":0,"b":[{"a":[{"k":0}],"z":1}]}')

    def test_values_the_writer_does_not_handle_are_refused(self):
        for bad in (float("nan"), float("inf"), {"an": "object under a key"}):
            with self.subTest(repr(bad)):
                with self.assertRaises(ValueError):
                    tiledjson.dumps({"v": bad})


if __name__ == "__main__":
    unittest.main()
