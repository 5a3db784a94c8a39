#!/usr/bin/env bash
# LURKABOUT_JOBS is the one setting for how many jobs the scripts build and test with: tools/jobs.sh reads
# it (one job per core without it) and refuses what is not a number of jobs, and no script counts the
# cores on its own past it.
# Usage: jobs_setting.sh SOURCE_DIR
set -u
src="$1"
fail=0
check() {  # description, condition...
  local what="$1"; shift
  if ! "$@"; then
    echo "FAIL: $what"
    fail=1
  fi
}

got=$(env -u LURKABOUT_JOBS bash "$src/tools/jobs.sh")
check "without the setting, one job per core: $got" test "$got" = "$(nproc)"
got=$(LURKABOUT_JOBS= bash "$src/tools/jobs.sh")
check "an empty setting is no setting: $got" test "$got" = "$(nproc)"
got=$(LURKABOUT_JOBS=3 bash "$src/tools/jobs.sh")
check "LURKABOUT_JOBS=3 gives 3: $got" test "$got" = 3
for bad in 0 -2 abc 2.5 "4 4" 07; do
  err=$(LURKABOUT_JOBS="$bad" bash "$src/tools/jobs.sh" 2>&1 >/dev/null)
  code=$?
  check "LURKABOUT_JOBS='$bad' is refused with status 2 (got $code)" test "$code" -eq 2
  check "and the message names it: $err" grep -qF "LURKABOUT_JOBS is '$bad'" <<< "$err"
done

# Every script asks tools/jobs.sh; only the load generator, which keeps cores busy rather than building,
# counts them itself.
others=$(grep -rlE 'nproc|JOBS:-' "$src/tools" --include='*.sh' | grep -vE '/tools/(jobs|load)\.sh$')
check "no script counts cores past tools/jobs.sh: ${others}" test -z "$others"

[ $fail -eq 0 ] && echo "LURKABOUT_JOBS holds for every script"
exit $fail
