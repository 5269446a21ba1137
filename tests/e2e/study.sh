#!/usr/bin/env bash
# The study additions in the real window under Xvfb: a coming pair edited with a click, the
# share text copied with F3 and pasted into a second window, which then shows the same
# queue; F5's picture against morv-cli render; the hint's outline where morv-cli search puts
# the pair.
#
# usage: study.sh MORV MORV-CLI IMAGE-FOLDER CLOSE-HELPER CELLS-HELPER
# Exit code 77 (skipped) when a tool is missing.
set -euo pipefail

morv=$1
cli=$2
images=$3
closer=$4
checker=$5
case_name=study
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=SCRIPTDIR/lib.sh
. "$here/lib.sh"
require_tools xvfb-run xdotool xclip import convert compare
under_xvfb "$0" "$@"
native_case "$morv" "$images"
# Seed 1 is the seed that render's own paste deals from, so that the pictures agree; without
# gravity the dealt pair stays where it comes in.
printf '[Game]\nSeed=1\nGravity=0\n' >"$work/Setting.ini"

start() {
  launch "$work" 300 "$work/morv"
}

key() {
  xdotool mousemove "$((X + WIDTH - cell))" "$((Y + HEIGHT - cell))"
  xdotool keydown "$1"
  sleep 0.08
  xdotool keyup "$1"
  sleep 0.2
}

# clickpixel X Y: a left click at buffer pixel (X, Y).
clickpixel() {
  xdotool mousemove "$((X + $1 * scale))" "$((Y + $2 * scale))"
  sleep 0.1
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep 0.1
}

# eventually COMMAND...: true once COMMAND succeeds, tried for up to ten seconds, since a busy
# machine may take a while over the frame that reads a key.
eventually() {
  for _ in $(seq 100); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
picture_written() { [ -n "$(find "$work/Pictures" -name '*.png' 2>/dev/null | head -n 1)" ]; }
clipboard_changed() { [ "$(xclip -o -selection clipboard 2>/dev/null)" != nothing ]; }

# share: F3, and what it put on the clipboard.
share() {
  printf 'nothing' | xclip -selection clipboard
  key F3
  eventually clipboard_changed || fail "F3 put nothing on the clipboard"
  xclip -o -selection clipboard
}

# The window's picture of a screenshot, as a file of its own.
window_picture() {
  convert "$work/$1.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/$1-window.png"
}

code='[AIAAJSYg]'
printf '%s' "$code" | xclip -selection clipboard
start
# shellcheck disable=SC2046
click $(panel 7 11)  # PASTE

# F5: the picture render draws of the same position, right after its paste.
key F5
eventually picture_written || fail "F5 wrote no picture into $work/Pictures"
written=$(find "$work/Pictures" -name '*.png' 2>/dev/null | head -n 1)
[ -n "$written" ] || fail "F5 wrote no picture into $work/Pictures"
"$cli" render "$code" -o "$work/render.png" --sheet "$work/Image/NuboDefault.bmp"
[ "$(compare -metric AE "$written" "$work/render.png" null: 2>&1)" = 0 ] ||
  fail "F5's picture $written differs from morv-cli render"

# F3 before and after a click on the pivot of the next pair (the lower piece beside the
# field): the first pair's pivot digit changes, nothing else.
before=$(share)
[[ "$before" =~ ^\[AIAAJSYg\]\ next=([1-5][1-5]\ ){7}[1-5][1-5]$ ]] || fail "F3 gave '$before'"
clickpixel $((8 * cell + cell / 2)) $((5 * cell))
after=$(share)
[ "${after:0:16}" = "${before:0:16}" ] && [ "${after:17}" = "${before:17}" ] &&
  [ "${after:16:1}" != "${before:16:1}" ] || fail "the click on the next pair gave '$after' after '$before'"
sleep 2  # F5's message has gone
shot edited
window_picture edited
close

# A second window, with the share text pasted: the same picture, queue included.
printf '[Game]\nGravity=0\n' >"$work/Setting.ini"
printf '%s' "$after" | xclip -selection clipboard
start
# shellcheck disable=SC2046
click $(panel 7 11)  # PASTE
shot pasted
window_picture pasted
[ "$(compare -metric AE "$work/edited-window.png" "$work/pasted-window.png" null: 2>&1)" = 0 ] ||
  fail "the pasted share text does not show the window it was copied from"
again=$(share)
[ "$again" = "$after" ] || fail "the second window shares '$again'"

# The hint: on, then PLAY; the outline stands in the columns search gives for the pair and
# the two after it, and goes with F4.
read -r -a digits <<<"$(echo "${after#*next=}" | tr -d ' ' | sed 's/./& /g')"
pairs="$((digits[0] + 3)) $((digits[1] + 3)), $((digits[2] + 3)) $((digits[3] + 3)), $((digits[4] + 3)) $((digits[5] + 3))"
first=$("$cli" search "$code" --pairs "$pairs" | head -n 1)
column=$(echo "$first" | sed -n 's/.*column=\([0-9]*\).*/\1/p')
rotation=$(echo "$first" | sed -n 's/.*rotation=\([0-9]*\).*/\1/p')
case "$rotation" in
  1) low=$((column - 1)) high=$column ;;
  3) low=$column high=$((column + 1)) ;;
  *) low=$column high=$column ;;
esac
# shellcheck disable=SC2046
click $(panel 7 7)  # PLAY
sleep 1
shot nohint
window_picture nohint
key F4
# The search runs beside the frames: its outline comes a moment later.
box=
for _ in $(seq 20); do
  shot hint
  window_picture hint
  compare -compose src -highlight-color white -lowlight-color black "$work/hint-window.png" \
    "$work/nohint-window.png" "$work/hint-diff.png" || true
  box=$(convert "$work/hint-diff.png" -alpha off -colorspace gray -threshold 50% -format '%@' info:)
  [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] && [ "${BASH_REMATCH[1]}" -gt 1 ] && break
done
[[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no outline in the hint picture ($box)"
left=$((BASH_REMATCH[3] / scale / cell - 1))
right=$(((BASH_REMATCH[3] + BASH_REMATCH[1] - 1) / scale / cell - 1))
[ "$left" = "$low" ] && [ "$right" = "$high" ] ||
  fail "the outline covers columns $left to $right; search says $first, columns $low to $high"
close
echo "passed: study"
