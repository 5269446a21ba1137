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
for fuzzer in "${fuzzers[@]}"; do
  name=$(basename "$fuzzer")
  work=$(mktemp -d)
  cp -r "fuzz/corpus/$name/." "$work/" 2>/dev/null || true
  echo "-- $name"
  # No input may cost more than 1 GB: a file that claims a huge picture must be refused cheaply.
  "$fuzzer" -max_total_time="$fuzz_seconds" -rss_limit_mb=1024 -print_final_stats=1 "$work" 2>&1 | tail -n 12
  rm -rf "$work"
done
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
