#!/usr/bin/env bash
# CPU of the window while the built-in intro animates (scripts/window-cpu.sh, 10 s, under
# Xvfb at the default window size), RUNS times (default 5), beside a bare X client that only
# writes and shows as many rows a refresh at 70 Hz (bench/present_floor.cpp): the floor of
# any window that scales its picture itself. BEFORE may name another build to compare.
#
#   bench/window-animation.sh [BUILD] [RUNS] [BEFORE]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
before=${3:-}
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }
figure() { tr -d '\r' | sed -n 's/^cpu: \([0-9.]*\)%.*/\1/p'; }
measure() {
  local label=$1
  shift
  local values=()
  for _ in $(seq "$runs"); do values+=("$("$@" 2>/dev/null | tail -n 1 | figure)"); done
  printf '%-28s median %s%% of one core over %s runs (%s)\n' "$label" \
    "$(printf '%s\n' "${values[@]}" | median)" "$runs" "${values[*]}"
}
for b in $before $build; do
  measure "intro window ($b)" scripts/window-cpu.sh "$b/bin/intro"
done
measure "floor: 180 rows, bare X" xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/present_floor" 180
