#!/usr/bin/env bash
# Proves the day's levels: has the bot play each date's level headless, as the game would offer it, and
# writes what it found to assets/data/daily.json, the list the game offers days from.
#
#   bash tools/daily/prove.sh FROM DAYS [--out FILE]
#
# FROM is a date (YYYY-MM-DD), DAYS how many days from it (1 to 3660). Each date is one job of tools/jobs.sh
# (LURKABOUT_JOBS sets how many run at once): `lurkabout --headless --autoplay --daily DATE --attempts 5
# --reroll N` in a data folder of its own, from the date's first seed (N = 0). A date whose level the bot
# loses at all five attempts, or whose row the generator cannot lay out from that seed, is rerolled to the
# next seed (N + 1) and proven again, up to ten seeds; a date none of them wins is listed as not won, and the
# game never offers it. Each date's entry holds whether it was won, the bot's attempts and game seconds at the
# seed listed, the seed, the tier (the level whose row it is built on) and the map text's hash, so the test
# suite can check that the generator still makes exactly the levels that were proven. Entries of other dates
# already in the file are kept; the list stays in date order.
#
# LURKABOUT_GAME names an executable to run instead of building the release one. Exits 0 when every date was
# won, 1 when one was not (or the game failed: its last lines are shown), 2 for bad arguments.
set -euo pipefail
cd "$(dirname "$0")/../.."

usage() {
  echo "prove: $1" >&2
  echo "usage: bash tools/daily/prove.sh FROM DAYS [--out FILE]   (FROM: YYYY-MM-DD, DAYS: 1 to 3660)" >&2
  exit 2
}

[ $# -ge 2 ] || usage "needs a first date and a number of days"
from=$1
days=$2
shift 2
out=assets/data/daily.json
while [ $# -gt 0 ]; do
  case "$1" in
    --out) [ $# -ge 2 ] || usage "--out needs a file"; out=$2; shift 2 ;;
    *) usage "unknown argument '$1'" ;;
  esac
done
if ! [[ "$from" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] || [ "$(date -u -d "$from" +%F 2>/dev/null)" != "$from" ]; then
  usage "'$from' is not a date YYYY-MM-DD"
fi
if ! [[ "$days" =~ ^[1-9][0-9]*$ ]] || [ "$days" -gt 3660 ]; then
  usage "'$days' is not a number of days from 1 to 3660"
fi
jobs=$(bash tools/jobs.sh)

game=${LURKABOUT_GAME:-}
if [ -z "$game" ]; then
  bash tools/setup.sh
  cmake --preset release >/dev/null
  cmake --build --preset release -j "${jobs}" --target lurkabout
  game=build/release/app/lurkabout
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/lurkabout-prove-XXXXXX")
trap 'rm -rf "$work"' EXIT
for ((i = 0; i < days; i++)); do
  date -u -d "$from + $i day" +%F
done >"$work/dates"

start=$(date +%s)
echo "prove: $days days from $from, $jobs at a time"
# One date a job; each writes its entry (or why it failed) to a file of its own.
status=0
xargs -P "$jobs" -I{} bash tools/daily/prove_day.sh "$game" {} "$work" <"$work/dates" || status=$?
seconds=$(($(date +%s) - start))

python3 - "$work" "$out" "$days" "$seconds" "$jobs" <<'PY'
import json, os, sys

work, out, days, seconds, jobs = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
dates = open(os.path.join(work, "dates")).read().split()
entries, failed = {}, []
for d in dates:
    path = os.path.join(work, d + ".json")
    if os.path.exists(path):
        entries[d] = json.load(open(path))
    else:
        failed.append(d)
if failed:
    for d in failed:
        log = os.path.join(work, d + ".log")
        print("prove: %s: the game failed; its last lines:" % d)
        if os.path.exists(log):
            print("".join(open(log).readlines()[-8:]), end="")
    print("prove: %d of %d dates could not be played; %s left as it was" % (len(failed), days, out))
    sys.exit(1)
kept = []
if os.path.exists(out):
    kept = [e for e in json.load(open(out))["days"] if e["date"] not in entries]
listed = sorted(kept + list(entries.values()), key=lambda e: e["date"])
keys = ["date", "won", "attempts", "seconds", "seed", "tier", "mapHash"]
with open(out + ".new", "w") as f:
    f.write('{\n  "days": [\n')
    f.write(",\n".join("    " + json.dumps({k: e[k] for k in keys}) for e in listed))
    f.write("\n  ]\n}\n")
os.replace(out + ".new", out)
won = [e for e in entries.values() if e["won"]]
rerolled = [e for e in won if e["seed"] % 100 != 0]
lost = sorted(d for d, e in entries.items() if not e["won"])
print("prove: %d of %d days won (%d after a reroll), in %s s with %s jobs; %s lists %d days" %
      (len(won), days, len(rerolled), seconds, jobs, out, len(listed)))
if lost:
    print("prove: not won at any seed: " + ", ".join(lost))
    sys.exit(1)
PY
exit $status
