#!/usr/bin/env bash
# Launch to first picture of a window run, in a private X server, by looking at the screen
# (bench/first_picture.cpp): the built-in intro and the built-in picture, RUNS times each
# (default 20), with the median and the spread.
#
#   bench/first-picture.sh [BUILD] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-20}
if [[ -z "${FIRST_PICTURE_INSIDE:-}" ]]; then
  command -v xvfb-run >/dev/null || { echo "first-picture: xvfb-run is needed" >&2; exit 2; }
  FIRST_PICTURE_INSIDE=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$runs"
fi
measure() {
  local label=$1
  shift
  local figures=()
  for _ in $(seq "$runs"); do
    figures+=("$("$build/bench/first_picture" "$@" 2>/dev/null)")
    sleep 0.3  # the server settles after the last window
  done
  printf '%s\n' "${figures[@]}" | sort -n | awk -v label="$label" '
    { v[NR] = $1 } END {
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "%-22s median %.1f ms (min %.1f, max %.1f, %d runs)\n", label, m, v[1], v[NR], NR
    }'
}
measure "intro (built-in)" "$build/bin/intro"
measure "showpic (built-in)" "$build/bin/showpic"
