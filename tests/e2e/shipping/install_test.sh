#!/usr/bin/env bash
# Installs a build as a packager would (DESTDIR) and under a fresh prefix, then uses the
# installed files as a user and an integrator would: html-to-text from another folder, a client
# built with pkg-config and one built with find_package, showing a mail in the installed lirabox,
# and the installed demo.
#   install_test.sh BUILD_DIR LIBDIR HELPERDIR   (a display is needed)
set -euo pipefail
build_dir=$1 libdir=$2 helperdir=$3
source_dir=$(cd "$(dirname "$0")/../../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# DESTDIR: everything lands below the staging folder, nothing outside it.
DESTDIR=$work/stage cmake --install "$build_dir" --prefix /opt/lira >"$work/log"
for file in "$helperdir/lirabox" "$helperdir/lirapatch" "$helperdir/lira-demo" \
  "$helperdir/cef3/liblira-web-extension.so" bin/html-to-text \
  share/lira/Language/HtmlCode.txt share/lira/demo-mails/1-welcome.html \
  share/man/man1/lirapatch.1 share/man/man1/html-to-text.1 \
  include/lira/client/preview_client.h "$libdir/liblira_client.a" \
  "$libdir/pkgconfig/lira-client.pc" "$libdir/cmake/LiraClient/LiraClientConfig.cmake" \
  "$libdir/liblira-preview.so.0" "$libdir/liblira-preview.so" "$libdir/pkgconfig/lira-preview.pc" \
  "$libdir/girepository-1.0/Lira-1.0.typelib" share/gir-1.0/Lira-1.0.gir include/lira/preview.h \
  include/lira/preview-widget.h; do
  [ -e "$work/stage/opt/lira/$file" ] || fail "the DESTDIR install lacks $file"
done
[ "$(ls "$work/stage")" = opt ] || fail "the DESTDIR install wrote outside its prefix"

prefix=$work/prefix
cmake --install "$build_dir" --prefix "$prefix" >"$work/log"

# html-to-text finds the installed code table from any working folder.
printf '<p>&larr; back</p>' >"$work/mail.html"
text=$(cd / && "$prefix/bin/html-to-text" "$work/mail.html" 2>"$work/err")
[ "$text" = "← back" ] || fail "html-to-text printed \"$text\""
[ ! -s "$work/err" ] || fail "html-to-text complained: $(cat "$work/err")"
"$prefix/bin/html-to-text" --version | grep -q '^html-to-text [0-9]' || fail "no --version"

# Without the table it converts all the same (a reference only the table knows becomes "?")
# and says where it looked.
mv "$prefix/share/lira/Language/HtmlCode.txt" "$work/"
text=$(cd / && "$prefix/bin/html-to-text" "$work/mail.html" 2>"$work/err") ||
  fail "html-to-text failed without its code table"
[ "$text" = "? back" ] || fail "html-to-text without a table printed \"$text\""
grep -q "$prefix/share/lira/Language/HtmlCode.txt" "$work/err" ||
  fail "the missing table's message does not say where it looked: $(cat "$work/err")"
mv "$work/HtmlCode.txt" "$prefix/share/lira/Language/"

# An integrator's build with pkg-config; the client shows a mail in the installed lirabox.
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
lirabox=$(pkg-config --variable=lirabox lira-client)
[ "$(realpath "$lirabox")" = "$prefix/$helperdir/lirabox" ] || fail "pkg-config names $lirabox"
# shellcheck disable=SC2046
c++ -std=c++20 -o "$work/client-pc" "$source_dir/tests/e2e/shipping/show_mail_client.cpp" \
  $(pkg-config --cflags --libs lira-client) || fail "cannot build a client with pkg-config"
"$work/client-pc" "$lirabox" || fail "the installed lirabox did not show a mail"

# The same client through find_package.
cmake -S "$source_dir/tests/e2e/shipping/client_project" -B "$work/client-cmake" \
  -DCMAKE_PREFIX_PATH="$prefix" >"$work/log" || { cat "$work/log"; fail "find_package failed"; }
cmake --build "$work/client-cmake" >"$work/log" || { cat "$work/log"; fail "cannot build with find_package"; }
[ "$(realpath "$(cat "$work/client-cmake/lirabox-path.txt")")" = "$prefix/$helperdir/lirabox" ] ||
  fail "find_package names $(cat "$work/client-cmake/lirabox-path.txt")"

# The shared library: its soname, nothing but the API exported, and a C host built with
# pkg-config from the example on the hosting page.
library=$prefix/$libdir/liblira-preview.so.0
readelf -d "$library" | grep -q 'SONAME.*\[liblira-preview\.so\.0\]' || fail "no soname liblira-preview.so.0"
exported=$(nm -D --defined-only "$library" | awk '$2 == "T" && $3 !~ /^lira_preview_/')
[ -z "$exported" ] || fail "the library exports more than its API: $exported"
sed -n '/<!-- example: show_mail.c -->/,/^```$/p' "$source_dir/docs/hosting.md" | sed '1,2d;$d' \
  >"$work/show_mail.c"
# shellcheck disable=SC2046
cc -o "$work/show_mail" "$work/show_mail.c" $(pkg-config --cflags --libs lira-preview x11) ||
  fail "cannot build the C API example with pkg-config"
# Python reaches the widget through the installed typelib.
GI_TYPELIB_PATH=$prefix/$libdir/girepository-1.0 LD_LIBRARY_PATH=$prefix/$libdir /usr/bin/python3 -c \
  'import gi; gi.require_version("Lira", "1.0"); from gi.repository import Lira; Lira.Preview()' ||
  fail "Python cannot make a Lira.Preview from the installed typelib"

# The installed demo finds lirabox and its sample mails.
"$prefix/$helperdir/lira-demo" --screenshot "$work/demo.png" >"$work/out" 2>"$work/err" ||
  fail "the installed demo failed: $(cat "$work/err")"
grep -q "Saved a screenshot" "$work/out" || fail "the installed demo saved no picture"
grep -q "no sample mails" "$work/err" && fail "the installed demo found no sample mails"
echo "install under $prefix and DESTDIR: fine"
