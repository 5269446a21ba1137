#!/usr/bin/env bash
# Start-up of the program against a bare SDL2 program that opens a 640 x 480 window and
# presents once, run alternately under a fresh Xvfb. Each start is timed from just before
# it is started to its first presented frame, which the program reports on standard output
# when MORV_REPORT_FIRST_FRAME is set (the bare program always does). Prints the best and
# median of each and their ratios (program / bare).
#
# usage: bench/startup.sh [BUILD-FOLDER] [ROUNDS]   (default build/release, 100 rounds)
# The build folder must hold morv, Image/ and the benchmark's bench/startup/ programs
# (built with MORV_BENCH on, the default).
set -euo pipefail
build=$(cd "${1:-build/release}" && pwd)
rounds=${2:-100}
for file in "$build/morv" "$build/Image/NuboDefault.bmp" "$build/bench/StartupTimer" "$build/bench/BareWindow"; do
  [ -e "$file" ] || { echo "no $file: build with MORV_BENCH=ON first" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program in a folder of its own, so that its settings file is written there.
cp "$build/morv" "$work/morv"
cp -r "$build/Image" "$work/Image"
unset SDL_VIDEODRIVER
mkdir -m 700 "$work/runtime"  # a runtime folder of its own, as a desktop session gives
export XDG_RUNTIME_DIR=$work/runtime
export MORV_REPORT_FIRST_FRAME=1
xvfb-run -a -n "$((100 + RANDOM % 4000))" -s "-screen 0 1280x1024x24" \
  "$build/bench/StartupTimer" "$rounds" "$work/morv" "$build/bench/BareWindow"
