#!/usr/bin/env bash
# The built program, copied alone into a fresh folder and started on SDL's headless driver:
# with no sprite sheet it must name the missing file, write its settings and end with 0.
# usage: missing-sheet.sh MORV
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$1" "$work/morv"
code=0
(cd "$work" && SDL_VIDEODRIVER=dummy timeout 30 ./morv >"$work/out.txt" 2>"$work/err.txt") || code=$?
fail() {
  echo "FAILED: $*" >&2
  sed 's/^/morv: /' "$work/err.txt" >&2
  exit 1
}
[ "$code" -eq 0 ] || fail "exit code $code"
grep -qF 'Image\NuboDefault.bmp の読み込みに失敗しました' "$work/err.txt" || fail "no message naming the sheet"
[ "$(grep -cE '^[A-Za-z]+=' "$work/Setting.ini")" = 25 ] || fail "Setting.ini does not hold the 25 keys"
echo "passed"
