#!/usr/bin/env bash
# One date of tools/daily/prove.sh: the bot plays the date's level from its first seed on, the next seed
# each time it cannot win, and DIR/DATE.json gets the date's entry (DIR/DATE.log the last run's log).
# Usage: prove_day.sh GAME DATE DIR
set -uo pipefail
game=$1
day=$2
dir=$3
readonly seeds=10
data=$(mktemp -d "${TMPDIR:-/tmp}/lurkabout-prove-day-XXXXXX")
trap 'rm -rf "$data"' EXIT
log="$dir/$day.log"
entry=
for ((reroll = 0; reroll < seeds; reroll++)); do
  rm -rf "$data"/*
  "$game" --headless --autoplay --daily "$day" --reroll "$reroll" --attempts 5 --data-dir "$data" >"$log" 2>&1
  code=$?
  made=$(sed -n "s/^Daily: $day ([A-Za-z]*), tier \([0-9]*\), [a-z]*, seed \([0-9]*\), map \([0-9a-f]*\);.*/\1 \2 \3/p" "$log")
  played=$(sed -n "s/^Autoplay: daily $day DAILY \(WIN\|LOSE\) \([0-9.]*\) game seconds, .*, attempt \([0-9]*\)$/\1 \2 \3/p" "$log")
  if [ -z "$made" ] && grep -q "^error: Daily: $day: no level can be made" "$log"; then
    continue  # the row cannot be laid out from this seed: the next one
  fi
  if [ -z "$made" ] || [ -z "$played" ] || { [ $code -ne 0 ] && [ $code -ne 1 ]; }; then
    exit 1  # the game itself failed: prove.sh shows the log
  fi
  read -r tier seed hash <<<"$made"
  read -r verdict seconds attempts <<<"$played"
  won=false
  [ "$verdict" = WIN ] && won=true
  entry=$(printf '{"date": "%s", "won": %s, "attempts": %s, "seconds": %s, "seed": %s, "tier": %s, "mapHash": "%s"}' \
    "$day" "$won" "$attempts" "$seconds" "$seed" "$tier" "$hash")
  if [ "$won" = true ]; then
    break
  fi
done
[ -n "$entry" ] || exit 1
printf '%s\n' "$entry" >"$dir/$day.json"
