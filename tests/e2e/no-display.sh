#!/usr/bin/env bash
# The built program where no window can be shown: DISPLAY names a display that no server
# answers, and neither Wayland nor SDL_VIDEODRIVER offers another. It must report that the
# window could not be created, on standard error since no box can be shown, and end with 1,
# at once rather than run on invisibly. `timeout` only guards against a hang.
# usage: no-display.sh MORV
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$1" "$work/morv"
mkdir "$work/runtime"  # no Wayland socket in it
display=55
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
fail() {
  echo "FAILED: $*" >&2
  sed 's/^/morv: /' "$work/err.txt" >&2
  exit 1
}
code=0
(cd "$work" && env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=":$display" XDG_RUNTIME_DIR="$work/runtime" \
  timeout 20 ./morv >"$work/out.txt" 2>"$work/err.txt") || code=$?
[ "$code" -ne 124 ] || fail "still running after 20 s on display :$display"
[ "$code" -eq 1 ] || fail "exit code $code"
grep -qF 'ウィンドウの作成に失敗しました' "$work/err.txt" || fail "no message that the window cannot be created"
echo "passed"
