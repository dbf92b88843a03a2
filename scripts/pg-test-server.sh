# Starts and stops a throwaway PostgreSQL cluster for the tests: initdb into a temporary
# folder, listening only on a Unix socket in that folder, owned by an unprivileged user (the
# server refuses to run as root). Sourced by scripts/test.
#
#   start_test_server   sets FOTODESK_TEST_PG to a connection string for the cluster
#   stop_test_server    stops the cluster and removes its folder

FOTODESK_PG_DIR=""

pg_bin_dir() {
    local dir
    for dir in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
        if [ -x "$dir/initdb" ] && [ -x "$dir/pg_ctl" ]; then
            echo "$dir"
            return 0
        fi
    done
    return 1
}

# Runs a command as the cluster's owner: the caller itself, or "nobody" when that is root.
as_cluster_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u nobody -- "$@"
    else
        "$@"
    fi
}

start_test_server() {
    local bin
    if ! bin=$(pg_bin_dir); then
        echo "fotodesk: no PostgreSQL server found; the server tests skip" >&2
        return 1
    fi
    FOTODESK_PG_DIR=$(mktemp -d /tmp/fotodesk-pg.XXXXXX)
    chmod 0755 "$FOTODESK_PG_DIR"
    if [ "$(id -u)" -eq 0 ]; then
        chown nobody "$FOTODESK_PG_DIR"
    fi
    as_cluster_owner "$bin/initdb" -D "$FOTODESK_PG_DIR/data" -U fotodesk --auth=trust \
        --encoding=UTF8 --locale=C.UTF-8 >"$FOTODESK_PG_DIR/initdb.log" 2>&1 || {
        cat "$FOTODESK_PG_DIR/initdb.log" >&2
        return 1
    }
    # Only the socket in the private folder; throwaway data need no fsync.
    as_cluster_owner "$bin/pg_ctl" -D "$FOTODESK_PG_DIR/data" -w -s \
        -l "$FOTODESK_PG_DIR/server.log" \
        -o "-c listen_addresses='' -c unix_socket_directories='$FOTODESK_PG_DIR' \
            -c max_connections=200 ${FOTODESK_PG_OPTIONS:--c fsync=off -c synchronous_commit=off}" \
        start || {
        cat "$FOTODESK_PG_DIR/server.log" >&2
        return 1
    }
    export FOTODESK_TEST_PG="host=$FOTODESK_PG_DIR dbname=postgres user=fotodesk"
    echo "fotodesk: test server at $FOTODESK_PG_DIR"
}

stop_test_server() {
    if [ -n "$FOTODESK_PG_DIR" ] && [ -d "$FOTODESK_PG_DIR/data" ]; then
        local bin
        bin=$(pg_bin_dir) &&
            as_cluster_owner "$bin/pg_ctl" -D "$FOTODESK_PG_DIR/data" -m immediate -s stop || true
    fi
    if [ -n "$FOTODESK_PG_DIR" ]; then
        rm -rf "$FOTODESK_PG_DIR"
    fi
    FOTODESK_PG_DIR=""
}
