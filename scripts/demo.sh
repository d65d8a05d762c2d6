#!/usr/bin/env bash
# Installs what is missing, builds, and runs the demo. Without a display it runs on a private
# Xvfb and saves a screenshot instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${LIRA_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
exec "$root/scripts/run-demo.sh" "$build_dir"
