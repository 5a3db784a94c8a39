#!/usr/bin/python3
"""Cuts the game's fonts down to the characters it can draw: printable ASCII and every other character in
the game's sources and data files (texts, captions, names, number formats). The whole fonts come from
Debian's fonts-dejavu-core; fontTools (python3-fonttools) does the cutting. tools/setup.sh installs both.

Usage: subset_fonts.py            (rewrites assets/fonts/)
       subset_fonts.py --check    (exit 1 when the shipped fonts differ from what this makes)

Runs under Debian's own Python (/usr/bin/python3), which is where python3-fonttools is installed. The output
is the same bytes on every run: the fonts' own time stamps are kept, and the characters are read in order.
"""

import glob
import io
import os
import sys

from fontTools import subset

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SOURCE = "/usr/share/fonts/truetype/dejavu"
FONTS = ["DejaVuSans.ttf", "DejaVuSans-Bold.ttf"]
# Where the game's texts live: its code (captions, labels, formats) and its data (names, hints).
TEXT_GLOBS = ["game/**/*.cpp", "game/**/*.h", "engine/ui/**/*.cpp", "assets/data/*.json"]


def characters():
    chars = {chr(c) for c in range(0x20, 0x7F)}
    chars.add("\ufffd")  # what a text shows for bytes that are not UTF-8
    for pattern in TEXT_GLOBS:
        for path in sorted(glob.glob(os.path.join(ROOT, pattern), recursive=True)):
            with open(path, encoding="utf-8") as f:
                chars.update(ch for ch in f.read() if ord(ch) >= 0x80)
    return sorted(chars)


def cut(name, text):
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.recalc_timestamp = False
    font = subset.load_font(os.path.join(SOURCE, name), options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text="".join(text))
    subsetter.subset(font)
    out = io.BytesIO()
    subset.save_font(font, out, options)
    return out.getvalue()


def main(argv):
    text = characters()
    differs = False
    for name in FONTS:
        data = cut(name, text)
        target = os.path.join(ROOT, "assets", "fonts", name)
        if "--check" in argv:
            with open(target, "rb") as f:
                if f.read() != data:
                    print("%s differs from what %s makes" % (target, os.path.basename(__file__)))
                    differs = True
            continue
        with open(target, "wb") as f:
            f.write(data)
        print("%s  %d characters  %d bytes" % (os.path.relpath(target), len(text), len(data)))
    return 1 if differs else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
