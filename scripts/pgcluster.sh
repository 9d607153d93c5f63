#!/usr/bin/env bash
# A private PostgreSQL cluster in one folder: DIR/data holds the cluster,
# DIR/socket its Unix socket (no TCP unless PORT_TCP is set).
#   pgcluster.sh init   DIR      create the cluster when it is missing
#   pgcluster.sh start  DIR      init when needed, then start
#   pgcluster.sh stop   DIR      stop it (fast), if it runs
#   pgcluster.sh status DIR      exit 0 when it runs
# As root the server runs as the postgres user, which must own DIR.
set -euo pipefail

cmd=${1:?usage: pgcluster.sh init|start|stop|status DIR}
dir=${2:?usage: pgcluster.sh init|start|stop|status DIR}

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[[ -x "$bindir/pg_ctl" ]] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }

as_owner() {
    if [[ $(id -u) -eq 0 ]]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

data=$dir/data
socket=$dir/socket

init() {
    [[ -f "$data/PG_VERSION" ]] && return 0
    mkdir -p "$dir" "$socket"
    if [[ $(id -u) -eq 0 ]]; then
        chown postgres:postgres "$dir" "$socket"
    fi
    chmod 700 "$dir"
    as_owner "$bindir/initdb" -D "$data" -U postgres -E UTF8 --locale=C.UTF-8 \
        --auth-local=trust --auth-host=scram-sha-256 >"$dir/initdb.log" 2>&1 \
        || { cat "$dir/initdb.log" >&2; exit 1; }
    cat >>"$data/postgresql.conf" <<CONF
listen_addresses = '${PORT_TCP:+localhost}'
port = ${PORT_TCP:-5432}
unix_socket_directories = '$socket'
max_connections = 400
shared_buffers = 256MB
${FAST_UNSAFE:+fsync = off}
${FAST_UNSAFE:+synchronous_commit = off}
${FAST_UNSAFE:+full_page_writes = off}
CONF
}

running() {
    as_owner "$bindir/pg_ctl" -D "$data" status >/dev/null 2>&1
}

case "$cmd" in
    init) init ;;
    start)
        init
        running || as_owner "$bindir/pg_ctl" -D "$data" -l "$dir/server.log" -w -t 60 start >/dev/null \
            || { tail -n 20 "$dir/server.log" >&2; exit 1; }
        ;;
    stop)
        if [[ -f "$data/PG_VERSION" ]] && running; then
            as_owner "$bindir/pg_ctl" -D "$data" -m fast -w stop >/dev/null
        fi
        ;;
    status) running ;;
    *) echo "unknown command: $cmd" >&2; exit 2 ;;
esac
