#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# The net server's tests against real parts: the store's tests and the HTTP
# suite on SQLite, then on a PostgreSQL cluster made here in a temporary
# folder, then the suite against two server processes sharing that cluster,
# and the shipped nginx configuration in front of a server.
# The cluster and the servers run as an unprivileged user (nobody, when run
# as root). Fails, never skips, when the cluster cannot be made. Every
# process and folder is removed on every way out.
#
# The game's own client (the game, its launcher and the replay runner of
# BUILD) is sent a played game and fetches shells on SQLite and PostgreSQL.
#
#   tests/net/run.sh BUILD     (BUILD holds src/net/dodiruda-net, tests/test_net_store,
#                               dodiruda, dodiruda-play and tools/dodiruda-{replay,assets})
set -euo pipefail
build=$(cd "${1:?usage: tests/net/run.sh BUILD}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
server=$build/src/net/dodiruda-net
store_test=$build/tests/test_net_store
source "$here/cluster.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/dodiruda-net-test.XXXXXX")
# The game's client on SQLite runs beside the rest, as one of its peers waits
# out the client's one-minute deadline.
beside=
trap '[ -z "$beside" ] || { kill "$beside"; wait "$beside"; } 2>/dev/null; cluster_stop; rm -rf "$work"' EXIT
# The servers run as the cluster's user, so it owns the folder from the start,
# and their judges make their folders in it (the caller's TMPDIR may be
# closed to that user).
[ "$(id -u)" -ne 0 ] || { chown nobody "$work"; as_user=(runuser -u nobody -- env TMPDIR="$work"); }

echo "net: the store on SQLite"
"${as_user[@]}" env -C "$work" "$store_test" --gtest_brief=1
echo "net: the game's client against the server on SQLite, beside what follows"
"${as_user[@]}" /usr/bin/python3 "$here/game_test.py" "$server" "sqlite:$work/game.db" "$work" "$build" \
    >"$work/game-sqlite.log" 2>&1 &
beside=$!
echo "net: the server on SQLite"
"${as_user[@]}" /usr/bin/python3 "$here/server_test.py" "$server" "sqlite:$work/suite.db" "$work"
echo "net: the list page in Chromium at a phone's and a desktop's widths"
/usr/bin/python3 "$here/page_test.py" "$server" "$work" "$build"
echo "net: the shipped nginx configuration in front of the server"
"${as_user[@]}" /usr/bin/python3 "$here/nginx_test.py" "$server" "$work"

echo "net: making a PostgreSQL cluster"
cluster_start "$work"
store_db=$(cluster_database store)
suite_db=$(cluster_database suite)
shared_db=$(cluster_database shared)
game_db=$(cluster_database game)
echo "net: the store on PostgreSQL"
"${as_user[@]}" env -C "$work" DODIRUDA_TEST_POSTGRES="$store_db" "$store_test" --gtest_brief=1
echo "net: the server on PostgreSQL"
"${as_user[@]}" /usr/bin/python3 "$here/server_test.py" "$server" "$suite_db" "$work"
echo "net: the game's client against the server on PostgreSQL"
"${as_user[@]}" /usr/bin/python3 "$here/game_test.py" "$server" "$game_db" "$work" "$build"
echo "net: two servers on one PostgreSQL"
"${as_user[@]}" /usr/bin/python3 "$here/server_test.py" "$server" "$shared_db" "$work" --two
echo "net: the server while PostgreSQL restarts"
"${as_user[@]}" /usr/bin/python3 "$here/restart_test.py" "$server" "$suite_db" "$work" \
    "$pgbin/pg_ctl -D $work/pg -l $work/pg.log -m fast -w"
echo "net: the game's client against the server on SQLite, as it ended"
status=0
wait "$beside" || status=$?
beside=
cat "$work/game-sqlite.log"
exit "$status"
