#!/usr/bin/env bash
# Plays the built-in intro in a window; where no window can be opened, records it to a GIF.
set -uo pipefail
build=${1:-build}
"$build/bin/intro"
status=$?
if [ "$status" -eq 69 ]; then
  mkdir -p out
  echo "play-demo: no display here; recording the built-in intro instead" >&2
  "$build/bin/intro" --headless --record out/intro.gif --end-screen none >/dev/null
  status=$?
  [ "$status" -eq 0 ] && echo "play-demo: the recording is in $(pwd)/out/intro.gif" >&2
fi
exit "$status"
