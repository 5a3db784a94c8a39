#!/usr/bin/env bash
# Prints how many jobs a script builds and tests with: LURKABOUT_JOBS when it is set (a whole number, 1 or
# more), else one per core. Every script that builds or tests in parallel asks here, so one setting holds for
# all of them: LURKABOUT_JOBS=2 bash tools/test.sh leaves the rest of a shared machine free.
set -euo pipefail
if [ -z "${LURKABOUT_JOBS:-}" ]; then
  nproc 2>/dev/null || echo 2
elif [[ "${LURKABOUT_JOBS}" =~ ^[1-9][0-9]*$ ]]; then
  echo "${LURKABOUT_JOBS}"
else
  echo "LURKABOUT_JOBS is '${LURKABOUT_JOBS}', not a number of jobs (a whole number, 1 or more)" >&2
  exit 2
fi
