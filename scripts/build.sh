#!/usr/bin/env bash
# Configures and builds into build/ (Ninja, ccache). Arguments go to cmake's
# configure step, e.g. -DPEL_DEBUG_INFO=OFF. PEL_BUILD_JOBS sets the number of
# parallel jobs (default: one per processor).
# It says what it does and shows the build's progress: the first build
# compiles every file and takes several minutes; later ones only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -f build/build.ninja ]; then
  echo "== Bygge: kontrollerar bygginställningarna (CMake)"
else
  echo "== Bygge: ställer in bygget (CMake), första gången en stund"
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
# The build files are brought up to date first, so that the count below is
# of the build itself and not of a rerun of CMake.
ninja -C build build.ninja >/dev/null
steg=$(ninja -C build -n 2>/dev/null | grep -c '^\[' || true)
if [ "$steg" -eq 0 ]; then
  echo "== Bygge: allt är redan byggt"
  exit 0
fi
if [ -f build/src/app/pelmoran ]; then
  echo "== Bygge: $steg steg att bygga (det som ändrats sedan förra bygget)"
else
  echo "== Bygge: $steg steg att bygga (kompilering och länkning av program och tester);"
  echo "   första gången tar det flera minuter. Förloppet visas som [klara/alla procent tid]."
fi
# Each step with how far the build has come; line by line also when the
# output goes to a file or a pipe, so a log shows the progress as it happens.
export NINJA_STATUS="[%f/%t %p %es] "
stdbuf -oL ninja -C build -j "${PEL_BUILD_JOBS:-$(nproc)}"
echo "== Bygge: klart"
