#!/usr/bin/env bash
# --daily DATE plays that date's level (it starts by itself under "DAILY"); --map-view DATE shows it; the same
# date makes the same map every time and the next date another; a date that is not one is refused with
# status 2, as other bad options are.
set -u
game="$1"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
fail() { echo "$1"; printf '%s\n' "${2:-}" | tail -n 8; exit 1; }

out=$("$game" --headless --daily 2027-01-04 --seconds 3 --data-dir "$data" 2>&1) || fail "--daily: exit $?" "$out"
printf '%s\n' "$out" | grep -q "^Play scene ready: DAILY" || fail "--daily: no DAILY play scene" "$out"
printf '%s\n' "$out" | grep -q "^LoadMap: DAILY, [0-9]* keys" || fail "--daily: no DAILY map" "$out"

hash() { printf '%s\n' "$1" | sed -n 's/^Daily: .*, map \([0-9a-f]*\);.*/\1/p'; }
first=$("$game" --headless --map-view 2027-01-04 --frames 10 --data-dir "$data" 2>&1) || fail "--map-view: exit $?" "$first"
again=$("$game" --headless --map-view 2027-01-04 --frames 10 --data-dir "$data" 2>&1) || fail "--map-view again: exit $?" "$again"
next=$("$game" --headless --map-view 2027-01-05 --frames 10 --data-dir "$data" 2>&1) || fail "--map-view next: exit $?" "$next"
printf '%s\n' "$first" | grep -q "^LoadMap: DAILY, [0-9]* keys" || fail "--map-view: no DAILY map" "$first"
[ -n "$(hash "$first")" ] || fail "--map-view: no map hash" "$first"
[ "$(hash "$first")" = "$(hash "$again")" ] || fail "the same date made two maps: $(hash "$first") $(hash "$again")"
[ "$(hash "$first")" != "$(hash "$next")" ] || fail "two dates made one map: $(hash "$first")"
echo "2027-01-04 makes $(hash "$first") twice, 2027-01-05 $(hash "$next")"

for bad in 2027-02-29 2027-13-01 27-01-04 tomorrow; do
  "$game" --headless --daily "$bad" --frames 1 --data-dir "$data" >/dev/null 2>&1
  code=$?
  [ $code -eq 2 ] || fail "--daily $bad: exit $code, not 2"
done
echo "bad dates refused with status 2"
