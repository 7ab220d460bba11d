#!/usr/bin/env bash
# Launch to first picture of a window run, in a private X server, by looking at the screen
# (bench/first_picture.cpp), and the peak resident memory 1.5 s after it: the built-in
# intro and the built-in picture, RUNS times each (default 20), with the median and the
# spread; beside them, in the same server and the same turn, a bare X client (bare_x_window,
# an image put through shared memory), a bare SDL window (bare_sdl_window: SDL's start, a
# window of the same size, a grey fill) and DOSBox (when installed). BEFORE may name another
# build, measured in the same turn, for before and after.
#
#   bench/first-picture.sh [BUILD] [RUNS] [BEFORE]
set -euo pipefail
build=${1:-build}
runs=${2:-20}
before=${3:-}
if [[ -z "${FIRST_PICTURE_INSIDE:-}" ]]; then
  command -v xvfb-run >/dev/null || { echo "first-picture: xvfb-run is needed" >&2; exit 2; }
  FIRST_PICTURE_INSIDE=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$runs" "$before"
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# DOSBox with its own settings file, so that none of the user's counts.
dosbox_conf=$scratch/dosbox.conf
printf '[sdl]\noutput=surface\n[dosbox]\nmachine=svga_s3\n' >"$dosbox_conf"

labels=() commands=()
add() { labels+=("$1"); shift; commands+=("$*"); }
for b in $before $build; do
  suffix=${before:+ ($b)}
  add "intro (built-in)$suffix" "$b/bin/intro"
  add "showpic (built-in)$suffix" "$b/bin/showpic"
done
add "bare X client" "$build/bench/bare_x_window"
add "bare SDL window" "$build/bench/bare_sdl_window"
command -v dosbox >/dev/null && add "DOSBox" dosbox -conf "$dosbox_conf" -noconsole

# Each run goes round every program once, so that the machine's load falls on all alike.
for _ in $(seq "$runs"); do
  for i in "${!commands[@]}"; do
    # shellcheck disable=SC2086  # the command's words
    "$build/bench/first_picture" ${commands[$i]} 2>/dev/null >>"$scratch/$i" || true
    sleep 0.3  # the server settles after the last window
  done
done
median() { sort -n | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for i in "${!commands[@]}"; do
  file=$scratch/$i
  if [[ ! -s "$file" ]]; then
    printf '%-32s no picture\n' "${labels[$i]}"
    continue
  fi
  printf '%-32s median %.1f ms (min %.1f, max %.1f, %d runs), peak memory %.1f MiB\n' "${labels[$i]}" \
    "$(cut -d' ' -f1 "$file" | median)" "$(cut -d' ' -f1 "$file" | sort -n | head -1)" \
    "$(cut -d' ' -f1 "$file" | sort -n | tail -1)" "$(wc -l <"$file")" \
    "$(cut -d' ' -f2 "$file" | median | awk '{ print $1 / 1024 }')"
done
