#!/usr/bin/env bash
# Sets up this machine, builds, starts the private database, creates the
# database when missing and opens the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-packages.sh
bash scripts/build.sh
bash scripts/db.sh start
MYSQL_UNIX_PORT="$(bash scripts/db.sh socket)"
export MYSQL_UNIX_PORT
build/src/app/pelmoran-dbinit
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # No screen: a virtual one, with a small window manager for the caption and maximising.
  if ! command -v openbox >/dev/null; then
    SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends openbox >/dev/null
  fi
  exec xvfb-run -a -s "-screen 0 1600x1000x24" bash -c 'openbox >/dev/null 2>&1 & sleep 0.5; exec build/src/app/pelmoran'
fi
exec build/src/app/pelmoran
