#!/usr/bin/env bash
# The built program, copied alone into a fresh folder and started on SDL's headless driver:
# with no sprite sheet, or with a FIFO that nobody writes as its sheet, it must name the
# sheet, write its settings and end with 0. `timeout` only guards against a hang.
# usage: missing-sheet.sh MORV
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  sed 's/^/morv: /' "$work/err.txt" >&2
  exit 1
}
# run CASE SHEET-PATH-AS-SET: starts the program in a fresh folder and checks its end.
run() {
  local name=$1 sheet=$2 code=0
  (cd "$work/$name" && SDL_VIDEODRIVER=dummy timeout 30 ./morv >"$work/out.txt" 2>"$work/err.txt") || code=$?
  [ "$code" -ne 124 ] || fail "$name: still running after 30 s"
  [ "$code" -eq 0 ] || fail "$name: exit code $code"
  grep -qF "$sheet の読み込みに失敗しました" "$work/err.txt" || fail "$name: no message naming the sheet"
  [ "$(grep -cE '^[A-Za-z]+=' "$work/$name/Setting.ini")" = 25 ] || fail "$name: Setting.ini does not hold the 25 keys"
  grep -qxF "NuboImagePath=$sheet" "$work/$name/Setting.ini" || fail "$name: the sheet's path was not kept"
}

mkdir "$work/missing"
cp "$1" "$work/missing/morv"
run missing 'Image\NuboDefault.bmp'

mkdir "$work/fifo"
cp "$1" "$work/fifo/morv"
mkfifo "$work/fifo/sheet.fifo"
printf '[Image]\nNuboImagePath=sheet.fifo\n' >"$work/fifo/Setting.ini"
run fifo sheet.fifo
echo "passed"
