#!/bin/sh
# Wall-clock time from starting fotodesk to its login dialog on screen, on a private Xvfb
# display, against the process floor of "fotodesk --version". The dialog is found by polling
# the display's window tree for its title every few milliseconds, so each figure is late by
# up to one poll (about 5 ms). Each started program is ended by its process id.
#
# Usage: bench/startup_to_login.sh FOTODESK DATA_DIR [RUNS]
set -eu
program=$1
data=$2
runs=${3:-9}
display=:$(( 70 + $$ % 20 ))
Xvfb "$display" -nolisten tcp -screen 0 1600x1000x24 >/dev/null 2>&1 &
xvfb=$!
runtime=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$runtime"' EXIT
export DISPLAY=$display XDG_RUNTIME_DIR=$runtime
until xwininfo -root >/dev/null 2>&1; do sleep 0.05; done

now() { date +%s%N; }
login=""
floor=""
i=0
while [ "$i" -lt "$runs" ]; do
    start=$(now)
    "$program" --version >/dev/null
    floor="$floor $(( ($(now) - start) / 1000000 ))"

    start=$(now)
    "$program" --data-dir "$data" >/dev/null 2>&1 &
    pid=$!
    until xwininfo -root -tree 2>/dev/null | grep -q '登录'; do sleep 0.002; done
    login="$login $(( ($(now) - start) / 1000000 ))"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    i=$(( i + 1 ))
done
median() { printf '%s\n' $1 | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
echo "to the login dialog (ms):$login  median $(median "$login")"
echo "fotodesk --version (ms): $floor  median $(median "$floor")"
