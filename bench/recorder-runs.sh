#!/usr/bin/env bash
# Whole-process runs of the built-in intro recording 60 emulated seconds (Esc at refresh
# 4,200) as a GIF and as a WebP: the median wall time of RUNS runs, refreshes per second
# (4,200 / median) and the file's size.
set -euo pipefail
build=${1:-build}
runs=${2:-5}
intro="$build/bin/intro"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for kind in gif webp; do
  out="$tmp/run.$kind"
  times=()
  for _ in $(seq "$runs"); do
    rm -f "$out"
    start=$(date +%s%N)
    "$intro" --headless --keys esc@4200 --end-screen none --record "$out" >/dev/null
    end=$(date +%s%N)
    times+=("$(awk -v ns=$((end - start)) 'BEGIN {printf "%.3f", ns / 1e9}')")
  done
  median=$(printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  printf '%-5s median %.3f s  %6.0f refreshes/s  %9d bytes\n' "$kind" "$median" \
    "$(awk -v m="$median" 'BEGIN {print 4200 / m}')" "$(stat -c %s "$out")"
done
