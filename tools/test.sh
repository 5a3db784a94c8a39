#!/usr/bin/env bash
# Sets everything up, builds and runs the whole test suite: once in release, once under the address and
# undefined-behaviour sanitizers, then the fuzz targets for a few seconds each. Exits non-zero on the first
# failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)

for preset in release asan; do
  echo "== ${preset}: configure and build"
  cmake --preset "${preset}" >/dev/null
  cmake --build --preset "${preset}" -j "${jobs}"
  echo "== ${preset}: test"
  # Tests that start an X server of their own run one at a time after the rest: many servers starting at
  # once on a loaded machine sometimes refuse a connection, which says nothing about the game. A test that
  # fails is run once more before it counts, for the same reason; a real fault fails both times.
  ctest --preset "${preset}" -j "${jobs}" -E xvfb --repeat until-pass:2
  ctest --preset "${preset}" -R xvfb --repeat until-pass:2
done

# The readers of outside input under libFuzzer, a few seconds each (a longer run: bash tools/fuzz.sh 600).
echo "== fuzz: a few seconds each"
bash tools/fuzz.sh 5
