#!/usr/bin/env bash
# Whole-process extraction and start-up, ours beside netpbm's, with hyperfine: `showpic
# --extract` against `pcxtoppm | pnmtopng` of the same picture, for a 320x200 picture of 256
# colours, a 640x480 one of 16 and the 4096x4096 one of make_bench_picture, with both PNG
# files' sizes; then `--version` against `pcxtoppm -version`. The medians are what to quote.
#
#   bench/startup.sh [BUILD] [RUNS]
#
# RUNS (default 100) runs of each small command; the 4096x4096 picture gets a tenth of them.
set -euo pipefail
build=${1:-build}
runs=${2:-100}
for program in hyperfine pgmramp pgmtoppm ppmpat pnmquant ppmtopcx pcxtoppm pnmtopng \
  "$build/bin/picture-tool" "$build/bin/showpic" "$build/bench/make_bench_picture"; do
  command -v "$program" >/dev/null || { echo "startup: $program is missing" >&2; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
tool="$build/bin/picture-tool"
pgmramp -lr 320 200 | pgmtoppm white | pnmquant 256 2>/dev/null | ppmtopcx -8bit 2>/dev/null \
  >"$tmp/ramp.pcx"
"$tool" from-pcx "$tmp/ramp.pcx" "$tmp/ramp.exe"
ppmpat -camo -randomseed=1 640 480 2>/dev/null | pnmquant 16 2>/dev/null | ppmtopcx 2>/dev/null \
  >"$tmp/camo.pcx"
"$tool" from-pcx "$tmp/camo.pcx" "$tmp/camo.exe"
"$build/bench/make_bench_picture" 4096 4096 "$tmp/big.exe"
"$tool" to-pcx "$tmp/big.exe" "$tmp/big.pcx"

uptime
for picture in ramp:320x200x256 camo:640x480x16 big:4096x4096x256; do
  name=${picture%%:*}
  n=$runs
  [[ $name == big ]] && n=$(((runs + 9) / 10))
  hyperfine -N --warmup 3 --runs "$n" --export-json "$tmp/$name.json" \
    -n "showpic --extract ${picture#*:} (ours)" \
    "$build/bin/showpic --extract $tmp/$name-ours.png $tmp/$name.exe" \
    -n "pcxtoppm | pnmtopng ${picture#*:} (netpbm)" \
    "sh -c 'pcxtoppm $tmp/$name.pcx | pnmtopng > $tmp/$name-theirs.png'" >/dev/null
  python3 - "$tmp/$name.json" "$(stat -c %s "$tmp/$name-ours.png")" \
    "$(stat -c %s "$tmp/$name-theirs.png")" <<'PY'
import json, sys
ours, theirs = (r for r in json.load(open(sys.argv[1]))["results"])
for result, size in ((ours, sys.argv[2]), (theirs, sys.argv[3])):
    print(f"{result['command']:<46} median {result['median'] * 1000:7.2f} ms  {int(size):8d} bytes")
print(f"{'':<46} ours at {ours['median'] / theirs['median']:.2f}x netpbm's time")
PY
done
hyperfine -N --warmup 5 --runs "$runs" --export-json "$tmp/version.json" \
  -n "showpic --version (ours)" "$build/bin/showpic --version" \
  -n "pcxtoppm -version (netpbm)" "pcxtoppm -version" >/dev/null
python3 - "$tmp/version.json" <<'PY'
import json, sys
ours, theirs = (r for r in json.load(open(sys.argv[1]))["results"])
for result in (ours, theirs):
    print(f"{result['command']:<46} median {result['median'] * 1000:7.2f} ms")
print(f"{'':<46} ours at {ours['median'] / theirs['median']:.2f}x netpbm's time")
PY
