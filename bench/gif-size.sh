#!/usr/bin/env bash
# GIF size and whole-run time of the built-in intro from two builds (say the one before a
# change and the one after), on the native canvas, and whether both files show the same
# frames for the same times: each is composed frame by frame through giflib (gif-frames).
# Usage: gif-size.sh BEFORE_BUILD [AFTER_BUILD] [INTRO OPTIONS...]
set -euo pipefail
before=${1:?usage: gif-size.sh BEFORE_BUILD [AFTER_BUILD] [INTRO OPTIONS...]}
after=${2:-build}
shift $(( $# > 1 ? 2 : 1 ))
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for side in before after; do
  build=${!side}
  start=$(date +%s.%N)
  "$build/bin/intro" --headless --native "$@" --record "$tmp/$side.gif" >/dev/null
  end=$(date +%s.%N)
  printf '%-6s %10d bytes  %6.2f s  %s\n' "$side" "$(stat -c %s "$tmp/$side.gif")" \
    "$(awk "BEGIN { print $end - $start }")" "$build"
  "$after/tests/gif-frames" "$tmp/$side.gif" >"$tmp/$side.frames"
done
awk -v a="$(stat -c %s "$tmp/after.gif")" -v b="$(stat -c %s "$tmp/before.gif")" \
  'BEGIN { printf "smaller by %.1f%%\n", 100 - 100 * a / b }'
if cmp -s "$tmp/before.frames" "$tmp/after.frames"; then
  echo "same $(wc -l <"$tmp/after.frames") frames, same delays"
else
  echo "the frames differ:"; diff "$tmp/before.frames" "$tmp/after.frames" | head
  exit 1
fi
