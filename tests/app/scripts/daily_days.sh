#!/usr/bin/env bash
# The bot plays the first DAYS days of the shipped list of proven days (assets/data/daily.json), each the
# level the game offers that day; every one must be won within the attempts allowed.
# Usage: daily_days.sh GAME ASSETS DAYS ATTEMPTS [extra options...]
set -u
game="$1"; assets="$2"; days="$3"; attempts="$4"; shift 4
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
dates=$(python3 -c 'import json,sys; print(" ".join(e["date"] for e in json.load(open(sys.argv[1]))["days"][:int(sys.argv[2])]))' \
  "$assets/data/daily.json" "$days")
fail=0
won=0
for d in $dates; do
  rm -rf "$data"/*
  out=$("$game" --headless --autoplay --daily "$d" --attempts "$attempts" --data-dir "$data" "$@" 2>&1)
  code=$?
  made=$(printf '%s\n' "$out" | grep -E "^Daily: $d " | head -n 1)
  line=$(printf '%s\n' "$out" | grep -E "^Autoplay: daily $d DAILY (WIN|LOSE) ")
  echo "$d: ${made#Daily: } | ${line#Autoplay: daily $d }"
  # The level played is the one the list proved (its seed and map), and the bot won it.
  if [ $code -ne 0 ] || [[ "$made" != *"; proven: won at attempt"* ]] || [[ "$line" != *" WIN "* ]]; then
    echo "$d: exit $code"
    printf '%s\n' "$out" | tail -n 5
    fail=1
  else
    won=$((won + 1))
  fi
done
echo "$won of $days days won"
[ "$won" -eq "$days" ] && [ $fail -eq 0 ]
