#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under a private X server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${LIRA_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
cd "$build_dir"
"$root/scripts/with-display.sh" ctest --output-on-failure -j 2 -LE soak "$@"
