#!/usr/bin/env bash
# Sets everything up, builds and plays. With a display the game opens its window and the arguments go to it
# (`--level 7` plays level 7). Without one it runs headless and stops by itself: with no arguments the bot
# plays all fifty levels, with arguments the game runs them headless. A headless run keeps its progress in a
# fresh folder of its own (removed afterwards) unless --data-dir is given, so the player's own progress is
# never touched by it. LURKABOUT_GAME names an executable to run instead of building one (the tests' way).
set -euo pipefail
cd "$(dirname "$0")/.."

display=
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  display=yes
fi

args=("$@")
data=
if [ -z "$display" ]; then
  own_data=yes
  for a in "$@"; do
    if [ "$a" = "--data-dir" ]; then
      own_data=
    fi
  done
  if [ -n "$own_data" ]; then
    data=$(mktemp -d "${TMPDIR:-/tmp}/lurkabout-play-XXXXXX")
    trap 'rm -rf "$data"' EXIT
  fi
  if [ $# -eq 0 ]; then
    what="the game plays itself headless (the bot, levels 1-50)"
    args=(--autoplay --levels 1-50)
  else
    what="the game runs headless with your arguments ($*) and stops by itself"
  fi
  if [ -n "$data" ]; then
    echo "play: no display here, so $what, in a fresh data folder of its own ($data), not your progress"
  else
    echo "play: no display here, so $what"
  fi
fi

game=${LURKABOUT_GAME:-}
if [ -z "$game" ]; then
  bash tools/setup.sh
  cmake --preset release >/dev/null
  jobs=$(bash tools/jobs.sh)
  cmake --build --preset release -j "${jobs}" --target lurkabout
  game=build/release/app/lurkabout
fi
if [ -n "$display" ]; then
  exec "$game" "$@"
fi
if [ -n "$data" ]; then
  args+=(--data-dir "$data")
fi
# Not exec: the trap removes the data folder when the game has finished.
"$game" --headless "${args[@]}"
