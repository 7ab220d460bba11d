#!/usr/bin/env bash
# Plays the built-in intro in a window; where no window can be opened, records it to a GIF.
# With nobody at the keyboard (standard input not a terminal, as under xvfb-run or CI) the
# window gets Esc after 30 seconds and closes, instead of playing until someone presses it.
set -uo pipefail
build=${1:-build}
unattended=()
[ -t 0 ] || unattended=(--keys esc@2103 --no-hold)
"$build/bin/intro" "${unattended[@]}"
status=$?
if [ "$status" -eq 69 ]; then
  mkdir -p out
  echo "play-demo: no display here; recording the built-in intro instead" >&2
  "$build/bin/intro" --headless --record out/intro.gif --end-screen none >/dev/null
  status=$?
  [ "$status" -eq 0 ] && echo "play-demo: the recording is in $(pwd)/out/intro.gif" >&2
fi
exit "$status"
