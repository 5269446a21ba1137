#!/usr/bin/env bash
# Runs a Windows program under Wine with a prefix of its own.
# usage: wine-run.sh PREFIX WINE PROGRAM [ARGUMENTS...]
# The first start makes the prefix; starts that come at the same time (ctest -j) wait for
# it under a lock instead of making it twice.
set -euo pipefail
export WINEPREFIX=$1
wine=$2
shift 2
export WINEDEBUG=${WINEDEBUG:--all}
# No prompts to install the .NET and HTML engines into a fresh prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      "$wine" wineboot --init >/dev/null 2>&1 || true
      "$(dirname "$wine")/wineserver" -w || true
    fi
  ) 9>"$WINEPREFIX.lock"
fi
exec "$wine" "$@"
