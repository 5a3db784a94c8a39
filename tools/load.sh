#!/usr/bin/env bash
# Keeps every core busy for a given number of seconds, then stops by itself: a machine under load, for checking
# that the tests' verdicts do not depend on its speed. Interrupted (Ctrl-C, a kill), it stops its workers too.
#
#   bash tools/load.sh 600 &          # ten minutes of load on every core
#   bash tools/test.sh
#
# Usage: load.sh SECONDS [WORKERS]   (WORKERS: one per core by default)
set -euo pipefail
seconds="${1:-}"
workers="${2:-$(nproc 2>/dev/null || echo 2)}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ] || [ "$seconds" -gt 86400 ] ||
   ! [[ "$workers" =~ ^[0-9]+$ ]] || [ "$workers" -lt 1 ] || [ "$workers" -gt 1024 ]; then
  echo "usage: load.sh SECONDS [WORKERS]  (SECONDS 1…86400, WORKERS 1…1024; default one per core)" >&2
  exit 2
fi

pids=()
stop() {
  trap - EXIT INT TERM HUP
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
}
trap stop EXIT
trap 'stop; exit 130' INT
trap 'stop; exit 143' TERM HUP

end=$((SECONDS + seconds))
for ((w = 0; w < workers; ++w)); do
  # Each worker spins until the end time, so the load ends even if this script is killed with SIGKILL.
  bash -c "end=\$((SECONDS + $seconds)); while (( SECONDS < end )); do :; done" &
  pids+=("$!")
done
echo "load: $workers workers busy for $seconds s"
while ((SECONDS < end)); do
  sleep 1
done
stop
echo "load: done"
