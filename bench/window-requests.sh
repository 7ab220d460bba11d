#!/usr/bin/env bash
# What a window asks of the X server before its first picture: the requests it sends and the
# replies it waits for (each a round trip) up to its first image put, counted from xtrace's
# record of the conversation, and the shared objects it has mapped then; for the built-in
# intro and picture (and BEFORE's), a bare SDL window and a bare X client (first-picture.sh).
#
#   bench/window-requests.sh [BUILD] [BEFORE]
set -euo pipefail
build=${1:-build}
before=${2:-}
if [[ -z "${WINDOW_REQUESTS_INSIDE:-}" ]]; then
  for tool in xvfb-run xtrace; do
    command -v "$tool" >/dev/null || { echo "window-requests: $tool is needed" >&2; exit 2; }
  done
  WINDOW_REQUESTS_INSIDE=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$before"
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
runs=0
count() {  # count LABEL COMMAND...
  local label=$1
  shift
  local trace=$scratch/trace-$((runs += 1))  # xtrace appends to a file that exists
  timeout 1.5 xtrace -c -o "$trace" -- "$@" </dev/null >/dev/null 2>&1 &
  local runner=$!
  sleep 1
  # The program under xtrace: the newest process of that command line.
  local pid
  pid=$(pgrep -n -f "^$1\$" || true)
  local objects=0
  [[ -n "$pid" ]] && objects=$(awk '$6 ~ /\.so/ {print $6}' "/proc/$pid/maps" | sort -u | wc -l)
  wait "$runner" || true
  awk -v label="$label" -v objects="$objects" '
    /PutImage/ { done = 1 }
    !done && /^[0-9]+:<:[0-9a-f]+:/ { requests++ }
    !done && /^[0-9]+:>:[0-9a-f]+:[0-9]+: Reply/ { replies++ }
    END { printf "%-28s %4d requests, %4d round trips before the first picture, %3d shared objects\n",
      label, requests, replies, objects }' "$trace"
}
for b in $before $build; do
  suffix=${before:+ ($b)}
  count "intro (built-in)$suffix" "$b/bin/intro"
  count "showpic (built-in)$suffix" "$b/bin/showpic"
done
count "bare SDL window" "$build/bench/bare_sdl_window"
count "bare X client" "$build/bench/bare_x_window"
