# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# A PostgreSQL cluster of its own in a folder, for the net server's tests and
# benchmarks: made by initdb and run by pg_ctl as an unprivileged user
# (nobody, when run as root), listening on a unix socket in the folder only.
# Sourced; the caller removes the folder after cluster_stop. Without fsync
# unless DODIRUDA_CLUSTER_FSYNC=on (the benchmarks, to measure durable commits).
#
#   cluster_start FOLDER      makes and starts it, or fails saying why
#   cluster_database NAME     makes a database, prints its postgresql:// address
#   cluster_stop              stops it, if it runs
#   "${as_user[@]}" COMMAND   runs COMMAND as the cluster's user

pgbin=/usr/lib/postgresql/15/bin
as_user=()
cluster_folder=
cluster_running=0

cluster_start() {
    cluster_folder=$1
    chmod 755 "$cluster_folder"
    if [ "$(id -u)" -eq 0 ]; then
        chown nobody "$cluster_folder"
        [ ${#as_user[@]} -gt 0 ] || as_user=(runuser -u nobody --)
    fi
    "${as_user[@]}" mkdir -p "$cluster_folder/socket"
    "${as_user[@]}" "$pgbin/initdb" -D "$cluster_folder/pg" -A trust -U dodiruda -E UTF8 \
        >"$cluster_folder/initdb.log" 2>&1 ||
        { cat "$cluster_folder/initdb.log" >&2; echo "cannot make the PostgreSQL cluster" >&2; return 1; }
    "${as_user[@]}" "$pgbin/pg_ctl" -D "$cluster_folder/pg" -l "$cluster_folder/pg.log" -w \
        -o "-c listen_addresses= -k $cluster_folder/socket -c max_connections=200 -c fsync=${DODIRUDA_CLUSTER_FSYNC:-off}" start >/dev/null ||
        { cat "$cluster_folder/pg.log" >&2; echo "cannot start the PostgreSQL cluster" >&2; return 1; }
    cluster_running=1
}

cluster_database() {
    "${as_user[@]}" "$pgbin/createdb" -h "$cluster_folder/socket" -U dodiruda "$1" || return 1
    echo "postgresql:///$1?host=$cluster_folder/socket&user=dodiruda"
}

cluster_stop() {
    [ "$cluster_running" -eq 1 ] || return 0
    "${as_user[@]}" "$pgbin/pg_ctl" -D "$cluster_folder/pg" -m immediate -w stop >/dev/null 2>&1 || true
    cluster_running=0
}
