#!/usr/bin/env bash
# `cmake --install` into a fresh folder: the program and its pictures under lib/morv, a link
# bin/morv, the desktop entry and its icon; and the program started through the link from
# another folder finds its sprite sheet and keeps its settings beside itself.
# usage: install.sh BUILD-FOLDER
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
DESTDIR="$work/root" cmake --install "$build" --prefix /opt/morv >"$work/install.txt"
prefix=$work/root/opt/morv
for file in lib/morv/morv lib/morv/Image/NuboDefault.bmp share/applications/morv.desktop \
            share/icons/hicolor/48x48/apps/morv.png; do
  [ -f "$prefix/$file" ] || fail "no $file"
done
[ -L "$prefix/bin/morv" ] && [ "$(readlink "$prefix/bin/morv")" = ../lib/morv/morv ] || fail "bin/morv is no link to ../lib/morv/morv"
grep -q '^Exec=morv' "$prefix/share/applications/morv.desktop" || fail "the desktop entry does not start morv"

# SDL turns the TERM signal into a quit, so timeout ends the program as closing it would.
code=0
(cd / && SDL_VIDEODRIVER=dummy timeout --preserve-status 3 "$prefix/bin/morv" 2>"$work/err.txt") || code=$?
[ "$code" -eq 0 ] || fail "the installed program ended with $code: $(cat "$work/err.txt")"
[ ! -s "$work/err.txt" ] || fail "the installed program reported: $(cat "$work/err.txt")"
[ -f "$prefix/lib/morv/Setting.ini" ] || fail "no Setting.ini beside the installed program"
echo "passed"
