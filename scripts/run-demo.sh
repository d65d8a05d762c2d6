#!/usr/bin/env bash
# Runs the demo mail client from a build folder. With a display it opens there; without one it
# runs on a private Xvfb and saves a screenshot.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$root/build}
demo=$build_dir/bin/lira-demo
if [ -n "${DISPLAY:-}" ]; then
  exec "$demo"
fi
shot=${LIRA_DEMO_SCREENSHOT:-$build_dir/lira-demo.png}
echo "No display: running the demo on Xvfb."
"$root/scripts/with-display.sh" "$demo" --screenshot "$shot"
echo "Screenshot: $shot"
