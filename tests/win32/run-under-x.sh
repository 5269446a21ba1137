#!/usr/bin/env bash
# Runs a Windows program under Wine on an X server of its own (Xvfb), with a Wine prefix for
# the tests that need a display, and ends that prefix's Wine when the program is done: Wine's
# desktop process stays bound to the display it first saw.
# usage: run-under-x.sh PREFIX WINE PROGRAM [ARGUMENTS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${MORV_UNDER_XVFB:-}" ]; then
  exec xvfb-run -a -n "$((100 + RANDOM % 4000))" -s "-screen 0 1280x1024x24" \
    env MORV_UNDER_XVFB=1 bash "$0" "$@"
fi
prefix=$(realpath -m "$1")
wine=$2
shift 2
code=0
"$here/../../cmake/wine-run.sh" "$prefix" "$wine" "$@" || code=$?
WINEPREFIX=$prefix "$(dirname "$wine")/wineserver" -k 2>/dev/null || true
WINEPREFIX=$prefix "$(dirname "$wine")/wineserver" -w 2>/dev/null || true
exit "$code"
