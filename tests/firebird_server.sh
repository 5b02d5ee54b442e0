#!/usr/bin/env bash
# Starts or stops a private Firebird server for the database tests:
#   firebird_server.sh start <folder>   # server on a free loopback port, files in <folder>
#   firebird_server.sh stop <folder>
# The folder gets its own firebird.conf, security database, lock and temporary folders; the
# tests read "port" and "password" from it. Nothing outside the folder is touched.
set -euo pipefail
action="$1"
dir="$2"
server=/usr/sbin/firebird

stop() {
    if [ -f "$dir/pid" ]; then
        pid="$(cat "$dir/pid")"
        if kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null || true
            for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
            kill -9 "$pid" 2>/dev/null || true
        fi
        rm -f "$dir/pid"
    fi
}

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# A free port below the range the system hands out to client sockets, so that no client
# connection can take it between the choice and the server's bind.
free_port() {
    local low=32768
    if [ -r /proc/sys/net/ipv4/ip_local_port_range ]; then read -r low _ </proc/sys/net/ipv4/ip_local_port_range; fi
    [ "$low" -gt 12000 ] || low=12000
    for _ in $(seq 200); do
        local candidate=$((10000 + RANDOM % (low - 10000)))
        if ! listening "$candidate"; then echo "$candidate"; return 0; fi
    done
    return 1
}

# Starts the server on a free port; 0 once it accepts connections.
start_server() {
    local port="$1"
    cat >"$dir/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $dir/security3.fdb
AuthServer = Srp
UserManager = Srp
ServerMode = Super
CONF
    "$server" >>"$dir/server.log" 2>&1 </dev/null &
    echo $! >"$dir/pid"
    for _ in $(seq 600); do
        if listening "$port"; then return 0; fi
        kill -0 "$(cat "$dir/pid")" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

case "$action" in
start)
    [ -x "$server" ] || { echo "Firebird server not installed ($server): run scripts/setup.sh" >&2; exit 1; }
    stop
    rm -rf "$dir"
    mkdir -p "$dir/lock" "$dir/tmp"
    chmod 700 "$dir"
    # The engine looks for its character sets under its root folder.
    ln -s /usr/lib/x86_64-linux-gnu/firebird/3.0/intl "$dir/intl" 2>/dev/null || true
    password="$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')"
    : >"$dir/databases.conf"
    export FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock" FIREBIRD_TMP="$dir/tmp"
    # The security database, with its administrator, made by the embedded engine.
    cat >"$dir/firebird.conf" <<CONF
SecurityDatabase = $dir/security3.fdb
CONF
    isql-fb -q >"$dir/isql.log" 2>&1 <<SQL
create database '$dir/security3.fdb' user 'SYSDBA';
create user SYSDBA password '$password' using plugin Srp;
commit;
quit;
SQL
    for attempt in 1 2 3; do
        port="$(free_port)" || { echo "no free port" >&2; exit 1; }
        if start_server "$port"; then
            echo "$port" >"$dir/port"
            echo "$password" >"$dir/password"
            chmod 600 "$dir/password"
            echo "Firebird server on 127.0.0.1:$port (pid $(cat "$dir/pid"), attempt $attempt)"
            exit 0
        fi
        echo "Firebird server not listening on port $port (attempt $attempt)" >&2
        stop
    done
    echo "Firebird server did not start:" >&2
    cat "$dir/server.log" "$dir/isql.log" >&2 || true
    tail -n 20 /var/log/firebird/firebird3.0.log >&2 2>/dev/null || true
    exit 1
    ;;
stop)
    stop
    ;;
*)
    echo "usage: $0 start|stop <folder>" >&2
    exit 2
    ;;
esac
