#!/usr/bin/env bash
# The real program in a real X window, driven as a user drives it: xdotool moves the mouse,
# clicks and presses keys, xclip reads and writes the X clipboard, import takes screenshots.
# The X server is Xvfb, started here, so no display is needed.
#
# usage: window.sh CASE MORV IMAGE-FOLDER CLOSE-HELPER CELLS-HELPER [SCREENSHOT-FOLDER]
# Each case copies the program and its Image folder into a fresh folder and runs it there.
# Exit code 77 (skipped) when a tool is missing.
set -euo pipefail

case_name=$1
morv=$2
images=$3
closer=$4
checker=$5
keep_shots=${6:-}
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=SCRIPTDIR/lib.sh
. "$here/lib.sh"
require_tools xvfb-run xdotool xclip xprop import convert
if [ ! -f "$images/NuboDefault.bmp" ]; then
  echo "no sprite sheet at $images/NuboDefault.bmp" >&2
  exit 1
fi

under_xvfb "$0" "$@"
native_case "$morv" "$images"

# start [FOLDER]: starts the program from FOLDER (default: its own) and waits for its window.
start() {
  launch "${1:-$work}" 300 "$work/morv"
}

# press KEY: a key held for a few frames.
press() {
  xdotool keydown "$1"
  sleep 0.08
  xdotool keyup "$1"
  sleep 0.08
}

case "$case_name" in
  opens)
    rm -f "$work/Setting.ini"
    start
    [ "$WIDTH" = 640 ] && [ "$HEIGHT" = 480 ] || fail "window is ${WIDTH}x${HEIGHT}, not 640x480"
    xprop -notype -id "$window" 32c _NET_WM_ICON | grep -q '= 48, 48, ' || fail "the window has no 48 x 48 icon"
    shot empty
    cells empty "${empty_field_cells[@]}"
    # A narrower window shows the left part of the same picture, unscaled.
    xdotool windowsize "$window" 400 480
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$WIDTH" = 400 ] || fail "the window did not narrow to 400 but to $WIDTH"
    shot narrow
    cells narrow 0,2=5,1 0,9=5,1 3,14=5,1 8,8=5,1 9,14=5,1 1,2=5,0 11,3=5,0
    close
    [ -f "$work/Setting.ini" ] || fail "no Setting.ini after closing"
    sections=$(grep -cE '^\[(System|Image|Game|KeyConfig)\]$' "$work/Setting.ini" || true)
    keys=$(grep -cE '^[A-Za-z]+=' "$work/Setting.ini" || true)
    [ "$sections" = 4 ] && [ "$keys" = 25 ] || fail "Setting.ini has $sections sections and $keys keys"
    ;;
  big-icon)
    # An icon too large for X's one request is shrunk, and the program goes on as ever.
    convert -size 2048x2048 xc:'#3366cc' -define bmp:format=bmp4 "$work/Image/morv-icon.bmp"
    rm -f "$work/Setting.ini"
    start
    xprop -notype -id "$window" 32c _NET_WM_ICON | grep -q '= 256, 256, ' || fail "the icon is not 256 x 256"
    close
    [ -f "$work/Setting.ini" ] || fail "no Setting.ini after closing"
    ;;
  elsewhere)
    start /
    shot empty
    cells empty 0,2=5,1 8,8=5,1 1,2=5,0
    close
    [ -f "$work/Setting.ini" ] || fail "the settings were not saved beside the program"
    ;;
  clipboard)
    # Three pieces of colour 1 in an L at the bottom left, two of colour 2 and one of colour 3
    # beside them on the floor.
    code='[AIAAJSYg]'
    printf '%s' "$code" | xclip -selection clipboard
    start
    # shellcheck disable=SC2046
    click $(panel 7 11)  # PASTE
    shot pasted
    cells pasted 1,12=0,2 1,13=0,9 2,13=0,4 3,13=1,8 4,13=1,4 5,13=2,0 2,12=5,0 6,13=5,0
    printf 'nothing' | xclip -selection clipboard
    # shellcheck disable=SC2046
    click $(panel 7 10)  # COPY
    copied=$(xclip -o -selection clipboard)
    [ "$copied" = "$code" ] || fail "COPY gave '$copied', not $code"
    # A fourth piece of colour 1 (the palette's first choice) painted with the mouse makes a
    # group of four, which AUTO erases.
    click 2 12
    shot painted
    cells painted 1,12=0,10 2,12=0,6 1,13=0,9 2,13=0,5
    # shellcheck disable=SC2046
    click $(panel 7 8)  # AUTO
    sleep 3
    shot resolved
    cells resolved 1,12=5,0 2,12=5,0 1,13=5,0 2,13=5,0 3,13=1,8 4,13=1,4 5,13=2,0
    # shellcheck disable=SC2046
    click $(panel 7 10)  # COPY
    resolved=$(xclip -o -selection clipboard)
    [[ "$resolved" =~ ^\[[A-Za-z0-9_-]+\]$ ]] && [ "$resolved" != "$code" ] ||
      fail "COPY after AUTO gave '$resolved'"
    close
    ;;
  keys)
    # Without gravity the pair stays where the keys put it, however slow the script.
    printf '[Game]\nGravity=0\n' >"$work/Setting.ini"
    start
    steer_dealt_pair
    # Down moves the pair down, Up back up.
    top=$(rows "step$i" | cut -d' ' -f1)
    xdotool keydown Down; sleep 0.3; xdotool keyup Down
    shot down
    lowered=$(rows down | cut -d' ' -f1)
    [ "$lowered" -gt "$top" ] || fail "Down left the pair at row $lowered (it was at $top)"
    xdotool keydown Up; sleep 0.1; xdotool keyup Up
    shot up
    raised=$(rows up | cut -d' ' -f1)
    [ "$raised" -lt "$lowered" ] || fail "Up left the pair at row $raised (it was at $lowered)"
    close
    ;;
  screenshots)
    # Not a test: the README's two pictures, into SCREENSHOT-FOLDER. A two-step chain is
    # pasted (edit mode), then played: it erases, and the next pair comes down (play mode).
    [ -n "$keep_shots" ] || fail "the screenshots need a folder to go to"
    printf '%s' '[AQAATAEKQcJLcg]' | xclip -selection clipboard
    start
    # shellcheck disable=SC2046
    click $(panel 7 11)  # PASTE
    shot edit
    # shellcheck disable=SC2046
    click $(panel 7 7)  # PLAY
    sleep 3.2
    shot play
    close
    ;;
  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
echo "passed: $case_name"
