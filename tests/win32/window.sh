#!/usr/bin/env bash
# morv.exe under Wine in a real X window, driven as a user drives it: xdotool moves the
# mouse, clicks and presses keys, xclip reads and writes the X clipboard (Wine bridges it to
# the Windows one), import takes screenshots. The X server is Xvfb, started here, and Wine
# gets a prefix of its own, ended when the case is done.
#
# usage: window.sh CASE MORV-EXE IMAGE-FOLDER WINE PREFIX HELPER-FOLDER [CODEPAGE-EXE]
# Each case copies the program and its sprite sheet into a fresh folder and runs it there.
# The screenshot and close helpers of the Linux window tests are built for this machine
# into HELPER-FOLDER on first use. MORV_WINE_LOCALE names the locale that Wine runs in, and so
# its ANSI code page (ja_JP.UTF-8: 932, as on a Japanese Windows; the default C.UTF-8: 1252);
# CODEPAGE-EXE, when given, checks that it is in force.
set -euo pipefail
# The captions are Japanese: Wine and xdotool convert window names through the locale, and in
# the C locale they come out as question marks. A UTF-8 locale in any case: Wine spells the
# file names of the Unix side in the locale's encoding.
export LC_ALL=${MORV_WINE_LOCALE:-C.UTF-8}

case_name=$1
morv=$2
images=$3
wine=$4
prefix=$(realpath -m "$5")
helpers=$6
codepage_exe=${7:-}
here=$(cd "$(dirname "$0")" && pwd)
e2e=$here/../e2e

# shellcheck source=SCRIPTDIR/../e2e/lib.sh
. "$e2e/lib.sh"
require_tools xvfb-run xdotool xclip xprop import convert c++ "$wine"
under_xvfb "$0" "$@"

mkdir -p "$helpers"
if [ ! -x "$helpers/cells" ] || [ "$e2e/CheckCells.cpp" -nt "$helpers/cells" ]; then
  c++ -std=c++20 -O2 -o "$helpers/cells" "$e2e/CheckCells.cpp"
fi
if [ ! -x "$helpers/close" ] || [ "$e2e/CloseWindow.cpp" -nt "$helpers/close" ]; then
  c++ -std=c++20 -O2 -o "$helpers/close" "$e2e/CloseWindow.cpp" -lX11
fi
checker=$helpers/cells
closer=$helpers/close

export WINEPREFIX=$prefix
wineserver=$(dirname "$wine")/wineserver
work=$(mktemp -d)
pid=
mounted=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  if [ -n "$mounted" ]; then umount "$mounted" 2>/dev/null || true; fi
  # The next test's Wine must not meet this server on its way out.
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$morv" "$work/morv.exe"
mkdir -p "$work/Image"
cp "$images/NuboDefault.bmp" "$work/Image/"
convert "$work/Image/NuboDefault.bmp" "$work/sheet.ppm"

# start [FOLDER [PROGRAM]]: starts PROGRAM (default: the case's morv.exe) by its full path
# from FOLDER (default: the program's own) and waits up to 60 s for its window (Wine's first
# start in a fresh prefix takes a while).
start() {
  launch "${1:-$work}" 600 "$here/../../cmake/wine-run.sh" "$prefix" "$wine" "${2:-$work/morv.exe}"
}

# press KEY [SECONDS]: a key held for a few frames.
press() {
  xdotool keydown "$1"
  sleep "${2:-0.08}"
  xdotool keyup "$1"
  sleep 0.1
}

# settings_complete [FOLDER]: FOLDER (default: the case's) holds a Setting.ini with the four
# sections and the 25 keys.
settings_complete() {
  local file=${1:-$work}/Setting.ini
  [ -f "$file" ] || fail "no Setting.ini in ${1:-$work}"
  local sections keys
  sections=$(grep -cE '^\[(System|Image|Game|KeyConfig)\]'$'\r''?$' "$file" || true)
  keys=$(grep -cE '^[A-Za-z]+=' "$file" || true)
  [ "$sections" = 4 ] && [ "$keys" = 25 ] || fail "$file has $sections sections and $keys keys"
}

# copy_program FOLDER: the program and its sheet into FOLDER, which is made.
copy_program() {
  mkdir -p "$1/Image"
  cp "$work/morv.exe" "$1/"
  cp "$work/Image/NuboDefault.bmp" "$1/Image/"
}

# wait_for_box: the id of the message box captioned エラー, focused; fails if the program
# ends without one.
wait_for_box() {
  local box
  box=$(find_window '^エラー$' 600) || fail "no message box captioned エラー"
  # The box may still be coming up: the focus is asked for until it is taken.
  for _ in $(seq 50); do xdotool windowfocus --sync "$box" 2>/dev/null && break; sleep 0.1; done
  sleep 0.3
  echo "$box"
}

# ends_with CODE: the program ends by itself within 10 s, with exit code CODE.
ends_with() {
  local code=0
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end after its message"
  wait "$pid" || code=$?
  pid=
  [ "$code" -eq "$1" ] || fail "exit code $code, not $1"
}

