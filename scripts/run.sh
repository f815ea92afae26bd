#!/usr/bin/env bash
# Installs what is needed, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DOMBRELTA_BUILD_TESTS=OFF -DOMBRELTA_BUILD_BENCH=OFF
cmake --build build -j"$(nproc)" --target ombrelta
exec build/bin/ombrelta "$@"
