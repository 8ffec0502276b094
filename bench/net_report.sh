#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# The net server's section of the performance report (bench/README.md):
# dodiruda-net built optimised in build-bench-net/, measured on SQLite and on
# a PostgreSQL cluster made in a temporary folder (tests/net/cluster.sh).
# Installs what it needs from Debian (as root; otherwise it prints the
# command). Reports; never fails a build.
#
#   bench/net_report.sh [OUTPUT]    (default bench/README.md; only its net section is replaced)
#
# DODIRUDA_NET_LONG_GAME names a game folder whose data01.dat, kiru.dat and
# data01.rpl hold a ten-minute game, for the figure of a long game's send;
# without it, bench/judge_bench plays one (level 9, steered round the field).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
out=${1:-$here/README.md}
build=$root/build-bench-net

packages=(cmake make g++ pkg-config zlib1g-dev libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpq-dev
          libssl-dev libbenchmark-dev postgresql python3)
"$root/tools/need-packages.sh" "The net report" "${packages[@]}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDODIRUDA_SDL=OFF -DDODIRUDA_TESTS=OFF \
    -DDODIRUDA_BENCH=ON >/dev/null
cmake --build "$build" -j"${DODIRUDA_JOBS:-4}" --target dodiruda-net judge_bench >/dev/null

source "$root/tests/net/cluster.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/dodiruda-net-bench.XXXXXX")
trap 'cluster_stop; rm -rf "$work"' EXIT
if [ -z "${DODIRUDA_NET_LONG_GAME:-}" ]; then
    DODIRUDA_NET_LONG_GAME=$work/judge_bench
    mkdir "$DODIRUDA_NET_LONG_GAME"
    "$build/bench/judge_bench" folder "$DODIRUDA_NET_LONG_GAME"
    chmod -R a+rX "$DODIRUDA_NET_LONG_GAME"
fi
cluster_start "$work"
one=$(cluster_database load)
two=$(cluster_database one)
three=$(cluster_database two)
"${as_user[@]}" /usr/bin/python3 "$here/net_measure.py" --server "$build/src/net/dodiruda-net" --work "$work" \
    --postgres "$one" "$two" "$three" --out "$work/section.md" ${DODIRUDA_NET_LONG_GAME:+--long-game "$DODIRUDA_NET_LONG_GAME"}
/usr/bin/python3 "$here/net_section.py" "$out" "$work/section.md"
echo "the net server's figures are in $out"
