#!/usr/bin/env bash
# PNG batches of o2vrax-render: frames per second with one job and with JOBS jobs, and the bytes
# written, for two builds of the tool on the same views of a level, into an output directory.
#   scripts/bench-png.sh LEVEL_DIR VIEWS_FILE OUT_DIR [TOOL_BEFORE [TOOL_AFTER]]
# The tools default to build/release/o2vrax-render for both. JOBS (8) sets the second run's
# threads, LEVELS ("6") the --png-level values tried with TOOL_AFTER. OUT_DIR is emptied first;
# on a tmpfs (/dev/shm) the figures are the encoder's, on a disk they include its flushes.
set -euo pipefail
level=$(realpath "$1")
views=$(realpath "$2")
out=$3
root=$(cd "$(dirname "$0")/.." && pwd)
before=$(realpath "${4:-$root/build/release/o2vrax-render}")
after=$(realpath "${5:-$root/build/release/o2vrax-render}")
jobs=${JOBS:-8}
mkdir -p "$out"
out=$(realpath "$out")

# run TOOL JOBS [OPTIONS...]: prints "views/s bytes"
run() {
  local tool=$1 n=$2
  shift 2
  find "$out" -name 'f-*.png' -delete
  local rate
  rate=$(cd "$level" && "$tool" --views-file "$views" --png-pattern "$out/f-%06d.png" --jobs "$n" "$@" |
         sed -n 's/.* \([0-9.]*\) views per second/\1/p')
  echo "$rate $(cat "$out"/f-*.png | wc -c)"
}

printf '%-24s %6s %14s %14s %14s\n' build jobs views/s views/s/job bytes
for n in 1 "$jobs"; do
  read -r rate bytes < <(run "$before" "$n")
  printf '%-24s %6s %14s %14.1f %14s\n' before "$n" "$rate" "$(awk -v r="$rate" -v n="$n" 'BEGIN { print r / n }')" "$bytes"
  for l in ${LEVELS:-6}; do
    read -r rate bytes < <(run "$after" "$n" --png-level "$l")
    printf '%-24s %6s %14s %14.1f %14s\n' "after, --png-level $l" "$n" "$rate" "$(awk -v r="$rate" -v n="$n" 'BEGIN { print r / n }')" "$bytes"
  done
done
