#!/usr/bin/env bash
# Configures and builds into build/ (Ninja, ccache). Arguments go to cmake's
# configure step, e.g. -DPEL_DEBUG_INFO=OFF.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build build -j "$(nproc)"
