#!/usr/bin/env bash
# tools/daily/prove.sh proves days again exactly as the shipped list has them: the same seeds, tiers and
# maps, each won; entries of other days in the file are kept; bad arguments stop it with status 2.
set -u
root="$1"; game="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$1"; exit 1; }

first=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["days"][0]["date"])' "$root/assets/data/daily.json")
printf '{\n  "days": [\n    {"date": "2000-01-01", "won": true, "attempts": 1, "seconds": 1.0, "seed": 2000010100, "tier": 10, "mapHash": "0123456789abcdef"}\n  ]\n}\n' \
  >"$work/daily.json"
LURKABOUT_GAME="$game" LURKABOUT_JOBS=2 bash "$root/tools/daily/prove.sh" "$first" 2 --out "$work/daily.json" ||
  fail "prove.sh failed"
python3 - "$root/assets/data/daily.json" "$work/daily.json" <<'PY' || exit 1
import json, sys
shipped = {e["date"]: e for e in json.load(open(sys.argv[1]))["days"]}
proven = json.load(open(sys.argv[2]))["days"]
assert [e["date"] for e in proven][0] == "2000-01-01", "the entry of another day was not kept"
assert len(proven) == 3, proven
for e in proven[1:]:
    s = shipped[e["date"]]
    for k in ("won", "seed", "tier", "mapHash"):
        assert e[k] == s[k], "%s: %s is %r, the shipped list has %r" % (e["date"], k, e[k], s[k])
    print("%s proven again: seed %d, map %s, won at attempt %d (listed: %d)" % (e["date"], e["seed"], e["mapHash"], e["attempts"], s["attempts"]))
PY
for args in "2027-02-30 3" "$first 0" "$first 3661" "$first" "$first 2 --bogus"; do
  # shellcheck disable=SC2086
  LURKABOUT_GAME="$game" bash "$root/tools/daily/prove.sh" $args >/dev/null 2>&1
  code=$?
  [ $code -eq 2 ] || fail "prove.sh $args: exit $code, not 2"
done
echo "bad arguments refused with status 2"
