#!/usr/bin/env python3
"""The layering checker on a small tree: a clean tree passes; each broken rule is named by file and line."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

LAYERS = {
    "engine/runtime": set(),
    "engine/ui": {"engine/runtime"},
    "game/core": {"engine/runtime"},
    "game/level": {"game/core", "engine/runtime"},
    "app": {"game/level", "engine/ui"},
}

CLEAN = {
    "engine/runtime/Object.h": "#pragma once\n",
    "engine/ui/Image.h": '#include "engine/runtime/Object.h"\n#include <vector>\n',
    "game/core/Event.h": '#include "engine/runtime/Object.h"\n',
    "game/level/Door.cpp": '#include "game/level/Door.h"\n#include "game/core/Event.h"\n',
    "game/level/Door.h": "#pragma once\n",
    "app/main.cpp": '#include "game/level/Door.h"\n#include "engine/ui/Image.h"\n',
}


class CheckLayers(unittest.TestCase):
    def faults(self, changes, layers=LAYERS):
        files = dict(CLEAN)
        files.update(changes)
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
            return check_layers.check(root, layers)

    def test_a_clean_tree_passes(self):
        self.assertEqual(self.faults({}), [])

    def test_each_broken_rule_is_named_with_file_and_line(self):
        cases = [
            ("engine includes game", {"engine/ui/Image.h": '#pragma once\n#include "game/core/Event.h"\n'},
             "engine/ui/Image.h:2: the engine includes the game (game/core/Event.h)"),
            ("upward edge", {"game/core/Event.h": '\n\n#include "game/level/Door.h"\n'},
             "game/core/Event.h:3: game/core includes game/level (game/level/Door.h), "
             "which its target does not declare"),
            ("only reachable through another target", {"app/main.cpp": '#include "game/core/Event.h"\n'},
             "app/main.cpp:1: app includes game/core (game/core/Event.h), which its target does not declare"),
            ("a folder no target builds", {"game/extra/Thing.cpp": "int x;\n"},
             "game/extra/Thing.cpp:1: no CMake layer target builds this folder"),
            ("an include of such a folder", {"app/main.cpp": '#include "game/extra/Thing.h"\n'},
             "app/main.cpp:1: includes game/extra/Thing.h, which no layer target builds"),
        ]
        for what, changes, expected in cases:
            with self.subTest(what):
                self.assertEqual(self.faults(changes), [expected])

    def test_declared_edges_that_go_round_fail(self):
        layers = {k: set(v) for k, v in LAYERS.items()}
        layers["game/core"].add("game/level")
        faults = self.faults({}, layers)
        self.assertEqual(faults, ["declared dependencies go round: game/level -> game/core -> game/level"])


if __name__ == "__main__":
    unittest.main()
