#!/usr/bin/env bash
# Runs a command as in a Wayland desktop session: a private headless weston with XWayland and a
# private D-Bus session bus. WAYLAND_DISPLAY and DISPLAY (XWayland) are set, GDK_BACKEND is not,
# as in a terminal of a GNOME or KDE Wayland session. XWayland is rootless there: the root window
# shows nothing, only the windows' own contents do.
set -euo pipefail
command -v weston >/dev/null || { echo "with-weston.sh: weston is not installed" >&2; exit 77; }
runtime=$(mktemp -d)
chmod 700 "$runtime"
socket=lira-wayland-$$
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --xwayland --socket="$socket" --idle-time=0 \
  --log="$runtime/weston.log" >/dev/null 2>&1 &
weston_pid=$!
trap 'kill $weston_pid 2>/dev/null || true; wait $weston_pid 2>/dev/null || true; rm -rf "$runtime"' EXIT
# weston names the X display it listens on (XWayland itself starts on the first connection).
number=
for _ in $(seq 300); do
  number=$(sed -n 's/.*xserver listening on display :\([0-9]*\).*/\1/p' "$runtime/weston.log" 2>/dev/null || true)
  [ -n "$number" ] && [ -S "$runtime/$socket" ] && break
  kill -0 $weston_pid 2>/dev/null || break
  sleep 0.1
done
if [ -z "$number" ]; then
  echo "with-weston.sh: weston did not start:" >&2
  cat "$runtime/weston.log" >&2
  exit 1
fi
export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket DISPLAY=":$number"
unset GDK_BACKEND
status=0
dbus-run-session -- "$@" || status=$?
exit $status
