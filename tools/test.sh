#!/usr/bin/env bash
# Sets everything up, builds and runs the whole test suite: once in release, once under the address and
# undefined-behaviour sanitizers, then the fuzz targets for a few seconds each, then the browser build played
# in headless Chromium. Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

jobs=$(bash tools/jobs.sh)

for preset in release asan; do
  echo "== ${preset}: configure and build"
  cmake --preset "${preset}" >/dev/null
  cmake --build --preset "${preset}" -j "${jobs}"
  echo "== ${preset}: test"
  # Every test passes the first time. Only those that start an X server of their own (their names say
  # "xvfb") run one at a time after the rest and get a second try: a server starting on a loaded machine
  # sometimes refuses a connection, which says nothing about the game; a real fault fails both times.
  ctest --preset "${preset}" -j "${jobs}" -E xvfb
  ctest --preset "${preset}" -R xvfb --repeat until-pass:2
done

# The readers of outside input under libFuzzer, a few seconds each (a longer run: bash tools/fuzz.sh 600).
echo "== fuzz: a few seconds each"
bash tools/fuzz.sh 5

# The browser build: built from Debian's sources and emscripten, its navigation backend compared with the
# desktop's on every level, then the page played by the bot in headless Chromium (levels 1 to 3, real time)
# and found to keep its progress across a restart of the browser.
echo "== web: build, navigation backends compared, the page played in headless Chromium"
bash tools/web.sh
bash tools/navcompare.sh
bash tools/setup.sh chromium
python3 tests/web/play_in_browser.py
