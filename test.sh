#!/usr/bin/env bash
# Builds MORV and runs every test: the suite, the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, each fuzzer for a bounded time, and the Windows build with its
# tests under Wine, and the web page with its suites under Node and in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh test
jobs=$(nproc 2>/dev/null || echo 2)
fuzz_seconds=${MORV_FUZZ_SECONDS:-60}

run_suite() {  # build-folder, extra cmake arguments...
  local dir=$1; shift
  cmake -S . -B "$dir" -DMORV_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs"
}

echo "== suite"
run_suite build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== suite under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DMORV_SANITIZE=ON -DMORV_BENCH=OFF

echo "== fuzzers, ${fuzz_seconds} s each"
cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DMORV_FUZZ=ON -DMORV_TESTS=OFF -DMORV_WERROR=ON >/dev/null
cmake --build build/fuzz -j "$jobs"
shopt -s nullglob
fuzzers=(build/fuzz/fuzz/*Fuzz)
if [ ${#fuzzers[@]} -eq 0 ]; then
  echo "no fuzzer was built" >&2
  exit 1
fi
# The fuzzers are one process each: as many run at once as there are cores (at most eight, each
# held to 1 GB), every one for the full time; their reports are shown in order afterwards.
fuzz_at_once=$(( jobs < 8 ? jobs : 8 ))
fuzz_logs=$(mktemp -d)
run_fuzzer() {  # fuzzer: its report in $fuzz_logs/NAME.log, its exit status in NAME.status
  local name work status=0
  name=$(basename "$1")
  work=$(mktemp -d)
  cp -r "fuzz/corpus/$name/." "$work/" 2>/dev/null || true
  # No input may cost more than 1 GB: a file that claims a huge picture must be refused cheaply.
  "$1" -max_total_time="$fuzz_seconds" -rss_limit_mb=1024 -print_final_stats=1 "$work" \
    >"$fuzz_logs/$name.log" 2>&1 || status=$?
  echo "$status" >"$fuzz_logs/$name.status"
  rm -rf "$work"
}
started=0
for fuzzer in "${fuzzers[@]}"; do
  if [ "$started" -ge "$fuzz_at_once" ]; then wait -n || true; fi
  run_fuzzer "$fuzzer" &
  started=$((started + 1))
done
wait
fuzz_failed=0
for fuzzer in "${fuzzers[@]}"; do
  name=$(basename "$fuzzer")
  echo "-- $name"
  tail -n 12 "$fuzz_logs/$name.log"
  if [ "$(cat "$fuzz_logs/$name.status" 2>/dev/null)" != 0 ]; then
    echo "$name failed" >&2
    fuzz_failed=1
  fi
done
rm -rf "$fuzz_logs"
[ "$fuzz_failed" -eq 0 ] || exit 1
echo "== Windows build, its tests under Wine"
windows_start=$SECONDS
cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMORV_WERROR=ON -DMORV_NATIVE_CLI="$PWD/build/test/morv-cli" >/dev/null
cmake --build build/win64 -j "$jobs"
# A test that fails is run once more before it counts: a Wine process started while the
# prefix's server is still coming up under many parallel starts can fail at its start (seen
# once in many runs), which says nothing of the program. A real fault fails both runs.
ctest --test-dir build/win64 --output-on-failure --no-tests=error -j "$jobs" --repeat until-pass:2
(cd build/win64 && rm -f morv-*-win64.zip && cpack -G ZIP >/dev/null)
listing=$(cmake -E tar tf build/win64/morv-0.65-win64.zip)
for file in morv.exe morv-cli.exe Image/NuboDefault.bmp README.md; do
  grep -qx "morv-0.65-win64/$file" <<<"$listing" || { echo "the archive lacks $file" >&2; exit 1; }
done
echo "Windows stage: $((SECONDS - windows_start)) s"
echo "== web build, its suites under Node, the page in headless Chromium"
web_start=$SECONDS
emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release -DMORV_WERROR=ON -DMORV_TESTS=ON \
  -DMORV_NATIVE_CLI="$PWD/build/test/morv-cli" >/dev/null
cmake --build build/web -j "$jobs"
ctest --test-dir build/web --output-on-failure --no-tests=error -j "$jobs"
echo "Web stage: $((SECONDS - web_start)) s"
echo "All tests passed."
