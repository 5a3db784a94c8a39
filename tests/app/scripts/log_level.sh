#!/usr/bin/env bash
# With --log-level warning the game prints its warnings and errors and nothing else; without it, everything.
# A damaged settings file is the warning: the game keeps it aside and starts clean.
# Usage: log_level.sh GAME
set -u
game="$1"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
run() {
  printf 'not a settings file{' > "$data/settings.json"
  "$game" --headless --frames 30 --data-dir "$data" "$@" 2>&1
}
all=$(run)
quiet=$(run --log-level warning)
fail() { echo "$1"; printf '%s\n' "--- everything:" "$all" "--- warnings and errors:" "$quiet"; exit 1; }
printf '%s\n' "$all" | grep -q '^warning: Settings: .* is damaged' || fail "the damaged file is not a warning"
printf '%s\n' "$all" | grep -q '^Headless run finished' || fail "information lines print as they are"
printf '%s\n' "$quiet" | grep -q '^warning: Settings: .* is damaged' || fail "the warning is missing"
printf '%s\n' "$quiet" | grep -v -q -E '^(warning|error): ' && fail "a line below warning was printed"
exit 0
