#!/usr/bin/env bash
# Whole-process timings of the built-in intro: headless, recording PNG frames, recording a
# GIF. Each run plays 2,000 refreshes. Uses hyperfine when it is installed, else
# /usr/bin/time.
set -euo pipefail
build=${1:-build}
intro="$build/bin/intro"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
runs=(
  "$intro --headless --keys esc@1999 --end-screen none"
  "$intro --headless --keys esc@1999 --end-screen none --record $tmp/frames"
  "$intro --headless --keys esc@1999 --end-screen none --record $tmp/run.gif"
)
if command -v hyperfine >/dev/null; then
  hyperfine --warmup 1 --prepare "rm -rf $tmp/frames $tmp/run.gif" "${runs[@]/%/ >/dev/null}"
else
  for run in "${runs[@]}"; do
    rm -rf "$tmp/frames" "$tmp/run.gif"
    /usr/bin/time -f "%e s  %U user  %M KiB  $run" bash -c "$run >/dev/null"
  done
fi
echo "each run: 2,000 refreshes; refreshes per second = 2000 / seconds"
