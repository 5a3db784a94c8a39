#!/usr/bin/env bash
# Sets everything up, builds and plays. With a display the game opens its window; without one it plays itself
# headless (the autoplay bot) and prints what happened. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target lurkabout

game=build/release/app/lurkabout
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ $# -gt 0 ]; then
  exec "$game" "$@"
fi
echo "play: no display here, so the game plays itself headless"
exec "$game" --headless --autoplay --levels 1-50
