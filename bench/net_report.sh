#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# The net server's section of the performance report (bench/README.md):
# dodiruda-net and dodiruda-judge built optimised in build-bench-net/,
# measured on SQLite and on a PostgreSQL cluster with fsync on, made in a
# temporary folder (tests/net/cluster.sh). The games sent are made by the
# project's own recorder (bench/judge_bench). Installs what it needs from
# Debian (as root; otherwise it prints the command). Reports; never fails a
# build.
#
#   bench/net_report.sh [OUTPUT]    (default bench/README.md; only its net section is replaced)
#
# DODIRUDA_NET_GAMES sets how many distinct games are sent in each round
# (300), DODIRUDA_NET_SIZES the list sizes measured ("1000 100000 1000000").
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
cmake --build "$build" -j"${DODIRUDA_JOBS:-4}" --target dodiruda-net dodiruda-judge dodiruda-replay judge_bench \
    >/dev/null

source "$root/tests/net/cluster.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/dodiruda-net-bench.XXXXXX")
trap 'cluster_stop; rm -rf "$work"' EXIT
mkdir "$work/games" "$work/10" "$work/20" "$work/40"
"$build/bench/judge_bench" games "$work/games" "${DODIRUDA_NET_GAMES:-300}" 2>/dev/null
for minutes in 10 20 40; do "$build/bench/judge_bench" folder "$work/$minutes" "$minutes" 2>/dev/null; done
chmod -R a+rX "$work"
DODIRUDA_CLUSTER_FSYNC=on cluster_start "$work"
database=$(cluster_database load)
"${as_user[@]}" env TMPDIR="$work" /usr/bin/python3 "$here/net_measure.py" --server "$build/src/net/dodiruda-net" \
    --judge "$build/src/net/dodiruda-judge" --replay "$build/tools/dodiruda-replay" --games "$work/games" \
    --long "$work/10" "$work/20" "$work/40" --work "$work" --postgres "$database" \
    --psql /usr/bin/psql --root "$root" --sizes ${DODIRUDA_NET_SIZES:-1000 100000 1000000} --out "$work/section.md"
/usr/bin/python3 "$here/net_section.py" "$out" "$work/section.md"
echo "the net server's figures are in $out"
