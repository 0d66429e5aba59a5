#!/usr/bin/env bash
# The private MariaDB server: a data folder readable by this user alone, a Unix
# socket, no network. Usage: db.sh start|stop|status|socket
set -euo pipefail

DIR="${PEL_DB_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/Pelmoran/mariadb}"
SOCK="$DIR/mysqld.sock"
PIDF="$DIR/mysqld.pid"
opts=(--no-defaults)
# A server of its own tmpdir: a starting server deletes every "#sql" file in its
# tmpdir, so servers sharing /tmp would delete each other's temporary tables.
opts+=(--tmpdir="$DIR/tmp")
[ "$(id -u)" -eq 0 ] && opts+=(--user=root)

ping() { mariadb-admin --no-defaults --socket="$SOCK" -uroot ping >/dev/null 2>&1; }

start() {
  if ping; then return 0; fi
  mkdir -p "$DIR" "$DIR/tmp"
  chmod 700 "$DIR"
  if [ ! -d "$DIR/data/mysql" ]; then
    mariadb-install-db "${opts[@]}" --datadir="$DIR/data" \
      --auth-root-authentication-method=normal --skip-test-db >"$DIR/install.log" 2>&1 \
      || { cat "$DIR/install.log" >&2; exit 1; }
  fi
  rm -f "$SOCK"
  mariadbd "${opts[@]}" --datadir="$DIR/data" --socket="$SOCK" --pid-file="$PIDF" \
    --skip-networking --character-set-server=utf8mb4 --collation-server=utf8mb4_swedish_ci \
    --sql-mode=STRICT_ALL_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ZERO_IN_DATE,NO_ZERO_DATE,NO_ENGINE_SUBSTITUTION \
    --innodb-flush-log-at-trx-commit=2 --log-error="$DIR/error.log" >/dev/null 2>&1 &
  for _ in $(seq 1 300); do
    if ping; then return 0; fi
    sleep 0.1
  done
  echo "Databasservern startade inte; se $DIR/error.log" >&2
  tail -20 "$DIR/error.log" >&2 || true
  exit 1
}

stop() {
  [ -f "$PIDF" ] || return 0
  local pid; pid=$(cat "$PIDF")
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  status) ping && echo "running: $SOCK" || { echo "stopped"; exit 1; } ;;
  socket) echo "$SOCK" ;;
  *) echo "usage: $0 start|stop|status|socket" >&2; exit 2 ;;
esac
