#!/usr/bin/env bash
# Installs the Debian packages that a MORV build needs, when they are missing.
#   scripts/deps.sh run    what building and starting the simulator needs
#   scripts/deps.sh web    what building and serving the web page needs
#   scripts/deps.sh test   what building and running every test needs as well
set -euo pipefail

run_packages=(g++ cmake make pkg-config libsdl2-dev libcli11-dev
              libpng-dev libstb-dev)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
               libgif-dev  # the reference reader of the GIFs in the tests
               xvfb xauth xdotool xclip imagemagick x11-utils parallel
               # the Windows build, its GoogleTest and its tests under Wine
               g++-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest
               wine64 libx11-dev
               # the Windows installer; the Japanese locale that gives Wine code page 932
               nsis locales-all
               # the page's tests in headless Chromium, driven through the DevTools protocol
               chromium python3-websocket)
# The web page: Emscripten (with Node), and a host compiler for the sprite sheet's drawer.
web_packages=(g++ cmake make emscripten python3)

case "${1:-run}" in
  web) wanted=("${web_packages[@]}") ;;
  test) wanted=("${run_packages[@]}" "${test_packages[@]}" "${web_packages[@]}") ;;
  *) wanted=("${run_packages[@]}") ;;
esac

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "These Debian packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
