#!/usr/bin/env bash
# Builds the fuzzers with clang and runs each for a while: scripts/fuzz.sh [seconds] [names...]
# (default 60 s each, every fuzzer in fuzz/corpus). LIRA_FUZZ_BUILD_DIR picks the build folder,
# LIRA_FUZZ_JOBS how many fuzzers run at once (default 1). New inputs go to <build>/fuzz-corpus,
# findings to <build>/fuzz-artifacts, logs to <build>/fuzz-logs. Exits 1 when any fuzzer failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LIRA_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-60}
shift || true
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for dir in "$root"/fuzz/corpus/*/; do names+=("$(basename "$dir")"); done
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DLIRA_BUILD_FUZZ=ON -DLIRA_BUILD_TESTS=OFF \
  -DLIRA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${names[@]/#/fuzz_}"

mkdir -p "$build/fuzz-logs"
run_one() {
  local name=$1 work="$build/fuzz-corpus/$1" found="$build/fuzz-artifacts/$1/"
  mkdir -p "$work" "$found"
  if "$build/bin/fuzz_$name" "$work" "$root/fuzz/corpus/$name" -max_total_time="$seconds" \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$found" \
      >"$build/fuzz-logs/$name.log" 2>&1; then
    echo "$name: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$build/fuzz-logs/$name.log" | tail -1)"
  else
    echo "$name: FAILED, see $build/fuzz-logs/$name.log and $found"
    return 1
  fi
}
export -f run_one
export build root seconds
printf '%s\n' "${names[@]}" | xargs -P "${LIRA_FUZZ_JOBS:-1}" -I{} bash -c 'run_one {}'
