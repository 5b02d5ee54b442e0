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

case "$action" in
start)
    [ -x "$server" ] || { echo "Firebird server not installed ($server): run scripts/setup.sh" >&2; exit 1; }
    stop
    rm -rf "$dir"
    mkdir -p "$dir/lock" "$dir/tmp"
    chmod 700 "$dir"
    password="$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')"
    port=""
    for _ in $(seq 200); do
        candidate=$((20000 + RANDOM % 40000))
        if ! listening "$candidate"; then port="$candidate"; break; fi
    done
    [ -n "$port" ] || { echo "no free port" >&2; exit 1; }
    cat >"$dir/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $dir/security3.fdb
AuthServer = Srp
UserManager = Srp
ServerMode = Super
CONF
    : >"$dir/databases.conf"
    export FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock" FIREBIRD_TMP="$dir/tmp"
    isql-fb -q >"$dir/isql.log" 2>&1 <<SQL
create database '$dir/security3.fdb' user 'SYSDBA';
create user SYSDBA password '$password' using plugin Srp;
commit;
quit;
SQL
    "$server" >"$dir/server.log" 2>&1 </dev/null &
    echo $! >"$dir/pid"
    for _ in $(seq 100); do
        if listening "$port"; then
            echo "$port" >"$dir/port"
            echo "$password" >"$dir/password"
            chmod 600 "$dir/password"
            echo "Firebird server on 127.0.0.1:$port (pid $(cat "$dir/pid"))"
            exit 0
        fi
        kill -0 "$(cat "$dir/pid")" 2>/dev/null || break
        sleep 0.1
    done
    echo "Firebird server did not start:" >&2
    cat "$dir/server.log" "$dir/isql.log" >&2 || true
    stop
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
