#!/usr/bin/env python3
"""Proves the committed maps are exactly what Tiled writes: each map is opened and exported again by Tiled
itself, minimized (no whitespace: the form the game ships), and the export must be the same bytes as the file.

Usage: roundtrip.py DIR        (DIR holds MapN.tmj and the tileset image)
Exits 0 when every map comes back unchanged, 1 when one does not (printing where the texts part), and 77 when
Tiled is not installed (the test runner reports that as skipped).

Each map is copied with its tileset image into a fresh folder and exported there, under Tiled's own name for the
command: QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=<empty folder> tiled --export-map json --minimize MapN.tmj out.tmj
(Tiled 1.8 writes the image path relative to the folder it is run in, so it is run next to the map.)
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77


def export(tiled, src_dir, name):
    """Tiled's own export of one map, as bytes (or raises RuntimeError)."""
    with tempfile.TemporaryDirectory(prefix="lurkabout-roundtrip-") as tmp:
        shutil.copy(os.path.join(src_dir, name), os.path.join(tmp, name))
        try:
            with open(os.path.join(src_dir, name), encoding="utf-8") as f:
                images = [ts.get("image") for ts in json.load(f).get("tilesets", []) if ts.get("image")]
        except ValueError as e:
            raise RuntimeError("not JSON: %s" % e)
        for image in images:
            src = os.path.join(src_dir, image)
            if os.path.isfile(src) and os.path.dirname(os.path.normpath(image)) == "":
                shutil.copy(src, os.path.join(tmp, image))
        config = os.path.join(tmp, "config")
        os.mkdir(config)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=config)
        run = subprocess.run([tiled, "--export-map", "json", "--minimize", name, "out.tmj"], cwd=tmp, env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
        out = os.path.join(tmp, "out.tmj")
        if run.returncode != 0 or not os.path.isfile(out):
            raise RuntimeError("tiled exited %d: %s" % (run.returncode, run.stdout.decode(errors="replace").strip()))
        with open(out, "rb") as f:
            return f.read()


def main(argv):
    if len(argv) != 1 or not os.path.isdir(argv[0]):
        print("usage: roundtrip.py DIR", file=sys.stderr)
        return 2
    tiled = shutil.which("tiled")
    if tiled is None:
        print("SKIP: the Tiled editor ('tiled') is not installed; tools/setup.sh installs it")
        return SKIP
    src_dir = argv[0]
    names = sorted((f for f in os.listdir(src_dir) if re.fullmatch(r"Map[0-9]+\.tmj", f)), key=lambda f: int(f[3:-4]))
    if not names:
        print("no MapN.tmj in %s" % src_dir)
        return 1
    bad = 0
    for name in names:
        with open(os.path.join(src_dir, name), "rb") as f:
            mine = f.read()
        try:
            theirs = export(tiled, src_dir, name)
        except (RuntimeError, subprocess.TimeoutExpired) as e:
            print("%s: %s" % (name, e))
            bad += 1
            continue
        if theirs != mine:
            bad += 1
            at = next((i for i in range(min(len(mine), len(theirs))) if mine[i] != theirs[i]),
                      min(len(mine), len(theirs)))
            print("%s: Tiled writes it differently from byte %d:" % (name, at))
            print("    committed: ...%s" % mine[max(0, at - 40) : at + 40].decode(errors="replace"))
            print("    tiled:     ...%s" % theirs[max(0, at - 40) : at + 40].decode(errors="replace"))
            print("    (saved by Tiled without minimizing? tiled --export-map json --minimize %s %s)" % (name, name))
    print("%d map(s) exported by Tiled, %d differ" % (len(names), bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
