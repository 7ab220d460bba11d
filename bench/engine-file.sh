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
# Without PICTURE.EXE and INTRO.EXE the kit's own files are used (picture-tool new
# --picture, picture-tool new, then pack): they carry our viewer and our intro player, so
# --engine file runs those on the 8086. The machine's load changes every figure: note
# `uptime` beside them.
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
uptime
python3 -c '
import json, sys
runs = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
for name, median in runs.items():
    print("median %8.1f ms  %s" % (median * 1000, name))
shot_b, shot_f = runs["showpic --screenshot, built-in"], runs["showpic --screenshot, file"]
print("showpic: file / built-in = %.2f (goal: at most 1.5)" % (shot_f / shot_b))
rate = {e: 2101 / runs["intro to refresh 2100, " + e] for e in ("built-in", "file")}
print("intro: %.0f refreshes/s built-in, %.0f file (%.1f%% of built-in, %.0fx real time;"
      " goal: 33.3%% and 100x)" % (rate["built-in"], rate["file"],
                                    100 * rate["file"] / rate["built-in"], rate["file"] / 70.086))
print("frame loop: %.0f refreshes/s" % (701 / runs["frame loop to refresh 700, file"]))
' "$tmp/runs.json"
