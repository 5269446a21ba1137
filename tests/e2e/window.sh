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

for tool in xvfb-run xdotool xclip xprop import convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    # ./test.sh installs them; under CI a missing tool is a failure, not a skip.
    if [ -n "${CI:-}" ]; then
      echo "$tool is not installed" >&2
      exit 1
    fi
    echo "skipped: $tool is not installed"
    exit 77
  fi
done
if [ ! -f "$images/NuboDefault.bmp" ]; then
  echo "no sprite sheet at $images/NuboDefault.bmp" >&2
  exit 1
fi

if [ -z "${MORV_E2E_UNDER_XVFB:-}" ]; then
  # A display number of its own: two servers started at once from :99 up can collide.
  exec xvfb-run -a -n "$((100 + RANDOM % 4000))" -s "-screen 0 1280x1024x24" \
    env MORV_E2E_UNDER_XVFB=1 bash "$0" "$@"
fi
unset SDL_VIDEODRIVER
# The server is up once xvfb-run starts us, but the program must not meet it before it takes
# clients: a start that finds no display ends at once with "window cannot be created".
for _ in $(seq 50); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.1
done
# Under the sanitizers: what the system's D-Bus library keeps to the end is not ours.
export LSAN_OPTIONS="suppressions=$here/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
cp "$morv" "$work/morv"
cp -r "$images" "$work/Image"
convert "$work/Image/NuboDefault.bmp" "$work/sheet.ppm"

fail() {
  echo "FAILED: $*" >&2
  if [ -f "$work/err.txt" ]; then sed 's/^/morv: /' "$work/err.txt" >&2; fi
  exit 1
}

# Layout at the default settings: cells of 16 pixels, zoom 2, a field 6 wide.
cell=16
scale=2

# start [FOLDER]: starts the program from FOLDER (default: its own) and waits for its window.
start() {
  local from=${1:-$work}
  (cd "$from" && exec "$work/morv" >"$work/out.txt" 2>"$work/err.txt") &
  pid=$!
  window=
  for _ in $(seq 300); do
    window=$(xdotool search --name '^MORV ver\.0\.65$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its window opened"
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window titled MORV ver.0.65"
  eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
  xdotool windowfocus --sync "$window"
  sleep 0.5
}

# shot NAME: a screenshot of the whole screen, as NAME.png and NAME.ppm, with the pointer on
# the bottom-right cell, where nothing reacts to it, so that no hover shows.
shot() {
  xdotool mousemove "$((X + WIDTH - cell))" "$((Y + HEIGHT - cell))"
  sleep 0.3
  import -window root "$work/$1.png"
  convert "$work/$1.png" "$work/$1.ppm"
  if [ -n "$keep_shots" ]; then
    mkdir -p "$keep_shots"
    convert "$work/$1.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$keep_shots/$case_name-$1.png"
  fi
}

# cells NAME CHECK...: screen cells of screenshot NAME against sheet cells ("c,r=sc,sr").
cells() {
  local name=$1
  shift
  "$checker" "$work/$name.ppm" "$work/sheet.ppm" "$X" "$Y" "$scale" "$cell" "$@" ||
    fail "screenshot $name does not show the expected sprites"
}

# columns NAME, rows NAME: the screen columns (rows) of the visible field in which
# screenshot NAME shows something other than the background.
columns() {
  "$checker" "$work/$1.ppm" "$work/sheet.ppm" "$X" "$Y" "$scale" "$cell" --columns 1 6 2 13
}
rows() {
  "$checker" "$work/$1.ppm" "$work/sheet.ppm" "$X" "$Y" "$scale" "$cell" --rows 1 6 2 13
}

# click COLUMN ROW: a left click in the middle of screen cell (COLUMN, ROW), held long enough
# for a frame to see the button down.
click() {
  xdotool mousemove "$((X + ($1 * cell + cell / 2) * scale))" "$((Y + ($2 * cell + cell / 2) * scale))"
  sleep 0.1
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep 0.1
}

# press KEY: a key held for a few frames.
press() {
  xdotool keydown "$1"
  sleep 0.08
  xdotool keyup "$1"
  sleep 0.08
}

# close: closes the window as its close button does and expects a clean end.
close() {
  "$closer" "$window"
  local code=0
  wait "$pid" || code=$?
  pid=
  [ "$code" -eq 0 ] || fail "the program ended with exit code $code"
}

# The panel's buttons, by their screen cells: the panel starts at column 8, row 2.
panel() { echo "$((8 + $1)) $((2 + $2))"; }

# Sprites every empty field shows in edit mode: walls (5,1) left and right of the field and
# under it, the next box's walls, the empty field and its open hidden rows on
# the background tile (5,0), and the two counter labels.
empty_field_cells=(0,2=5,1 0,9=5,1 7,13=5,1 3,14=5,1 8,8=5,1 9,14=5,1 1,0=5,0 6,1=5,0
                   1,2=5,0 4,7=5,0 6,13=5,0 13,3=5,8 18,3=5,9)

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
    # shellcheck disable=SC2046
    click $(panel 7 7)  # PLAY
    sleep 0.5            # the field settles and the first pair appears
    shot dealt
    spawn=$(columns dealt)
    [[ "$spawn" =~ ^[0-9]+$ ]] || fail "after PLAY the field shows columns '$spawn', not one upright pair"
    # Each key and the columns that the pair then covers, relative to where it was dealt:
    # left, right twice, a right turn lays the other piece to the right, a left turn stands
    # it up again.
    steps=("Left -1" "Right 0" "Right 1" "x 1,2" "z 1")
    i=0
    for step in "${steps[@]}"; do
      read -r key offsets <<<"$step"
      expected=
      for offset in ${offsets//,/ }; do expected="$expected $((spawn + offset))"; done
      press "$key"
      i=$((i + 1))
      shot "step$i"
      seen=$(columns "step$i")
      [ "$seen" = "${expected# }" ] || fail "after key $key the pair covers columns '$seen', not '${expected# }'"
    done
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
