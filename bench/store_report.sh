#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# The net server's store beside its ceilings, on SQLite (WAL, synchronous=FULL)
# and on a PostgreSQL cluster made in a temporary folder with fsync on:
# sends stored by 50 threads beside one thread of raw inserts, one address's
# flood of junk rows, and the list's pages at a million results. Prints a
# Markdown table on standard output; never fails a build.
#
#   bench/store_report.sh [BUILD]   (BUILD holds bench/store_bench; default: build-bench-store/, made here, Release)
#   DODIRUDA_STORE_ROWS=N           results for the list's figures (default 1000000)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
if [ $# -ge 1 ]; then
    build=$(cd "$1" && pwd)
else
    build=$root/build-bench-store
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDODIRUDA_SDL=OFF -DDODIRUDA_TESTS=OFF \
        -DDODIRUDA_BENCH=ON >/dev/null
    cmake --build "$build" -j"${DODIRUDA_JOBS:-4}" --target store_bench >/dev/null
fi
bench=$build/bench/store_bench
rows=${DODIRUDA_STORE_ROWS:-1000000}

source "$root/tests/net/cluster.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/dodiruda-store-bench.XXXXXX")
trap 'cluster_stop; rm -rf "$work"' EXIT
[ "$(id -u)" -ne 0 ] || chown nobody "$work"
cluster_start "$work"
# The tests' cluster runs without fsync; these figures are of a durable one.
"${as_user[@]}" "$pgbin/psql" -q -h "$work/socket" -U dodiruda -d postgres \
    -c "ALTER SYSTEM SET fsync = on" -c "ALTER SYSTEM SET synchronous_commit = on" -c "SELECT pg_reload_conf()" \
    >/dev/null
postgres=$(cluster_database store)
sqlite="sqlite:$work/store.db"

echo "| figure | Dodiruda | ceiling in the same run | goal |"
echo "|---|---|---|---|"
for engine in SQLite PostgreSQL; do
    db=$sqlite
    [ "$engine" = SQLite ] || db=$postgres
    echo "| **$engine** | | | |"
    for mode in writes flood list; do
        "${as_user[@]}" "$bench" "$mode" "$db" "$rows" || echo "| $mode | failed | | |"
    done
done
