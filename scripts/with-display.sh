#!/usr/bin/env bash
# Runs a command with a private Xvfb display and a private D-Bus session bus,
# so tests never touch the user's desktop and never depend on one.
set -euo pipefail
fifo=$(mktemp -u)
mkfifo "$fifo"
# Xvfb picks a free display itself and writes its number once it accepts connections.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r number <"$fifo"
export DISPLAY=":$number"
status=0
dbus-run-session -- "$@" || status=$?
exit $status
