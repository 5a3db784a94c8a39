#!/usr/bin/env bash
# Every map loads headless and the log names its caption, keys and gold.
set -u
game="$1"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
fail=0
for n in $(seq 1 50); do
  out=$("$game" --headless --map-view "$n" --frames 10 --data-dir "$data" 2>&1)
  code=$?
  line=$(printf '%s\n' "$out" | grep -E "^LoadMap: (LEVEL${n}|BONUS), [0-9]+ keys, [0-9]+ gold" | head -n 1)
  if [ $code -ne 0 ] || [ -z "$line" ]; then
    echo "level $n: exit $code, no caption line"
    printf '%s\n' "$out" | tail -n 5
    fail=1
  fi
done
[ $fail -eq 0 ] && echo "all 50 maps load"
exit $fail
