#!/usr/bin/env bash
# Sets up this machine, builds, starts the private database, creates the
# database when missing and opens the program, saying each step as it goes.
set -euo pipefail
cd "$(dirname "$0")/.."
steg() { printf '== %s\n' "$*"; }
steg "Pelmoran: paket, bygge, databas och program i tur och ordning"
steg "Paket: kontrollerar att det som behövs är installerat"
bash scripts/setup-packages.sh
bash scripts/build.sh
steg "Databas: startar den egna databasservern"
bash scripts/db.sh start
MYSQL_UNIX_PORT="$(bash scripts/db.sh socket)"
export MYSQL_UNIX_PORT
steg "Databas: skapar Pelmorans databas om den saknas"
build/src/app/pelmoran-dbinit
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # No screen: a virtual one, with a small window manager for the caption and maximising.
  if ! command -v openbox >/dev/null; then
    steg "Paket: installerar fönsterhanteraren openbox för den virtuella skärmen"
    SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends openbox >/dev/null
  fi
  steg "Startar Pelmoran på en virtuell skärm (ingen skärm hittades)"
  exec xvfb-run -a -s "-screen 0 1600x1000x24" bash -c 'openbox >/dev/null 2>&1 & sleep 0.5; exec build/src/app/pelmoran'
fi
steg "Startar Pelmoran"
exec build/src/app/pelmoran
