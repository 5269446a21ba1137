#!/usr/bin/env bash
# morv-cli.exe under Wine: a worked example of the subcommands, a picture written by render,
# and a GIF written by animate; folders and arguments outside ASCII under the code page of
# the locale; standard input and output as bytes, and a closed pipe.
# usage: cli.sh MORV-CLI EMULATOR...
# MORV_WINE_LOCALE names the locale that Wine runs in, and so its ANSI code page
# (ja_JP.UTF-8: 932, as on a Japanese Windows; the default C.UTF-8: 1252); MORV_CODEPAGE_EXE,
# when set, checks that it is in force; MORV_NATIVE_CLI, when set, is a morv-cli built for
# this machine, whose GIF of the README's chain morv-cli.exe must write byte for byte.
set -euo pipefail
export LC_ALL=${MORV_WINE_LOCALE:-C.UTF-8}
cli=$1
shift
emulator=("$@")
run() { "${emulator[@]}" "$cli" "${args[@]}"; }
fail() { echo "FAILED: $*" >&2; exit 1; }

if [ -n "${MORV_CODEPAGE_EXE:-}" ]; then
  wanted=1252
  [[ "$LC_ALL" == ja_JP* ]] && wanted=932
  got=$("${emulator[@]}" "$MORV_CODEPAGE_EXE" | tr -d '\r')
  [ "$got" = "$wanted" ] || fail "Wine runs with code page '$got' in $LC_ALL, not $wanted"
fi

args=(--version)
version=$(run | tr -d '\r')
[[ "$version" == *0.65* ]] || fail "--version printed '$version'"

args=(encode --help)
run >/dev/null || fail "encode --help failed"

# Three pieces of colour 1 in an L, two of colour 2, one of colour 3: shown and encoded back.
args=(show '[AIAAJSYg]')
shown=$(run | tr -d '\r')
[ -n "$shown" ] || fail "show printed nothing"

picture=$(mktemp -d)
trap 'rm -rf "$picture"' EXIT
args=(render '[AIAAJSYg]' -o "$picture/position.png")
run || fail "render failed"
[ "$(head -c 8 "$picture/position.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "render wrote no PNG"

args=(animate '[AIAAJSYg]' -o "$picture/chain.gif")
run || fail "animate failed"
[ "$(head -c 6 "$picture/chain.gif")" = GIF89a ] || fail "animate wrote no GIF"
# The README's chain is the file that the build for this machine draws, byte for byte.
if [ -x "${MORV_NATIVE_CLI:-}" ]; then
  args=(animate '[ATgBTgBTgBKcE]' --field-only --scale 2 -o "$picture/chain-4.gif")
  run || fail "animate of the README's chain failed"
  "$MORV_NATIVE_CLI" "${args[@]:0:5}" -o "$picture/chain-4-native.gif" || fail "the native morv-cli failed"
  cmp -s "$picture/chain-4.gif" "$picture/chain-4-native.gif" ||
    fail "the README's chain differs from the one the native build draws"
fi

# Folders named as players name them: a picture rendered into one by a relative path with
# Windows' separator, a sheet read from one, the program's own sheet found beside it there,
# and the name echoed back as it was given.
sheet=$(dirname "$cli")/Image/NuboDefault.bmp
for name in 'Jeux vidéo' 'Spiele €' 'ゲーム 名前'; do
  folder="$picture/$name"
  mkdir -p "$folder/Image"
  cp "$sheet" "$folder/Image/NuboDefault.bmp"
  cp "$sheet" "$folder/sheet.bmp"
  cp "$cli" "$folder/morv-cli.exe"
  (cd "$picture" && args=(render '[AIAAJSYg]' -o "$name\\p.png") && run) || fail "render into '$name' failed"
  cmp -s "$folder/p.png" "$picture/position.png" || fail "render into '$name' wrote another picture"
  (cd "$picture" && args=(render '[AIAAJSYg]' --sheet "$name\\sheet.bmp" -o "$name\\q.png") && run) ||
    fail "render with the sheet in '$name' failed"
  cmp -s "$folder/q.png" "$picture/position.png" || fail "render with the sheet in '$name' wrote another picture"
  (cd / && "${emulator[@]}" "$folder/morv-cli.exe" render '[AIAAJSYg]' -o "$folder/r.png") ||
    fail "morv-cli.exe in '$name' did not find its own sheet"
  cmp -s "$folder/r.png" "$picture/position.png" || fail "morv-cli.exe in '$name' drew another picture"
  args=(show "$name[Cg]")
  code=0
  message=$(run 2>&1 >/dev/null | tr -d '\r') || code=$?
  [[ "$message" == *"$name[Cg]"* ]] || fail "the argument '$name[Cg]' was echoed as '$message'"
done

# A console shows the text as text, whatever its code page: on a terminal Wine gives the
# program a console, and the name comes back in the terminal's UTF-8.
if command -v script >/dev/null 2>&1; then
  printf -v command '%q ' "${emulator[@]}" "$cli" show 'ゲーム 名前[Cg]'
  shown=$(script -qec "$command" /dev/null </dev/null 2>&1 | tr -d '\r' || true)
  [[ "$shown" == *"cannot decode: ゲーム 名前[Cg]"* ]] || fail "the console showed '$shown'"
fi

# Standard input is bytes: a Ctrl-Z (0x1A) is no end of the input, and every line has its
# answer.
args=(resolve --format tsv --no-header)
answers=$(printf '[AIAAJSYg]\n\x1a[Cg]\n[AIAAJSYg]\n' | run | tr -d '\r' || true)
[ "$(wc -l <<<"$answers")" = 3 ] || fail "three lines gave the answers '$answers'"
[ "$(cut -f5 <<<"$answers" | sed -n 2p)" = "cannot decode" ] || fail "the line with Ctrl-Z was answered '$answers'"
# Standard output is bytes: lines end in LF alone, as on every other system.
[ "$(printf '[AIAAJSYg]\n' | run | od -An -c | tr -d ' \n' | tail -c 4)" = '\t\n' ] ||
  fail "the output's lines do not end in a bare LF"

# A reader that goes away is no failure to report.
for i in $(seq 60000); do echo '[AIAAJSYg]'; done >"$picture/many.txt"
for words in "resolve --format tsv" "pairs --seed 1 --count 1000000"; do
  read -ra args <<<"$words"
  run <"$picture/many.txt" 2>"$picture/err.txt" | head -n 1 >/dev/null || true
  [ ! -s "$picture/err.txt" ] || fail "${args[0]} | head -n 1 said: $(cat "$picture/err.txt")"
done
# A full disk is.
args=(pairs --seed 1 --count 100000)
if [ -w /dev/full ]; then
  code=0
  message=$(run 2>&1 >/dev/full | tr -d '\r') || code=$?
  [ "$code" = 1 ] && [[ "$message" == *"No space left on device"* ]] ||
    fail "output onto a full disk gave $code and '$message'"
fi
echo "passed"
