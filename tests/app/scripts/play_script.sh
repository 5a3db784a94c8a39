#!/usr/bin/env bash
# tools/play.sh as a newcomer meets it, with a stand-in game that records how it was started: without a
# display it runs headless in a fresh data folder of its own and says so first, the bot given the test's five
# attempts a level, and says last how the run went with the game's exit status; with a display the arguments
# go to the window as they are. Then the real game: `--level 6` without a display runs and stops.
# Usage: play_script.sh SOURCE_DIR GAME
set -u
src="$1"; real="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() {  # description, condition...
  local what="$1"; shift
  if ! "$@"; then
    echo "FAIL: $what"
    fail=1
  fi
}
stub="$work/game"
cat > "$stub" <<'STUB'
#!/usr/bin/env bash
printf '%s\n' "$@" > "$STUB_ARGS"
# The data folder it was given exists while it runs.
prev=
for a in "$@"; do
  if [ "$prev" = "--data-dir" ]; then
    [ -d "$a" ] && echo "$a" > "$STUB_ARGS.data"
  fi
  prev="$a"
done
# What the bot would print at the end of its run (STUB_LOST: the levels it lost), and its exit status.
won=50
for level in ${STUB_LOST:-}; do
  echo "Autoplay: level $level LEVEL$level LOSE 9.5 game seconds, gold 0, attempt 5"
  won=$((won - 1))
done
if [[ " $* " == *" --autoplay "* ]]; then
  echo "Autoplay: $won of 50 levels won"
fi
exit "${STUB_CODE:-0}"
STUB
chmod +x "$stub"
export STUB_ARGS="$work/args"

# No display, no arguments: the bot, headless, in a data folder of its own.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY LURKABOUT_GAME="$stub" bash "$src/tools/play.sh" 2>&1)
first=$(printf '%s\n' "$out" | head -n 1)
check "first line says it plays itself in a data folder of its own: $first" \
  grep -q "plays itself headless.*fresh data folder of its own" <<< "$first"
args=$(tr '\n' ' ' < "$work/args")
check "bot run headless over all levels, five attempts each: $args" \
  grep -q -- "--headless --autoplay --levels 1-50 --attempts 5 --data-dir " <<< "$args"
check "its data folder existed while it ran" test -s "$work/args.data"
dir=$(cat "$work/args.data" 2>/dev/null)
check "its data folder is not the player's" test "$dir" != "${XDG_DATA_HOME:-$HOME/.local/share}/lurkabout"
check "and is gone afterwards" test ! -e "$dir"
last=$(printf '%s\n' "$out" | tail -n 1)
check "last line says every level was won: $last" \
  test "$last" = "play: the bot won 50 of 50 levels, each given up to 5 attempts (exit status 0)"

# A level lost even at the fifth attempt: the game's status 1 is the script's, and the last line names it.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY LURKABOUT_GAME="$stub" STUB_LOST="16 40" STUB_CODE=1 \
  bash "$src/tools/play.sh" 2>&1)
code=$?
check "a lost level exits 1 (got $code)" test "$code" -eq 1
last=$(printf '%s\n' "$out" | tail -n 1)
check "last line names the levels lost: $last" \
  test "$last" = "play: the bot won 48 of 50 levels, each given up to 5 attempts; it lost level(s) 16, 40 (exit status 1)"

# A game that stops on its own fault says so, with its status.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY LURKABOUT_GAME="$stub" STUB_CODE=3 bash "$src/tools/play.sh" --level 7 2>&1)
code=$?
check "the game's status is the script's (got $code)" test "$code" -eq 3
check "and the last line says it stopped: $(printf '%s\n' "$out" | tail -n 1)" \
  grep -q "^play: the game stopped before it was done (exit status 3)" <<< "$(printf '%s\n' "$out" | tail -n 1)"

# No display, with arguments: headless with them, still not the player's progress.
rm -f "$work/args" "$work/args.data"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY LURKABOUT_GAME="$stub" bash "$src/tools/play.sh" --level 7 2>&1)
args=$(tr '\n' ' ' < "$work/args")
check "headless with the arguments: $args" grep -q -- "^--headless --level 7 --data-dir " <<< "$args"
check "says so first" grep -q "headless with your arguments" <<< "$(printf '%s\n' "$out" | head -n 1)"

# A data folder of the player's choosing is kept.
rm -f "$work/args"
env -u DISPLAY -u WAYLAND_DISPLAY LURKABOUT_GAME="$stub" bash "$src/tools/play.sh" --level 7 --data-dir "$work/mine" >/dev/null 2>&1
args=$(tr '\n' ' ' < "$work/args")
check "the given data folder only: $args" test "$args" = "--headless --level 7 --data-dir $work/mine "

# With a display: the arguments as they are, for the window.
rm -f "$work/args"
DISPLAY=:75 LURKABOUT_GAME="$stub" bash "$src/tools/play.sh" --level 7 >/dev/null 2>&1
args=$(tr '\n' ' ' < "$work/args")
check "the window gets the arguments as they are: $args" test "$args" = "--level 7 "

# The real game, no display, --level 6: it runs level 6 headless and stops on its own.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY LURKABOUT_GAME="$real" bash "$src/tools/play.sh" --level 6 2>&1)
code=$?
check "the real game stops with status 0 (got $code)" test "$code" -eq 0
check "and it was level 6" grep -q "Play scene ready: LEVEL6" <<< "$out"
check "and it stopped by itself" grep -q "Headless run finished" <<< "$out"
check "and says so last" test "$(printf '%s\n' "$out" | tail -n 1)" = \
  "play: the game ran headless and stopped by itself (exit status 0)"

[ $fail -eq 0 ] && echo "play.sh behaves"
exit $fail
