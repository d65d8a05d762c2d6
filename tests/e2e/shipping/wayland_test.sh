#!/usr/bin/env bash
# Runs under scripts/with-weston.sh, as in a terminal of a Wayland desktop session
# (WAYLAND_DISPLAY and DISPLAY set, GDK_BACKEND not): the programs select X11 themselves and run
# on XWayland; a client left on GDK's Wayland backend gets a clear error; without an X display
# the programs say so and end, never crash.
#   wayland_test.sh PROGRAM_DIR SHOW_MAIL_CLIENT
set -euo pipefail
program_dir=$1 show_mail_client=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
[ -n "${WAYLAND_DISPLAY:-}" ] && [ -n "${DISPLAY:-}" ] || fail "run me under with-weston.sh"

# lirabox shows a mail inside an X11 client window; the client checks its window's contents.
"$show_mail_client" "$program_dir/lirabox" || fail "lirabox showed no mail under XWayland"

# The demo runs to its end (its picture comes from the root window, black under rootless XWayland).
"$program_dir/lira-demo" --screenshot "$work/demo.png" >"$work/out" 2>"$work/err" ||
  fail "the demo failed: $(cat "$work/err")"
grep -q "Saved a screenshot" "$work/out" || fail "the demo did not run to its picture"

# A client on GDK's Wayland backend is refused with a clear error, not a crash.
status=0
GDK_BACKEND=wayland "$show_mail_client" --any-backend "$program_dir/lirabox" 2>"$work/err" ||
  status=$?
[ $status -eq 1 ] || fail "a client on Wayland ended with $status: $(cat "$work/err")"
grep -q "needs GDK's X11 backend" "$work/err" || fail "no clear error on Wayland: $(cat "$work/err")"

# Without any X display: a message and an end, never a crash.
expect_no_display() {
  local expected=$1
  shift
  status=0
  env -u DISPLAY "$@" >"$work/out" 2>"$work/err" || status=$?
  [ $status -eq "$expected" ] || fail "$1 without X ended with $status: $(cat "$work/err")"
  grep -q "display" "$work/err" || fail "$1 without X said nothing: $(cat "$work/err")"
}
expect_no_display 1 "$program_dir/lirabox" ParentWindow:1 IPCHandle:1
expect_no_display 1 "$program_dir/lira-demo"
# The upgrader ends with 0 in every case; it needs no X11 and would run on Wayland, so only with
# no display at all.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$program_dir/lirapatch" -Lan:EN -SnapFile:"$work/none.txt" \
  -ToPath:"$work" >"$work/out" 2>"$work/err" || status=$?
[ $status -eq 0 ] || fail "lirapatch without a display ended with $status"
grep -q "cannot open a display" "$work/err" || fail "lirapatch said nothing: $(cat "$work/err")"
echo "Wayland session: fine"
