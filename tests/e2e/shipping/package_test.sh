#!/usr/bin/env bash
# Makes the Debian packages with cpack, installs them with dpkg, shows a mail with the installed
# lirabox through the client library, runs the installed demo, and removes the packages again.
# Needs root, and skips (77) rather than replace packages that were installed before.
#   package_test.sh BUILD_DIR SHOW_MAIL_CLIENT   (a display is needed)
set -euo pipefail
build_dir=$1 show_mail_client=$2
skip() {
  echo "skipped: $*"
  exit 77
}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
[ "$(id -u)" -eq 0 ] || skip "dpkg -i needs root"
command -v dpkg-shlibdeps >/dev/null || skip "dpkg-shlibdeps (dpkg-dev) is not installed"
for package in lira lira-dev liblira-preview0; do
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    skip "$package is installed on this machine already"
  fi
done

work=$(mktemp -d)
installed=
cleanup() {
  [ -z "$installed" ] || dpkg -r lira-dev liblira-preview0 lira >"$work/remove.log" 2>&1 || cat "$work/remove.log"
  rm -rf "$work"
}
trap cleanup EXIT

(cd "$build_dir" && cpack -G DEB -B "$work/packages") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
programs=$(ls "$work"/packages/lira_*.deb)
dev=$(ls "$work"/packages/lira-dev_*.deb)
preview=$(ls "$work"/packages/liblira-preview0_*.deb)
for deb in "$programs" "$dev" "$preview"; do
  echo "$(basename "$deb"): Depends: $(dpkg-deb -f "$deb" Depends)"
done
# dpkg-shlibdeps computed the programs' libraries.
dpkg-deb -f "$programs" Depends | grep -q 'libwebkit2gtk-4.1-0' || fail "Depends lacks WebKitGTK"
dpkg-deb -f "$programs" Depends | grep -q 'libgtk-3-0' || fail "Depends lacks GTK"
# and dpkg named the packages of the pkg-config modules the client library needs.
dpkg-deb -f "$dev" Depends | grep -q 'libgtk-3-dev' || fail "the -dev Depends lacks GTK's"

installed=yes
# Listed first: grep -q would end the listing early, which pipefail counts as a failure.
preview_files=$(dpkg-deb -c "$preview")
dev_files=$(dpkg-deb -c "$dev")
grep -q 'liblira-preview\.so\.0 -> ' <<<"$preview_files" || fail "liblira-preview0 lacks the library"
grep -q 'Lira-1\.0\.typelib$' <<<"$preview_files" || fail "liblira-preview0 lacks the typelib"
grep -q 'include/lira/preview\.h$' <<<"$dev_files" || fail "lira-dev lacks lira/preview.h"
dpkg -i "$programs" "$preview" "$dev" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "dpkg -i failed"; }

lirabox=$(pkg-config --variable=lirabox lira-client)
[ "$(realpath "$lirabox")" = /usr/libexec/lira/lirabox ] || fail "pkg-config names $lirabox"
(cd / && "$show_mail_client" "$lirabox") || fail "the installed lirabox did not show a mail"
/usr/libexec/lira/lira-demo --screenshot "$work/demo.png" >"$work/out" 2>"$work/err" ||
  fail "the installed demo failed: $(cat "$work/err")"
grep -q "Saved a screenshot" "$work/out" || fail "the installed demo saved no picture"
printf '<p>&larr; back</p>' >"$work/mail.html"
[ "$(cd / && html-to-text "$work/mail.html")" = "← back" ] || fail "html-to-text without its table"

# Python finds the widget through the installed typelib, with no paths set.
/usr/bin/python3 -c 'import gi; gi.require_version("Lira", "1.0"); from gi.repository import Lira; Lira.Preview()' ||
  fail "Python cannot load the installed Lira typelib"
dpkg -r lira-dev liblira-preview0 lira >"$work/remove.log" 2>&1 || { cat "$work/remove.log"; fail "dpkg -r failed"; }
installed=
[ ! -e /usr/libexec/lira ] || fail "removing the packages left /usr/libexec/lira"
echo "packages made, installed, used and removed"
