#!/usr/bin/env python3
"""The size of what ships: the executable and every file under assets/, by folder, in bytes.

Usage: shipped_size.py EXECUTABLE ASSETS_DIR [--max BYTES]
With --max it exits 1 when the whole set is larger (the release build's test holds it under 4 MB).
"""

import os
import sys


def folder_sizes(root):
    sizes = {}
    for base, _, files in os.walk(root):
        top = os.path.relpath(base, root).split(os.sep)[0]
        for name in files:
            key = top if top != "." else name
            sizes[key] = sizes.get(key, 0) + os.path.getsize(os.path.join(base, name))
    return sizes


def main(argv):
    if len(argv) not in (2, 4) or (len(argv) == 4 and argv[2] != "--max"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    binary, assets = argv[0], argv[1]
    limit = int(argv[3]) if len(argv) == 4 else None
    exe = os.path.getsize(binary)
    parts = folder_sizes(assets)
    total_assets = sum(parts.values())
    total = exe + total_assets
    print("binary  %9d  %s" % (exe, os.path.basename(binary)))
    for name in sorted(parts):
        print("assets  %9d  %s" % (parts[name], name))
    print("assets  %9d  in all" % total_assets)
    print("total   %9d  (%.2f MB)" % (total, total / 1e6))
    if limit is not None and total > limit:
        print("over the limit of %d bytes by %d" % (limit, total - limit))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
