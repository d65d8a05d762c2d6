#!/usr/bin/env bash
# Times the html-to-text process against the text browsers that are installed (lynx -dump,
# w3m -dump) on one mail-like page: after a warm-up, the commands take turns, each runs RUNS
# times, and the script prints each command's median wall time and, per browser, the median of
# the round-by-round ratios html-to-text / browser. With GNU time it also prints html-to-text's
# peak memory against the page's size.
#   compare_text_browsers.sh [--runs N] [--size MB] [--page FILE] [HTML_TO_TEXT]
# Without --page a page of --size MB (default 13.1) is generated into a temporary folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
runs=5
size_mb=13.1
page=
tool=
while (($#)); do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --size) size_mb=$2; shift 2 ;;
    --page) page=$2; shift 2 ;;
    -h | --help) sed -n '2,8s/^# \{0,1\}//p' "$0"; exit 0 ;;
    *) tool=$1; shift ;;
  esac
done
tool=${tool:-$here/../../build/bin/html-to-text}
[ -x "$tool" ] || { echo "no html-to-text at $tool (build it, or name it)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -z "$page" ]; then
  page=$work/mail.html
  "$here/make_mail_page.sh" "$page" "$size_mb"
fi
page_bytes=$(wc -c <"$page")

names=(html-to-text)
commands=("$(printf '%q %q' "$tool" "$page")")
if command -v lynx >/dev/null; then
  names+=(lynx)
  commands+=("$(printf 'lynx -dump -force_html -nolist %q' "$page")")
else
  echo "lynx is not installed: skipped"
fi
if command -v w3m >/dev/null; then
  names+=(w3m)
  commands+=("$(printf 'w3m -dump -T text/html %q' "$page")")
else
  echo "w3m is not installed: skipped"
fi

# Wall seconds of one run, output thrown away.
time_once() {
  local start=$EPOCHREALTIME
  eval "$1" >/dev/null 2>&1
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f", b - a }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for c in "${commands[@]}"; do time_once "$c" >/dev/null; done # warm-up: page cache, libraries
for ((round = 1; round <= runs; ++round)); do
  for i in "${!commands[@]}"; do
    echo "$(time_once "${commands[$i]}")" >>"$work/times.$i"
  done
done

printf 'page: %s bytes; %d runs each, alternated\n' "$page_bytes" "$runs"
for i in "${!commands[@]}"; do
  printf '%-13s median %.3f s\n' "${names[$i]}" "$(median <"$work/times.$i")"
done
for ((i = 1; i < ${#commands[@]}; ++i)); do
  ratio=$(paste "$work/times.0" "$work/times.$i" | awk '{ print $1 / $2 }' | median)
  printf 'html-to-text / %s: median ratio %.3f\n' "${names[$i]}" "$ratio"
done
if [ -x /usr/bin/time ]; then
  kb=$(/usr/bin/time -f %M "$tool" "$page" 2>&1 >/dev/null | tail -1)
  awk -v kb="$kb" -v bytes="$page_bytes" \
    'BEGIN { printf "html-to-text peak memory: %.1f MB, %.2f x the page\n", kb / 1024, kb * 1024 / bytes }'
fi
