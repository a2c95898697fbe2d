#!/usr/bin/env bash
# Builds the native fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) into build/fuzz and runs each one for SECONDS
# (default 25), one after the other in a single process each. Prints the
# executions and findings per target; fails when any target finds something.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-25}
out=${CARE_FUZZ_DIR:-$top/build/fuzz}
targets=(catalogue_image_fuzz catalogue_source_fuzz)

# Quiet when the build goes well; its whole output when it does not.
build_log="$out/build.log"
mkdir -p "$out"
if ! { cmake -S "$top/fuzz" -B "$out" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build "$out" -j 1; } >"$build_log" 2>&1; then
  cat "$build_log" >&2
  echo "fuzz: the fuzz targets did not build" >&2
  exit 1
fi

failed=0
for target in "${targets[@]}"; do
  seeds="$top/fuzz/corpus/${target%_fuzz}"
  corpus="$out/corpus/${target%_fuzz}"
  findings="$out/findings/${target%_fuzz}"
  log="$out/${target%_fuzz}.log"
  # Findings are this run's: an earlier run's must not fail (or hide) this one.
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings"
  options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$findings/")
  dict="$top/fuzz/${target%_fuzz}.dict"
  [ -f "$dict" ] && options+=(-dict="$dict")
  # New inputs go to the first folder; the committed seeds stay as they are.
  status=0
  "$out/$target" "${options[@]}" "$corpus" "$seeds" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  found=$(find "$findings" -type f | wc -l)
  echo "fuzz: $target: ${runs:-?} executions in ${seconds}s, exit $status, $found finding(s) in $findings (log $log)"
  if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
    failed=1
    grep -m 20 -E 'ERROR|SUMMARY|expected|runtime error' "$log" || true
  fi
done
exit $failed
