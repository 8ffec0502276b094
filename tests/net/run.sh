#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# The net server's tests against real parts: the store's tests and the HTTP
# suite on SQLite, then on a PostgreSQL cluster made here in a temporary
# folder, then the suite against two server processes sharing that cluster.
# The cluster and the servers run as an unprivileged user (nobody, when run
# as root); the cluster listens on a unix socket in the folder only. Fails,
# never skips, when the cluster cannot be made. Every process and folder is
# removed on every way out.
#
#   tests/net/run.sh BUILD     (BUILD holds src/net/dodiruda-net and tests/test_net_store)
set -euo pipefail
build=$(cd "${1:?usage: tests/net/run.sh BUILD}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
server=$build/src/net/dodiruda-net
store_test=$build/tests/test_net_store
pgbin=/usr/lib/postgresql/15/bin

work=$(mktemp -d "${TMPDIR:-/tmp}/dodiruda-net-test.XXXXXX")
chmod 755 "$work"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown nobody "$work"
    as_user=(runuser -u nobody --)
fi
cluster_started=0
cleanup() {
    if [ "$cluster_started" -eq 1 ]; then
        "${as_user[@]}" "$pgbin/pg_ctl" -D "$work/pg" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

echo "net: the store on SQLite"
"${as_user[@]}" env -C "$work" "$store_test" --gtest_brief=1
echo "net: the server on SQLite"
"${as_user[@]}" /usr/bin/python3 "$here/server_test.py" "$server" "sqlite:$work/suite.db" "$work"

echo "net: making a PostgreSQL cluster"
"${as_user[@]}" "$pgbin/initdb" -D "$work/pg" -A trust -U dodiruda -E UTF8 >"$work/initdb.log" 2>&1 ||
    { cat "$work/initdb.log" >&2; echo "net: cannot make the PostgreSQL cluster" >&2; exit 1; }
mkdir -p "$work/socket"
[ ${#as_user[@]} -eq 0 ] || chown nobody "$work/socket"
"${as_user[@]}" "$pgbin/pg_ctl" -D "$work/pg" -l "$work/pg.log" -w \
    -o "-c listen_addresses= -k $work/socket -c max_connections=200 -c fsync=off" start >/dev/null ||
    { cat "$work/pg.log" >&2; echo "net: cannot start the PostgreSQL cluster" >&2; exit 1; }
cluster_started=1
# A fresh database of the cluster for each run, and its address.
database() {
    "${as_user[@]}" "$pgbin/createdb" -h "$work/socket" -U dodiruda "$1"
    echo "postgresql:///$1?host=$work/socket&user=dodiruda"
}

echo "net: the store on PostgreSQL"
"${as_user[@]}" env -C "$work" DODIRUDA_TEST_POSTGRES="$(database store)" "$store_test" --gtest_brief=1
echo "net: the server on PostgreSQL"
"${as_user[@]}" /usr/bin/python3 "$here/server_test.py" "$server" "$(database suite)" "$work"
echo "net: two servers on one PostgreSQL"
"${as_user[@]}" /usr/bin/python3 "$here/server_test.py" "$server" "$(database shared)" "$work" --two
