#!/usr/bin/env bash
# Sets everything up, builds and plays. With a display the game opens its window and the arguments go to it
# (`--level 7` plays level 7). Without one it runs headless and stops by itself: with no arguments the bot
# plays all fifty levels as the test command has it play them (up to five attempts each), with arguments the
# game runs them headless; its last line says how the run went, and the script exits with the game's status.
# A headless run keeps its progress in a fresh folder of its own (removed afterwards) unless --data-dir is
# given, so the player's own progress is never touched by it. LURKABOUT_GAME names an executable to run
# instead of building one (the tests' way).
set -euo pipefail
cd "$(dirname "$0")/.."

display=
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  display=yes
fi

args=("$@")
data=
tries=
log=
cleanup() { rm -rf "$data" "$log"; }
if [ -z "$display" ]; then
  own_data=yes
  for a in "$@"; do
    if [ "$a" = "--data-dir" ]; then
      own_data=
    fi
  done
  if [ -n "$own_data" ]; then
    data=$(mktemp -d "${TMPDIR:-/tmp}/lurkabout-play-XXXXXX")
  fi
  log=$(mktemp "${TMPDIR:-/tmp}/lurkabout-play-log-XXXXXX")
  trap cleanup EXIT
  if [ $# -eq 0 ]; then
    # A level the bot loses once it may win at a later try, as a player would: the test's five attempts.
    tries=5
    what="the game plays itself headless (the bot, levels 1-50, up to $tries attempts each)"
    args=(--autoplay --levels 1-50 --attempts "$tries")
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

# One line on how the run went, from the game's exit status and the bot's lines in its log.
verdict() {
  local code=$1 summary lost each=
  summary=$(sed -n 's/^Autoplay: \([0-9]* of [0-9]*\) levels won$/\1/p' "$log" | tail -n 1)
  lost=$(sed -n 's/^Autoplay: level \([0-9]*\) .* LOSE .*/\1/p' "$log" | paste -sd ',' | sed 's/,/, /g')
  if [ -n "$tries" ]; then
    each=", each given up to $tries attempts"
  fi
  if [ -n "$summary" ] && [ -n "$lost" ]; then
    echo "the bot won $summary levels$each; it lost level(s) $lost (exit status $code)"
  elif [ -n "$summary" ]; then
    echo "the bot won $summary levels$each (exit status $code)"
  elif [ "$code" -eq 0 ]; then
    echo "the game ran headless and stopped by itself (exit status 0)"
  elif [ "$code" -eq 2 ]; then
    echo "the game refused its arguments, as the lines above say (exit status 2)"
  else
    echo "the game stopped before it was done (exit status $code); the warning and error lines above say why"
  fi
}

# Not exec: the data folder is removed once the game has finished, and the last line is said after it.
set +e
"$game" --headless "${args[@]}" | tee "$log"
code=${PIPESTATUS[0]}
set -e
echo "play: $(verdict "$code")"
exit "$code"
