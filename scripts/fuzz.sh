#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz: clang, AddressSanitizer, UBSan) and runs each one
# for SECONDS seconds (default 60) on its seed corpus in fuzz/corpus. Fails when any target
# finds a crash, a sanitizer report, a leak or a timeout; the input that did it is kept in
# build/fuzz/runs/TARGET/artifacts. New inputs the fuzzers find go to build/fuzz/runs, never
# into the seed corpus.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     TARGET: level_startup asset_startup frame builder wad_reader
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(level_startup asset_startup frame builder wad_reader)

scripts/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

failed=()
for target in "${targets[@]}"; do
  run=build/fuzz/runs/$target
  mkdir -p "$run/corpus" "$run/artifacts"
  seeds=fuzz/corpus/$target
  if [ "$target" = wad_reader ]; then
    # No WAD file is kept in the repository: the seeds are made from the import tests' WAD.
    seeds=build/fuzz/seeds/wad_reader
    build/fuzz/wad_seed "$seeds"
  fi
  echo "fuzzing $target for $seconds s"
  # -timeout: one input running this long is a hang; -rss_limit_mb: so is this much memory.
  if build/fuzz/${target}_fuzz "$run/corpus" "$seeds" -max_total_time="$seconds" -timeout=10 \
       -rss_limit_mb=2560 -artifact_prefix="$PWD/$run/artifacts/" -print_final_stats=1 >"$run/log" 2>&1 &&
     ! grep -qE "ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error:" "$run/log"; then
    echo "  $(grep -E '^stat::number_of_executed_units' "$run/log" | sed 's/.*: *//') runs, no fault"
  else
    failed+=("$target")
    echo "  FAILED: see $run/log"
    grep -E "ERROR:|runtime error:|SUMMARY:|Test unit written" "$run/log" | head -5 | sed 's/^/  /'
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]}"
  exit 1
fi
echo "fuzzing found no fault in: ${targets[*]}"
