#!/usr/bin/env bash
# Builds MORV and starts the simulator.
#   ./run.sh web    builds the web page and serves it on 127.0.0.1 (port MORV_WEB_PORT, 8000)
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc 2>/dev/null || echo 2)
if [ "${1:-}" = web ]; then
  scripts/deps.sh web
  emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release -DMORV_TESTS=OFF >/dev/null
  cmake --build build/web -j "$jobs"
  port=${MORV_WEB_PORT:-8000}
  echo "MORV is served at http://127.0.0.1:$port/index.html (Ctrl+C ends it)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web/site
fi
scripts/deps.sh run
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DMORV_TESTS=OFF -DMORV_BENCH=OFF >/dev/null
cmake --build build/release -j "$jobs"
exec build/release/morv "$@"
