#!/usr/bin/env bash
# A second MariaDB server reached the way a networked one is: TCP on 127.0.0.1,
# TLS with a certificate from a CA made here, and an account with a password
# that must use TLS (REQUIRE SSL). Runs the db and ui tests against it.
#
# Usage: db-tls-test.sh start|stop|env|run [ctest arguments]
#   start  makes the CA, the certificates and the server when missing, starts it
#   env    prints the PEL_DB_* variables that point the tests at it
#   run    start, run `ctest -L "db|ui"` in build/ against it, stop
#
# PEL_DB_TLS_DIR (default /tmp/pel-db-tls-$USER) holds everything; PEL_DB_TLS_PORT
# (default 33071) is the port. Nothing listens beyond 127.0.0.1.
set -euo pipefail
cd "$(dirname "$0")/.."

DIR="${PEL_DB_TLS_DIR:-/tmp/pel-db-tls-$(id -un)}"
PORT="${PEL_DB_TLS_PORT:-33071}"
SOCK="$DIR/mysqld.sock"
PIDF="$DIR/mysqld.pid"
TESTUSER=peltest
opts=(--no-defaults)
# A server of its own tmpdir: a starting server deletes every "#sql" file in its
# tmpdir, so servers sharing /tmp would delete each other's temporary tables.
opts+=(--tmpdir="$DIR/tmp")
[ "$(id -u)" -eq 0 ] && opts+=(--user=root)

ping() { mariadb-admin --no-defaults --socket="$SOCK" -uroot ping >/dev/null 2>&1; }

certificates() {
  [ -f "$DIR/tls/server.pem" ] && return 0
  mkdir -p "$DIR/tls"
  (
    cd "$DIR/tls"
    openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj "/CN=Pelmoran test CA" \
      -keyout ca-key.pem -out ca.pem 2>/dev/null
    openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" -keyout server-key.pem -out server.csr 2>/dev/null
    printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\n' >ext.cnf
    openssl x509 -req -in server.csr -CA ca.pem -CAkey ca-key.pem -CAcreateserial -days 30 \
      -extfile ext.cnf -out server.pem 2>/dev/null
    # A CA that signed nothing here: a client trusting only it must refuse the server.
    openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj "/CN=Other CA" \
      -keyout other-key.pem -out other-ca.pem 2>/dev/null
  )
}

start() {
  mkdir -p "$DIR" "$DIR/tmp"
  chmod 700 "$DIR"
  certificates
  if ! ping; then
    if [ ! -d "$DIR/data/mysql" ]; then
      mariadb-install-db "${opts[@]}" --datadir="$DIR/data" \
        --auth-root-authentication-method=normal --skip-test-db >"$DIR/install.log" 2>&1 \
        || { cat "$DIR/install.log" >&2; exit 1; }
    fi
    rm -f "$SOCK"
    mariadbd "${opts[@]}" --datadir="$DIR/data" --socket="$SOCK" --pid-file="$PIDF" \
      --bind-address=127.0.0.1 --port="$PORT" \
      --ssl-ca="$DIR/tls/ca.pem" --ssl-cert="$DIR/tls/server.pem" --ssl-key="$DIR/tls/server-key.pem" \
      --character-set-server=utf8mb4 --collation-server=utf8mb4_swedish_ci \
      --sql-mode=STRICT_ALL_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ZERO_IN_DATE,NO_ZERO_DATE,NO_ENGINE_SUBSTITUTION \
      --innodb-flush-log-at-trx-commit=2 --max-connections=500 --log-error="$DIR/error.log" >/dev/null 2>&1 &
    for _ in $(seq 1 300); do
      ping && break
      sleep 0.1
    done
    ping || { echo "Databasservern startade inte; se $DIR/error.log" >&2; tail -20 "$DIR/error.log" >&2; exit 1; }
  fi
  [ -f "$DIR/password" ] || (umask 077; openssl rand -hex 12 >"$DIR/password")
  # The tests make and drop databases and accounts of their own and end their own connections.
  mariadb --no-defaults --socket="$SOCK" -uroot <<SQL
CREATE OR REPLACE USER '$TESTUSER'@'127.0.0.1' IDENTIFIED BY '$(cat "$DIR/password")' REQUIRE SSL;
GRANT ALL PRIVILEGES ON *.* TO '$TESTUSER'@'127.0.0.1' WITH GRANT OPTION;
SQL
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

env_lines() {
  echo "export PEL_DB_HOST=127.0.0.1"
  echo "export PEL_DB_PORT=$PORT"
  echo "export PEL_DB_USER=$TESTUSER"
  echo "export PEL_DB_PASSWORD=$(cat "$DIR/password")"
  echo "export PEL_DB_SSL_CA=$DIR/tls/ca.pem"
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  env) env_lines ;;
  run)
    shift
    start
    eval "$(env_lines)"
    # Nothing may reach the private server on its socket by accident.
    unset PEL_DB_SOCKET MYSQL_UNIX_PORT
    rc=0
    time ctest --test-dir build -L 'db|ui' --output-on-failure -j "${PEL_TEST_JOBS:-4}" "$@" || rc=$?
    stop
    exit $rc
    ;;
  *) echo "usage: $0 start|stop|env|run [ctest arguments]" >&2; exit 2 ;;
esac
