#!/bin/sh
# Times one stepped game day of the runner, `reelhost --headless --step 1 --frames 86400`,
# started from an empty folder (the built-in start-up path) and from the checkout (the demo's
# reelhost.toml, whose run.seconds = 600 also bounds the run). Prints the median wall time of
# RUNS runs of each.
# Usage: tools/stepped-day.sh [BUILD] [RUNS]   (BUILD defaults to build/, RUNS to 5)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
RUNS=${2:-5}
BIN="$BUILD/app/reelhost"
[ -x "$BIN" ] || { echo "stepped-day: $BIN not built" >&2; exit 1; }
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

day() {  # day FOLDER LABEL
  i=0
  while [ "$i" -lt "$RUNS" ]; do
    i=$((i + 1))
    rm -rf "$TMP/data"
    start=$(date +%s.%N)
    (cd "$1" && "$BIN" --headless --step 1 --frames 86400 --data-dir "$TMP/data" --log-level error >/dev/null 2>&1)
    end=$(date +%s.%N)
    echo "$end - $start" | bc
  done | median | xargs printf "stepped day from %s: %.3f s (median of $RUNS)\n" "$2"
}

mkdir -p "$TMP/empty"
day "$TMP/empty" "an empty folder"
day "$ROOT" "the checkout"
