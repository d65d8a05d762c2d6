#!/usr/bin/env bash
# Builds lirabox and the preview soak, then runs the soak under a private X server:
# 10,000 messages to one real preview, with its block and memory checks. Extra arguments go to
# the soak program (--messages N, --seed S, --max-growth PERCENT).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${LIRA_BUILD_DIR:-$root/build}
# shellcheck disable=SC2086 # LIRA_CMAKE_ARGS holds several options
cmake -S "$root" -B "$build_dir" ${LIRA_CMAKE_ARGS:-}
cmake --build "$build_dir" -j "$(nproc)" --target preview_soak
exec "$root/scripts/with-display.sh" "$build_dir/bin/preview_soak" "$@"
