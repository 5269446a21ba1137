#!/usr/bin/env bash
# Runs a Windows program under Wine with a prefix of its own.
# usage: wine-run.sh PREFIX WINE PROGRAM [ARGUMENTS...]
# The first start makes the prefix; starts that come at the same time (ctest -j) wait for
# it under a lock instead of making it twice. The prefix counts as made only once its first
# start has ended and its server has gone (the marker file): Wine writes system.reg early,
# and a program started while that first start is still at work can fail at its own start.
set -euo pipefail
export WINEPREFIX=$1
wine=$2
shift 2
export WINEDEBUG=${WINEDEBUG:--all}
# No prompts to install the .NET and HTML engines into a fresh prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
ready=$WINEPREFIX/.morv-prefix-ready
if [ ! -f "$ready" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$ready" ]; then
      log=$WINEPREFIX.log
      # Without a display Wine's desktop and some services complain and time out; the
      # prefix is made all the same, so only a missing registry counts as a failure.
      WINEDEBUG=err+all "$wine" wineboot --init >"$log" 2>&1 || true
      "$(dirname "$wine")/wineserver" -w || true
      if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "wine-run.sh: could not make the Wine prefix $WINEPREFIX; what Wine said:" >&2
        tail -n 40 "$log" >&2
        exit 1
      fi
      touch "$ready"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
exec "$wine" "$@"
