#!/usr/bin/env bash
# Runs a command on a private Xvfb: in_xvfb.sh [-s "SCREEN"] [-t SECONDS] COMMAND...
# The server picks a free display itself and says which once it accepts clients
# (-displayfd), so no two servers can take one display and no readiness signal can
# be missed (xvfb-run waits for a signal that, on a loaded machine, can come before
# it listens, and then waits for ever). The command gets a session bus address that
# refuses at once: with none set, SDL's input-method setup has libdbus fork the
# game to start a bus daemon for this display, and a fork of a process with
# threads, under the address sanitizer, can stop in the child before it runs the
# daemon, leaving the game waiting on its pipe for ever (seen in CI).
# A command still running after SECONDS has every thread's stack printed (when gdb
# is there) and is ended: a hang shows where.
set -u
screen="1280x1024x24" limit=100
while getopts s:t: opt; do
    case $opt in
        s) screen=$OPTARG ;;
        t) limit=$OPTARG ;;
        *) echo "usage: $0 [-s WxHxD] [-t SECONDS] COMMAND..." >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
(($#)) || { echo "usage: $0 [-s WxHxD] [-t SECONDS] COMMAND..." >&2; exit 2; }

dir=$(mktemp -d)
server=
trap '[[ -n $server ]] && kill "$server" 2>/dev/null; rm -rf "$dir"' EXIT
# -noreset: a window opened right after another closed the last one must not meet
# the server in the middle of its reset.
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "$screen" 3>"$dir/display" >"$dir/server.log" 2>&1 &
server=$!
display=
for _ in $(seq 400); do
    read -r display <"$dir/display" 2>/dev/null
    [[ -n $display ]] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
done
if [[ -z $display ]]; then
    echo "in_xvfb: the X server did not start: $(cat "$dir/server.log")" >&2
    exit 1
fi

# The command and everything it started, deepest last.
family() {
    local p
    echo "$1"
    for p in $(ps -o pid= --ppid "$1"); do family "$p"; done
}

DISPLAY=":$display" DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/no-session-bus" "$@" &
command=$!
# Short sleeps: a watchdog left sleeping would hold the test's output open.
(
    for ((i = 0; i < limit * 10; i++)); do
        kill -0 "$command" 2>/dev/null || exit 0
        sleep 0.1
    done
    echo "in_xvfb: still running after $limit s" >&2
    pids=$(family "$command")
    if command -v gdb >/dev/null; then
        for p in $pids; do
            echo "--- $(tr '\0' ' ' </proc/"$p"/cmdline 2>/dev/null)" >&2
            gdb -q -batch -p "$p" -ex "thread apply all bt" 2>&1 | grep -E '^(Thread|#)' >&2
        done
    fi
    kill -KILL $pids 2>/dev/null
) &
watchdog=$!
wait "$command"
status=$?
kill "$watchdog" 2>/dev/null
wait "$watchdog" 2>/dev/null
exit "$status"
