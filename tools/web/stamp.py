#!/usr/bin/env python3
"""Writes the service worker of a built page: tools/web/sw.js with the build's version and the digest of each
of its files, as FOLDER/sw.js. The version is made from the files' names and contents only, so the same build
always gets the same version, and any changed byte a new one.

Usage: stamp.py FOLDER        (prints the version)
"""

import base64
import hashlib
import json
import os
import sys

WORKER = "sw.js"


def digests(folder):
    """Every file of the build but the worker itself: name -> its SHA-256."""
    out = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if name == WORKER or not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            out[name] = hashlib.sha256(f.read()).digest()
    return out


def version_of(files):
    whole = hashlib.sha256()
    for name, digest in sorted(files.items()):
        whole.update(name.encode() + b"\0" + digest)
    return whole.hexdigest()[:16]


def stamp(folder, template):
    files = digests(folder)
    if "index.html" not in files:
        raise SystemExit(f"stamp: no index.html in {folder}")
    version = version_of(files)
    # The browser checks each download against these (subresource integrity).
    integrity = {name: "sha256-" + base64.b64encode(d).decode() for name, d in files.items()}
    with open(template, encoding="utf-8") as f:
        text = f.read()
    for mark, value in (("'@VERSION@'", json.dumps(version)), ("/* @FILES@ */ {}", json.dumps(integrity, indent=2))):
        if text.count(mark) != 1:
            raise SystemExit(f"stamp: {template} must hold {mark} once")
        text = text.replace(mark, value)
    with open(os.path.join(folder, WORKER), "w", encoding="utf-8") as f:
        f.write(text)
    return version


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    here = os.path.dirname(os.path.abspath(__file__))
    print(stamp(sys.argv[1], os.path.join(here, WORKER)))


if __name__ == "__main__":
    main()
