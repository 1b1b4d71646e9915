#!/bin/sh
# Runs every fuzz target of a build for FUZZ_SECONDS (default 60) each, with the allocation bound
# and dictionary the test suite uses, and prints executions, coverage and findings per target.
# FUZZ_RUNS=N ends a target after N executions instead (FUZZ_SECONDS still bounds it).
# New inputs go to <build>/fuzz/corpus/<name>, findings to <build>/fuzz/findings/<name>/.
# Usage: fuzz/run.sh [build dir] [target...]
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
seconds=${FUZZ_SECONDS:-60}
runs=""
[ -n "${FUZZ_RUNS:-}" ] && runs="-runs=$FUZZ_RUNS"
src=$(cd "$(dirname "$0")" && pwd)
list="$build/fuzz/targets.txt"
if [ ! -f "$list" ]; then
  echo "no fuzz targets in $build (clang++ with libFuzzer missing, or REEL_FUZZ=OFF)" >&2
  exit 1
fi
targets=${*:-$(sed -n 1p "$list")}
bounds=$(sed -n 2p "$list")
failed=0
printf '%-14s %12s %8s %8s %7s  %s\n' target executions exec/s edges seconds findings
for t in $targets; do
  bin="$build/fuzz/${t}_fuzzer"
  corpus="$build/fuzz/corpus/$t"
  findings="$build/fuzz/findings/$t"
  mkdir -p "$corpus" "$findings"
  dict=""
  [ -f "$src/dict/$t.dict" ] && dict="-dict=$src/dict/$t.dict"
  log="$findings/last-run.log"
  start=$(date +%s)
  # shellcheck disable=SC2086
  if "$bin" -max_total_time="$seconds" $runs $bounds $dict -print_final_stats=1 -artifact_prefix="$findings/" \
      "$corpus" "$src/corpus/$t" >"$log" 2>&1; then status=none; else status=FOUND; failed=1; fi
  end=$(date +%s)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  edges=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  [ "$status" = FOUND ] && status="FOUND: $(ls "$findings" | grep -v last-run.log | tr '\n' ' ')(log: $log)"
  printf '%-14s %12s %8s %8s %7s  %s\n' "$t" "${execs:-?}" "${rate:-?}" "${edges:-?}" "$((end - start))" "$status"
done
exit $failed
