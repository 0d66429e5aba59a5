#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test Pelmoran.
set -euo pipefail
pkgs=(
  cmake ninja-build ccache g++ pkg-config
  qt6-base-dev libqt6opengl6-dev qt6-charts-dev libqt6sql6-mysql qtkeychain-qt6-dev
  qt6-translations-l10n
  mariadb-server mariadb-client libmariadb-dev
  libcurl4-openssl-dev libjpeg62-turbo-dev
  # the operator's pages are parsed by libxml2's HTML parser
  libxml2-dev
  xvfb xauth imagemagick poppler-utils
  lighttpd
  # bench_solver measures the solver against numpy's LAPACK
  python3-numpy
  # the odds tests run a local FTP server
  python3-pyftpdlib
  # the data system's pages are parsed back, its mail received by a local SMTP server
  python3-lxml python3-aiosmtpd
  # the spreadsheet export is read back by LibreOffice converting it to CSV
  libreoffice-calc-nogui
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "== Paket: installerar ${#missing[@]} paket som saknas (apt-get, kan ta några minuter): ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
