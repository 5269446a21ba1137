#!/usr/bin/env bash
# morv-cli.exe under Wine: a worked example of the subcommands, a picture written by render,
# and a GIF written by animate.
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

picture=$(mktemp -d)
trap 'rm -rf "$picture"' EXIT
args=(render '[AIAAJSYg]' -o "$picture/position.png")
run "$@" || fail "render failed"
[ "$(head -c 8 "$picture/position.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "render wrote no PNG"

args=(animate '[AIAAJSYg]' -o "$picture/chain.gif")
run "$@" || fail "animate failed"
[ "$(head -c 6 "$picture/chain.gif")" = GIF89a ] || fail "animate wrote no GIF"
echo "passed"
