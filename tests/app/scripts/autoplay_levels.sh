#!/usr/bin/env bash
# The bot plays a range of levels headless; every level must end in a win within the attempts allowed.
# Usage: autoplay_levels.sh GAME FROM-TO ATTEMPTS [extra options...]
set -u
game="$1"; range="$2"; attempts="$3"; shift 3
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
out=$("$game" --headless --autoplay --levels "$range" --attempts "$attempts" --data-dir "$data" "$@" 2>&1)
code=$?
from=${range%-*}; to=${range#*-}
want=$((to - from + 1))
printf '%s\n' "$out" | grep -E "^Autoplay: level [0-9]+ " || true
wins=$(printf '%s\n' "$out" | grep -c -E "^Autoplay: level [0-9]+ (LEVEL[0-9]+|BONUS) WIN ")
if [ $code -ne 0 ] || [ "$wins" -ne "$want" ]; then
  echo "exit $code, $wins of $want levels won"
  printf '%s\n' "$out" | tail -n 5
  exit 1
fi
echo "$wins of $want levels won"
