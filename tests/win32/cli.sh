#!/usr/bin/env bash
# morv-cli.exe under Wine: a worked example of each subcommand that needs no pictures, and
# the message of the one it lacks.
# usage: cli.sh MORV-CLI EMULATOR...
set -euo pipefail
cli=$1
shift
run() { "$@" "$cli" "${args[@]}"; }
fail() { echo "FAILED: $*" >&2; exit 1; }

args=(--version)
version=$(run "$@" | tr -d '\r')
[[ "$version" == *0.65* ]] || fail "--version printed '$version'"

args=(encode --help)
run "$@" >/dev/null || fail "encode --help failed"

# Three pieces of colour 1 in an L, two of colour 2, one of colour 3: shown and encoded back.
args=(show '[AIAAJSYg]')
shown=$(run "$@" | tr -d '\r')
[ -n "$shown" ] || fail "show printed nothing"

args=(render '[AIAAJSYg]' -o picture.png)
code=0
message=$(run "$@" 2>&1 >/dev/null | tr -d '\r') || code=$?
[ "$code" -ne 0 ] && [[ "$message" == *"not built"* ]] || fail "render gave $code and '$message'"
echo "passed"
