#!/usr/bin/env bash
# Takes PNG pictures of lirapatch's views in both languages (for docs/upgrader/); run as root, also
# of the views of a run as root for no known user.
# Run under a display: scripts/with-display.sh tests/e2e/lirapatch/take_screenshots.sh BUILD_DIR OUT_DIR

set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
out=$(mkdir -p "${2:?output folder}" && cd "$2" && pwd)
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export LIRAPATCH_STATUS=1
# Run as root, lirapatch acts for nobody; the pictures of a run for no known user unset it.
export SUDO_UID=65534
unset PKEXEC_UID
# A window manager draws the title bar with the caption, where one is installed.
if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  sleep 1
fi

# wait_for LOG TEXT: waits up to 60 s for a status line.
wait_for() {
  for _ in $(seq 600); do grep -q "lirapatch: $2" "$1" && return 0; sleep 0.1; done
  echo "no '$2' in $1" >&2
  return 1
}

# shoot NAME LAN WAIT_TEXT SNAPSHOT_LINES [EXE [ROOT_FOR_NOBODY_KNOWN]]: starts lirapatch, waits
# for the status line, and takes a picture of its window.
shoot() {
  local name=$1 lan=$2 text=$3 lines=$4 exe=${5:-} for_nobody_known=${6:-}
  local log="$work/$name.log"
  printf 'C:\\Zelq\\\r\n%b' "$lines" >"$work/upd/snap.txt"
  ${for_nobody_known:+env -u SUDO_UID} "$build/bin/lirapatch" "-Lan:$lan" "-SnapFile:$work/upd/snap.txt" "-ToPath:$work/inst" \
    ${exe:+"-Exe:$exe"} 2>"$log" &
  local pid=$!
  wait_for "$log" "$text"
  sleep 0.5
  local win
  win=$(xdotool search --sync --pid "$pid" --onlyvisible | head -n1)
  import -frame -window "$win" "$out/$name.png"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

for lan in EN GB; do
  tag=$(echo "$lan" | tr 'A-Z' 'a-z')
  rm -rf "$work/inst" "$work/upd"
  mkdir -p "$work/inst" "$work/upd"

  # Waiting: a client that keeps running.
  cp "$build/bin/lirapatch_stub_client" "$work/inst/Morvel"
  "$work/inst/Morvel" forever &
  client=$!
  shoot "waiting-$tag" "$lan" "tick 1" "" Morvel
  kill "$client"

  # Replacing: the third of four files is large enough to hold the view at 50 %.
  for f in a b d; do echo "$f" >"$work/upd/$f"; done
  head -c 3000000000 /dev/zero >"$work/upd/c"
  shoot "replacing-$tag" "$lan" "progress 50" 'a|0|0|0\r\nb|0|0|0\r\nc|0|0|0\r\nd|0|0|0\r\n'
  mkdir -p "$work/upd"

  # Failure: a listed file is missing.
  shoot "failure-$tag" "$lan" "view 2" 'missing.dll|0|0|0\r\n'

  if [ "$(id -u)" = 0 ]; then
    # Run as root for no known user: the client is not started again, and no browser opens.
    mkdir -p "$work/upd"
    echo new >"$work/upd/a"
    shoot "upgraded-$tag" "$lan" "view 3" 'a|0|0|0\r\n' Morvel yes
    mkdir -p "$work/upd"
    shoot "failure-root-$tag" "$lan" "address shown" 'missing.dll|0|0|0\r\n' "" yes
  fi
done
ls -l "$out"
