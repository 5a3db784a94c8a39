#!/usr/bin/env python3
"""Holds the includes of engine/, game/ and app/ to the dependencies their CMake targets declare.

The declared edges come from the layers file the build writes when it is configured (one line per target:
"<folder>: <folder> ..."). Every `#include "engine/…"`, `"game/…"` or `"app/…"` must stay inside its own
folder or reach a folder its target declares; the engine never includes the game; and the declared edges
form no cycle. Each fault is printed as "file:line: …"; the exit status is 1 when there is any.
"""
import argparse
import os
import re
import sys

TOPS = ("engine", "game", "app")
INCLUDE = re.compile(r'^\s*#\s*include\s*"((?:engine|game|app)/[^"]+)"')
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".inl")


def read_layers(path):
    layers = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line:
                continue
            folder, sep, deps = line.partition(":")
            if not sep:
                sys.exit(f"{path}:{number}: not '<folder>: <folder> ...'")
            layers[folder.strip()] = set(deps.split())
    return layers


def owner_of(path, folders):
    """The layer folder a repository path lies in (the longest that holds it), or None."""
    best = None
    for folder in folders:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def find_cycle(layers):
    """One cycle of declared edges as a list of folders, or None."""
    state = {}
    stack = []

    def visit(folder):
        state[folder] = "open"
        stack.append(folder)
        for dep in sorted(layers.get(folder, ())):
            if state.get(dep) == "open":
                return stack[stack.index(dep):] + [dep]
            if dep not in state:
                found = visit(dep)
                if found:
                    return found
        stack.pop()
        state[folder] = "done"
        return None

    for folder in sorted(layers):
        if folder not in state:
            found = visit(folder)
            if found:
                return found
    return None


def check(root, layers):
    faults = []
    folders = list(layers)
    for top in TOPS:
        for directory, subdirs, files in os.walk(os.path.join(root, top)):
            subdirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")
                owner = owner_of(path, folders)
                if owner is None:
                    faults.append(f"{path}:1: no CMake layer target builds this folder")
                    continue
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        included = match.group(1)
                        target = owner_of(included, folders)
                        if target is None:
                            faults.append(f"{path}:{number}: includes {included}, which no layer target builds")
                        elif target == owner or target in layers[owner]:
                            continue
                        elif owner.startswith("engine/") and target.startswith("game/"):
                            faults.append(f"{path}:{number}: the engine includes the game ({included})")
                        else:
                            faults.append(f"{path}:{number}: {owner} includes {target} ({included}), "
                                          f"which its target does not declare")
    cycle = find_cycle(layers)
    if cycle:
        faults.append("declared dependencies go round: " + " -> ".join(cycle))
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the source tree")
    parser.add_argument("--layers", required=True, help="the layers file the configured build wrote")
    args = parser.parse_args()
    faults = check(args.root, read_layers(args.layers))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) break the layering")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
