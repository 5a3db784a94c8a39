#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz", clang) and runs each for SECONDS (default 5) from the corpus
# kept in fuzz/corpus (the map target also from assets/maps, the tuning target from the shipped tuning file),
# and, for the JSON readers, inputs nested 100,000 deep, made here (too large to keep). New inputs go to a
# temporary folder, so the kept corpus stays small; a crash leaves its input in the current folder and fails
# the run. Prints each target's runs per second and the edges it reached.
# Usage: fuzz.sh [SECONDS] [TARGET...]    e.g. bash tools/fuzz.sh 600   or   bash tools/fuzz.sh 60 Map
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-5}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(GoldText Profile Catalogue Settings Map Tuning CommandLine Query Notifications)

jobs=$(bash tools/jobs.sh)
build_log=$(mktemp -t lurkabout-fuzz-build.XXXXXX)
if ! { cmake --preset fuzz && cmake --build --preset fuzz -j "${jobs}"; } >"${build_log}" 2>&1; then
  tail -n 40 "${build_log}"
  echo "fuzz: building the fuzz targets failed (the whole log: ${build_log})"
  exit 1
fi
rm -f "${build_log}"

work=$(mktemp -d -t lurkabout-fuzz.XXXXXX)
trap 'rm -rf "${work}"' EXIT
for t in "${targets[@]}"; do
  seeds=("fuzz/corpus/${t}")
  [ "$t" = Map ] && seeds+=(assets/maps)
  made="${work}/seeds-${t}"
  mkdir -p "${made}"
  seeds+=("${made}")
  [ "$t" = Tuning ] && cp assets/data/tuning.json "${made}/shipped.json"
  case "$t" in
    Profile|Catalogue|Settings|Map|Tuning|Notifications)
      # Deep nesting where each reader would walk it: at the top, and inside the members it reads.
      python3 - "${made}" <<'PY'
import sys
deep, inner = "[" * 100000 + "]" * 100000, "[" * 25000 + "]" * 25000
for name, text in {"top": deep, "objects": '{"a":' * 50000 + "1" + "}" * 50000,
                   "member": '{"layers":%s,"ints":{"a":%s},"seekers":%s,"scheduled":%s}' % ((inner,) * 4),
                   "record": '{"m_CharacterData":[%s],"strings":{"SuperFetch":%s}}' % (inner, inner)}.items():
    open("%s/%s" % (sys.argv[1], name), "w").write(text)
PY
      ;;
  esac
  mkdir -p "${work}/${t}"
  log="${work}/${t}.log"
  if ! "build/fuzz/fuzz/fuzz_${t}" "${work}/${t}" "${seeds[@]}" -max_total_time="${seconds}" -max_len=524288 \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 >"${log}" 2>&1; then
    tail -n 40 "${log}"
    echo "fuzz ${t}: FAILED (see the crash input above)"
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "${log}")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "${log}")
  edges=$(grep -o 'cov: [0-9]*' "${log}" | tail -n 1 | cut -d' ' -f2)
  echo "fuzz ${t}: ${runs} runs in ${seconds} s, ${rate} runs/s, ${edges:-?} edges"
done
