#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# The net server's section of the performance report (bench/README.md):
# dodiruda-net built optimised in build-bench-net/, sent real recorded games
# on SQLite and on a PostgreSQL cluster with fsync on, made in a temporary
# folder as tests/net/cluster.sh makes one; each figure beside its ceiling in
# the same run (bench/net_measure.py says which). Installs what it needs from
# Debian (as root; otherwise it prints the command). About six minutes here.
# Reports; never fails a build.
#
#   bench/net_report.sh [OUTPUT]    (default bench/README.md; only its net section is replaced)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
out=${1:-$here/README.md}
build=$root/build-bench-net
# Ten-minute games, one for each send of the largest round.
games=1200

packages=(cmake make g++ pkg-config zlib1g-dev libcpp-httplib-dev libmicrohttpd-dev nlohmann-json3-dev
          libsqlite3-dev libpq-dev libssl-dev libbenchmark-dev postgresql python3)
"$root/tools/need-packages.sh" "The net report" "${packages[@]}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDODIRUDA_SDL=OFF -DDODIRUDA_TESTS=OFF \
    -DDODIRUDA_BENCH=ON >/dev/null
targets=(dodiruda-net dodiruda-replay net_games)
# A build whose server judges in a program of its own builds that too.
if cmake --build "$build" --target help | grep -qw dodiruda-judge; then targets+=(dodiruda-judge); fi
cmake --build "$build" -j"${DODIRUDA_JOBS:-4}" --target "${targets[@]}" >/dev/null
server=$build/src/net/dodiruda-net

source "$root/tests/net/cluster.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/dodiruda-net-bench.XXXXXX")
trap 'cluster_stop; rm -rf "$work"' EXIT

# The bare server of the library the server is built on.
if ldd "$server" | grep -q libmicrohttpd; then
    library=mhd
    c++ -O2 -std=c++20 "$here/reference/bare_mhd.cpp" -o "$work/bare" -lmicrohttpd
else
    library=httplib
    c++ -O2 -std=c++20 "$here/reference/bare_httplib.cpp" -o "$work/bare" -pthread \
        $(pkg-config --cflags --libs cpp-httplib)
fi

echo "recording $games games"
"$build/bench/net_games" "$work/games" "$games" 10
for minutes in 10 20 40; do "$build/bench/net_games" "$work/long/$minutes" 1 "$minutes"; done
chmod -R a+rX "$work/games" "$work/long" "$work/bare"

cluster_fsync=on
cluster_start "$work"
commit=$(git -C "$root" rev-parse --short HEAD)
git -C "$root" diff --quiet HEAD -- src || commit="$commit with changes"
"${as_user[@]}" /usr/bin/python3 "$here/net_measure.py" --server "$server" \
    --replay "$build/tools/dodiruda-replay" --bare "$work/bare" \
    --library "$([ $library = mhd ] && echo libmicrohttpd || echo cpp-httplib)" --games "$work/games" \
    --long-games "$work/long" --work "$work" --pg-socket "$work/socket" --out "$work/section.md" --commit "$commit" ${DODIRUDA_NET_QUICK:+--quick}
/usr/bin/python3 "$here/net_section.py" "$out" "$work/section.md"
echo "the net server's figures are in $out"
