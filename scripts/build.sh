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
if [ -f build/src/app/pelmoran ]; then
  echo "== Bygge: bygger det som ändrats sedan förra bygget"
else
  steg=$(ninja -C build -t commands 2>/dev/null | wc -l)
  echo "== Bygge: första bygget, $steg steg (kompilering av alla källfiler, länkning av program och tester);"
  echo "   det tar flera minuter. Förloppet visas som [klara/alla procent tid]."
fi
# Each step with how far the build has come; line by line also when the
# output goes to a file or a pipe, so a log shows the progress as it happens.
export NINJA_STATUS="[%f/%t %p %es] "
stdbuf -oL ninja -C build -j "${PEL_BUILD_JOBS:-$(nproc)}"
echo "== Bygge: klart"