if [ -n "$codepage_exe" ]; then
  wanted=1252
  [[ "$LC_ALL" == ja_JP* ]] && wanted=932
  got=$("$here/../../cmake/wine-run.sh" "$prefix" "$wine" "$codepage_exe" | tr -d '\r')
  [ "$got" = "$wanted" ] || fail "Wine runs with code page '$got' in $LC_ALL, not $wanted"
fi

case "$case_name" in
  opens)
    start
    [ "$WIDTH" = 640 ] && [ "$HEIGHT" = 480 ] || fail "window is ${WIDTH}x${HEIGHT}, not 640x480"
    # No maximize box: Wine offers the window manager neither the maximize function (0x10)
    # nor its button (0x40), and keeps resizing (0x2) and minimizing (0x8).
    read -r functions decorations < <(xprop -id "$window" _MOTIF_WM_HINTS |
      sed -n 's/.*= *0x[0-9a-f]*, *\(0x[0-9a-f]*\), *\(0x[0-9a-f]*\).*/\1 \2/p')
    [ -n "${functions:-}" ] || fail "the window has no window-manager hints"
    (( (functions & 0x10) == 0 && (decorations & 0x40) == 0 )) || fail "the window can be maximized"
    (( (functions & 0x2) != 0 && (functions & 0x8) != 0 )) || fail "the window cannot be resized or minimized"
    shot empty
    cells empty "${empty_field_cells[@]}"
    close
    settings_complete
    ;;
  elsewhere)
    # Started from another folder, it finds its sheet and keeps its settings beside itself.
    start /
    shot empty
    cells empty 0,2=5,1 8,8=5,1 1,2=5,0
    close
    settings_complete
    ;;
  clipboard)
    # Three pieces of colour 1 in an L at the bottom left, two of colour 2 and one of colour 3
    # beside them on the floor; pasted with the Paste key (F2), copied with the Copy key (F1).
    code='[AIAAJSYg]'
    printf '%s' "$code" | xclip -selection clipboard
    start
    press F2
    shot pasted
    cells pasted 1,12=0,2 1,13=0,9 2,13=0,4 3,13=1,8 4,13=1,4 5,13=2,0 2,12=5,0 6,13=5,0
    printf 'nothing' | xclip -selection clipboard
    press F1
    sleep 0.3
    copied=$(xclip -o -selection clipboard)
    [ "$copied" = "$code" ] || fail "F1 gave '$copied', not $code"
    close
    ;;
  keys)
    # Without gravity the pair stays where the keys put it, however slow the script.
    printf '[Game]\r\nGravity=0\r\n' >"$work/Setting.ini"
    start
    steer_dealt_pair
    # Down brings the upright pair to the floor, where it lands and stays in its column: the
    # field's two bottom rows (screen rows 12 and 13). Down is pressed in short bursts until
    # then and no longer: held on, it would drop the next pairs too, beside this one, and
    # colours that match would erase it.
    column=$((spawn + 1))
    landed=
    for _ in $(seq 1 40); do
      press Down 0.1
      shot dropped
      landed=$("$checker" "$work/dropped.ppm" "$work/sheet.ppm" "$X" "$Y" "$scale" "$cell" --rows "$column" "$column" 2 13)
      [[ "$landed" == *"12 13" ]] && break
    done
    [[ "$landed" == *"12 13" ]] || fail "after Down column $column shows rows '$landed', not the floor rows 12 13"
    close
    ;;
  missing-sheet)
    # No sheet: the message box names it; Return dismisses it, the settings are saved and the
    # program ends with 0 before its window opens.
    rm -rf "$work/Image"
    (cd "$work" && exec "$here/../../cmake/wine-run.sh" "$prefix" "$wine" ./morv.exe \
      >"$work/out.txt" 2>"$work/err.txt") &
    pid=$!
    box=$(wait_for_box)
    [ -z "$(xdotool search --onlyvisible --name '^MORV ver\.0\.65$' 2>/dev/null || true)" ] || fail "the window opened"
    xdotool key --window "$box" Return
    ends_with 0
    settings_complete
    ;;
  utf16)
    # A Setting.ini that Notepad saved as "Unicode": UTF-16 with its byte-order mark. It is
    # read (Scale=3: a 960 x 720 client area) and saved in its own encoding, the lines the
    # program does not own kept as they were, all 25 keys there.
    foreign=$'; 設定 — mine\r\n[System]\r\nScale=3\r\nMyKey=Spiele € ゲーム\r\n'
    { printf '\xff\xfe'; printf '%s' "$foreign" | iconv -f UTF-8 -t UTF-16LE; } >"$work/Setting.ini"
    start
    [ "$WIDTH" = 960 ] && [ "$HEIGHT" = 720 ] || fail "the window is ${WIDTH}x${HEIGHT}, not 960x720"
    close
    [ "$(head -c 2 "$work/Setting.ini" | od -An -tx1 | tr -d ' ')" = fffe ] || fail "Setting.ini lost its byte-order mark"
    tail -c +3 "$work/Setting.ini" | iconv -f UTF-16LE -t UTF-8 >"$work/Setting-utf8.ini" ||
      fail "Setting.ini is no longer UTF-16"
    for line in '; 設定 — mine' 'MyKey=Spiele € ゲーム' 'Scale=3'; do
      grep -qxF "$line"$'\r' "$work/Setting-utf8.ini" || fail "the line '$line' was not kept: $(cat "$work/Setting-utf8.ini")"
    done
    keys=$(grep -cE '^(RunsBackground|Scale|NuboImagePath|CellWidth|CellHeight|FieldWidth|FieldHeight|Gravity|Connections|ColorsUsed|ShowsTop|Up|Down|Left|Right|RotateL|RotateR|Start|Reset|Step|Auto|Undo|Redo|Copy|Paste)=' "$work/Setting-utf8.ini" || true)
    [ "$keys" = 25 ] || fail "Setting.ini holds $keys of the 25 keys"
    ;;
  installer)
    # The installer, silently, as a user without administrator rights runs it: the program,
    # its sheet and a Start-menu entry under the user's folders, an entry in the user's
    # installed apps; the installed program starts and keeps its settings beside itself; the
    # silent uninstaller takes the program's files and entries away and leaves the settings.
    setup=${MORV_SETUP_EXE:?the installer to test}
    users="$prefix/drive_c/users/$(id -un)"
    installed="$users/AppData/Local/Programs/MORV"
    shortcut="$users/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/MORV.lnk"
    rm -rf "$installed"
    "$here/../../cmake/wine-run.sh" "$prefix" "$wine" "$setup" /S || fail "the installer failed"
    for file in morv.exe morv-cli.exe Image/NuboDefault.bmp README.md Uninstall.exe; do
      [ -f "$installed/$file" ] || fail "the installer did not install $file"
    done
    [ -f "$shortcut" ] || fail "no Start-menu entry"
    "$wineserver" -w  # the registry reaches its file
    grep -q 'Uninstall\\\\MORV\]' "$prefix/user.reg" || fail "no entry among the user's installed apps"
    start / "$installed/morv.exe"
    close
    settings_complete "$installed"
    "$here/../../cmake/wine-run.sh" "$prefix" "$wine" "$installed/Uninstall.exe" /S || fail "the uninstaller failed"
    # The uninstaller runs on from a copy of itself in the temporary folder.
    for _ in $(seq 100); do [ -e "$installed/Uninstall.exe" ] || break; sleep 0.2; done
    for file in morv.exe morv-cli.exe Image README.md Uninstall.exe; do
      [ ! -e "$installed/$file" ] || fail "the uninstaller left $file"
    done
    [ ! -e "$shortcut" ] || fail "the uninstaller left the Start-menu entry"
    "$wineserver" -w
    ! grep -q 'Uninstall\\\\MORV\]' "$prefix/user.reg" || fail "the uninstaller left the installed apps' entry"
    settings_complete "$installed"
    rm -rf "$installed"
    ;;
  folders)
    # In folders named as players name them, started by its full path from elsewhere: the
    # window opens, the sheet beside the program is found, and the settings are saved there.
    for name in 'Jeux vidéo' 'Spiele €' 'ゲーム 名前'; do
      folder="$work/$name"
      copy_program "$folder"
      start / "$folder/morv.exe"
      [ "$WIDTH" = 640 ] && [ "$HEIGHT" = 480 ] || fail "in '$name' the window is ${WIDTH}x${HEIGHT}"
      shot "folder"
      cells "folder" 0,2=5,1 8,8=5,1 1,2=5,0
      close
      settings_complete "$folder"
      [ -z "$(tr -d '\r' <"$work/err.txt")" ] || fail "in '$name' the program said: $(cat "$work/err.txt")"
    done
    ;;
  save-fails)
    # The folder cannot be written when the program ends, and holds no settings file to write
    # in place: the failed save is shown in a message box (and written to standard error),
    # Return dismisses it, and the program ends.
    folder="$work/locked"
    copy_program "$folder"
    start / "$folder/morv.exe"
    if [ "$(id -u)" != 0 ]; then
      chmod a-w "$folder"
    elif mount --bind "$folder" "$folder" 2>/dev/null; then
      mounted=$folder  # root writes into any folder but not into a read-only mount
      mount -o remount,bind,ro "$folder" || fail "cannot make $folder read-only"
    else
      echo "skipped: running as root, and no read-only mount can be made"
      exit 77
    fi
    "$closer" "$window"
    box=$(wait_for_box)
    xdotool key --window "$box" Return
    ends_with 0
    if [ -n "$mounted" ]; then umount "$mounted"; mounted=; else chmod u+w "$folder"; fi
    grep -q 'Setting.ini' "$work/err.txt" || fail "standard error does not name the file: $(cat "$work/err.txt")"
    [ ! -e "$folder/Setting.ini" ] || fail "a Setting.ini was made"
    [ -z "$(find "$folder" -name '*.tmp-*')" ] || fail "a temporary file was left"
    ;;
  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
echo "passed: $case_name"
