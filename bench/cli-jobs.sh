#!/usr/bin/env bash
# morv-cli resolve --summary --jobs on files of positions: N jobs against one job, on each
# file in one run. Goal: N jobs at least N/2 times as fast as one job on an N-core machine,
# on every file. Run it on a quiet machine; each count of jobs runs three times,
# alternately, and the best time counts.
#   bench/cli-jobs.sh [BUILD-FOLDER] [N] [FILE ...]
# Defaults: build/release, the number of cores, and two files of 1,000,000 random 6 x 12
# positions each: "settled" (columns standing on the floor: easy positions, where reading and
# writing weigh most) and "mixed" (every other one with holes, so that pieces fall and chain).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
jobs=${2:-$(nproc)}
shift $(($# < 2 ? $# : 2))
cli=$build/morv-cli
count=1000000
if [ ! -x "$cli" ]; then
  echo "no $cli: build first (cmake --build $build)" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Random pictures, as morv-cli encode reads them: columns of random height, four colours and
# some garbage; with holes = 1, every other position has holes, so that pieces hang in the air.
positions() {  # holes -> codes on standard output
  awk -v count="$count" -v holes="$1" 'BEGIN {
    srand(20261218)
    for (n = 0; n < count; n++) {
      for (c = 0; c < 6; c++) {
        h[c] = int(rand() * 13)
      }
      for (r = 0; r < 12; r++) {
        line = ""
        for (c = 0; c < 6; c++) {
          cell = "."
          if (12 - r <= h[c] && (!holes || n % 2 == 0 || rand() >= 0.25)) {
            pick = int(rand() * 20)
            cell = pick == 0 ? "o" : substr("1234", 1 + pick % 4, 1)
          }
          line = line cell
        }
        print line
      }
      print ""
    }
  }' | "$cli" encode
}
if [ $# -eq 0 ]; then
  positions 0 > "$work/settled.txt"
  positions 1 > "$work/mixed.txt"
  set -- "$work/settled.txt" "$work/mixed.txt"
fi

seconds() {  # file jobs -> wall seconds of one run
  local start=$EPOCHREALTIME
  "$cli" resolve --summary --jobs "$2" < "$1" > /dev/null
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }'
}
status=0
for file in "$@"; do
  lines=$(wc -l < "$file")
  best_one=""
  best_many=""
  for round in 1 2 3; do
    one=$(seconds "$file" 1)
    many=$(seconds "$file" "$jobs")
    echo "$(basename "$file") round $round: 1 job ${one} s, $jobs jobs ${many} s"
    best_one=$(awk -v a="$one" -v b="$best_one" 'BEGIN { print (b == "" || a < b) ? a : b }')
    best_many=$(awk -v a="$many" -v b="$best_many" 'BEGIN { print (b == "" || a < b) ? a : b }')
  done
  awk -v name="$(basename "$file")" -v one="$best_one" -v many="$best_many" -v jobs="$jobs" -v count="$lines" \
    'BEGIN {
    speedup = one / many
    printf "%s, %d lines: 1 job %.3f s (%.2f us a line), %d jobs %.3f s: %.2f times as fast (goal %.1f)\n",
           name, count, one, one * 1e6 / count, jobs, many, speedup, jobs / 2
    exit speedup >= jobs / 2 ? 0 : 1
  }' || status=1
done
exit $status
