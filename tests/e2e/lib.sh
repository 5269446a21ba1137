# shellcheck shell=bash disable=SC2154  # the globals named below are the caller's
# What the window tests of both programs share: the tools, the X server, and the user's
# hands (screenshots, clicks, the close button) on a window at the default layout. Sourced
# by tests/e2e/window.sh and tests/win32/window.sh. The functions read the caller's globals
# at call time: work (the case's folder), pid (the program), window and the geometry X, Y,
# WIDTH and HEIGHT (set by launch), checker and closer (the helpers),
# keep_shots and case_name (optional: where the screenshots are kept).

# require_tools TOOL...: exit code 77 (skipped) when one is missing, outside CI.
require_tools() {
  local tool
  for tool in "$@"; do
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
}

# under_xvfb SCRIPT ARGUMENTS...: runs SCRIPT again under an Xvfb of its own, unless this is
# that run already.
under_xvfb() {
  if [ -z "${MORV_E2E_UNDER_XVFB:-}" ]; then
    # A display number of its own: two servers started at once from :99 up can collide.
    exec xvfb-run -a -n "$((100 + RANDOM % 4000))" -s "-screen 0 1280x1024x24" \
      env MORV_E2E_UNDER_XVFB=1 bash "$@"
  fi
  # The server is up once xvfb-run starts us, but a program must not meet it before it takes
  # clients: a start that finds no display ends at once with "window cannot be created". On a
  # loaded machine that can take seconds.
  local _
  for _ in $(seq 300); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.1
  done
}

# find_window NAME [TENTHS]: the id of the first mapped X window titled NAME, waiting up to
# TENTHS tenths of a second (default 300) while the program (pid) lives. A window named but
# not mapped yet cannot take the focus (Wine names its windows before it maps them).
find_window() {
  local found='' _
  for _ in $(seq "${2:-300}"); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$found" ] && break
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  [ -n "$found" ] && echo "$found"
}

# launch FOLDER TENTHS COMMAND...: runs COMMAND from FOLDER, its output in the case's out.txt
# and err.txt, waits up to TENTHS tenths of a second for its window, and takes the window's
# geometry (X, Y, WIDTH, HEIGHT) and the focus.
launch() {
  local from=$1 tenths=$2
  shift 2
  (cd "$from" && exec "$@" >"$work/out.txt" 2>"$work/err.txt") &
  pid=$!
  if ! window=$(find_window '^MORV ver\.0\.65$' "$tenths"); then
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its window opened"
    fail "no window titled MORV ver.0.65"
  fi
  eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
  xdotool windowfocus --sync "$window"
  sleep 0.5
}

# native_case MORV IMAGE-FOLDER: the case's own folder (work) holding the Linux program and its
# sprite sheet (and the sheet as sheet.ppm), removed at the end with the program stopped;
# kept as MORV_E2E_KEEP first when that is set.
native_case() {
  unset SDL_VIDEODRIVER
  # Under the sanitizers: what the system's D-Bus library keeps to the end is not ours.
  export LSAN_OPTIONS="suppressions=$here/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  work=$(mktemp -d)
  pid=
  trap native_case_end EXIT
  cp "$1" "$work/morv"
  cp -r "$2" "$work/Image"
  convert "$work/Image/NuboDefault.bmp" "$work/sheet.ppm"
}

native_case_end() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  if [ -n "${MORV_E2E_KEEP:-}" ]; then cp -r "$work" "$MORV_E2E_KEEP"; fi
  rm -rf "$work"
}

fail() {
  echo "FAILED: $*" >&2
  if [ -f "$work/err.txt" ]; then sed 's/^/morv: /' "$work/err.txt" >&2; fi
  exit 1
}

# Layout at the default settings: cells of 16 pixels, zoom 2, a field 6 wide.
cell=16
scale=2

# shot NAME: a screenshot of the whole screen, as NAME.png and NAME.ppm, with the pointer on
# the bottom-right cell, where nothing reacts to it, so that no hover shows.
shot() {
  xdotool mousemove "$((X + WIDTH - cell))" "$((Y + HEIGHT - cell))"
  sleep 0.3
  import -window root "$work/$1.png"
  convert "$work/$1.png" "$work/$1.ppm"
  if [ -n "${keep_shots:-}" ]; then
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
# shellcheck disable=SC2034,SC2054  # used by the callers; the commas are the cells' own
empty_field_cells=(0,2=5,1 0,9=5,1 7,13=5,1 3,14=5,1 8,8=5,1 9,14=5,1 1,0=5,0 6,1=5,0
                   1,2=5,0 4,7=5,0 6,13=5,0 13,3=5,8 18,3=5,9)

# steer_dealt_pair: PLAY on an empty field without gravity, then the keys that move and turn
# the pair dealt, each checked by the columns the pair then covers: left, right twice, a
# right turn lays the other piece to the right, a left turn stands it up again. Uses the
# caller's press; leaves spawn (the pair's column when dealt) and i (the last screenshot is
# "step$i").
steer_dealt_pair() {
  # shellcheck disable=SC2046
  click $(panel 7 7)  # PLAY
  sleep 0.5            # the field settles and the first pair appears
  shot dealt
  spawn=$(columns dealt)
  [[ "$spawn" =~ ^[0-9]+$ ]] || fail "after PLAY the field shows columns '$spawn', not one upright pair"
  # shellcheck disable=SC2054  # each step is "KEY OFFSET[,OFFSET]"
  local steps=("Left -1" "Right 0" "Right 1" "x 1,2" "z 1") step key offsets offset expected seen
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
}
