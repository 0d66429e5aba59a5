#!/usr/bin/env bash
# Sets up this machine, builds from clean and runs the whole test suite
# against the private database server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-packages.sh
rm -rf build
# Without debug information: the suite does not need it, and it is a fifth of
# the compile time and most of the link time.
bash scripts/build.sh -DPEL_DEBUG_INFO=OFF
started=0
if ! bash scripts/db.sh status >/dev/null 2>&1; then
  bash scripts/db.sh start
  started=1
fi
PEL_DB_SOCKET="$(bash scripts/db.sh socket)"
export PEL_DB_SOCKET
rc=0
ctest --test-dir build --output-on-failure -j "$(nproc)" || rc=$?
[ "$started" -eq 1 ] && bash scripts/db.sh stop
exit $rc
