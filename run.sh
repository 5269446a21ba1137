#!/usr/bin/env bash
# Builds MORV and starts the simulator.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh run
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DMORV_TESTS=OFF -DMORV_BENCH=OFF >/dev/null
cmake --build build/release -j "$jobs"
exec build/release/morv "$@"
