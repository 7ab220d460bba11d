#!/usr/bin/env bash
# --engine file beside --engine built-in, whole process (hyperfine medians):
#   engine-file.sh [BUILD] [RUNS] [PICTURE.EXE] [INTRO.EXE]
# - showpic --headless --screenshot of PICTURE.EXE (a 320x200 picture) with each engine: the
#   8086 should take at most 1.5 times as long;
# - intro --headless, Esc at refresh 2,100 (30 s), of INTRO.EXE with each engine:
#   refreshes per second = 2,101 / seconds (goal for the 8086: a third of the built-in's and
#   100 times real time, 7,009 a second);
# - our frame loop (bench/programs/frame_loop.asm, a retrace wait, 8,000 pixels and the
#   whole DAC every refresh) on the 8086, 700 refreshes.
# Without PICTURE.EXE and INTRO.EXE the kit's files are used; until they carry our players
# their own code only prints that it holds none, so only the frame loop says anything
# about the 8086 then (-i: the stub exits 1). With the players: picture-tool new --picture
# DIR, then pack DIR.
set -euo pipefail
build=${1:-build}
runs=${2:-10}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
picture=${3:-}
intro=${4:-}
if [ -z "$picture" ]; then
  "$build/bin/picture-tool" new --picture "$tmp/picture" >/dev/null
  "$build/bin/picture-tool" pack "$tmp/picture" "$tmp/PICTURE.EXE" >/dev/null
  picture=$tmp/PICTURE.EXE
fi
if [ -z "$intro" ]; then
  "$build/bin/picture-tool" new "$tmp/intro" >/dev/null
  "$build/bin/picture-tool" pack "$tmp/intro" "$tmp/INTRO.EXE" >/dev/null
  intro=$tmp/INTRO.EXE
fi
"$build/bench/make_cpu_bench_program" "$tmp/FRAMES.EXE"
showpic="$build/bin/showpic --headless --screenshot $tmp/shot.png"
intro_run="$build/bin/intro --headless --end-screen none --keys esc@2100"
hyperfine --warmup 1 --runs "$runs" -N -i --export-json "$tmp/runs.json" \
  -n "showpic --screenshot, built-in" "$showpic --engine built-in $picture" \
  -n "showpic --screenshot, file" "$showpic --engine file $picture" \
  -n "intro to refresh 2100, built-in" "$intro_run --engine built-in $intro" \
  -n "intro to refresh 2100, file" "$intro_run --engine file $intro" \
  -n "frame loop to refresh 700, file" \
  "$build/bin/intro --headless --end-screen none --keys esc@700 --engine file $tmp/FRAMES.EXE"
echo "intro runs: 2,101 refreshes; the frame loop: 701 (refreshes per second = count / seconds)"
python3 -c '
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print("median %8.1f ms  %s" % (r["median"] * 1000, r["command"]))
' "$tmp/runs.json"
