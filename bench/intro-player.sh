#!/usr/bin/env bash
# Our intro player in 8086 assembly (dos/intro_player.asm): the bytes it uses of the code
# area's 1,911, routine by routine from NASM's listing, and the built-in intro headless for
# 10,000 refreshes with --engine file beside --engine built-in (hyperfine's medians, as
# refreshes per second and times real time at 70.086 Hz).
#   bench/intro-player.sh [BUILD] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build} runs=${2:-10}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

nasm -f bin -i dos/ -o "$tmp/player.bin" -l "$tmp/player.lst" dos/intro_player.asm
python3 - "$tmp/player.lst" <<'PY'
import re, sys
# A global label (no dot) begins a routine; it runs to the next one. The zero padding at
# the end of the code area is not counted.
starts, used, address = [], 0, 0
for line in open(sys.argv[1]):
    m = re.match(r"\s*\d+ ([0-9A-F]{8}) ([0-9A-F]+)", line)
    if m:
        address = int(m.group(1), 16)
        if "<rep" not in line:
            used = max(used, address + len(m.group(2)) // 2)
    label = re.match(r"\s*\d+(?: [0-9A-F]{8}(?: [0-9A-F]+)?)?\s+([A-Za-z]\w*):", line)
    if label:
        starts.append((label.group(1), int(m.group(1), 16) if m else None))
# A label on a line of its own takes the address of the next line with bytes.
fixed = []
for name, at in starts:
    fixed.append([name, at])
text = open(sys.argv[1]).read().splitlines()
positions = {}
pending = []
for line in text:
    label = re.match(r"\s*\d+(?: [0-9A-F]{8}(?: [0-9A-F]+)?)?\s+([A-Za-z]\w*):", line)
    if label:
        pending.append(label.group(1))
    m = re.match(r"\s*\d+ ([0-9A-F]{8}) ([0-9A-F]+)", line)
    if m:
        for name in pending:
            positions.setdefault(name, int(m.group(1), 16))
        pending = []
names = sorted(positions, key=positions.get)
print(f"bytes used of the code area: {used} of 1911 ({1911 - used} free)")
print("routine                   offset  bytes")
for i, name in enumerate(names):
    end = positions[names[i + 1]] if i + 1 < len(names) else used
    print(f"  {name:<23} {positions[name]:04X}h  {end - positions[name]:5d}")
PY

echo
refreshes=10000
for engine in built-in file; do
  hyperfine --style none --runs "$runs" --export-json "$tmp/$engine.json" \
    "$build/bin/intro --engine $engine --headless --keys esc@$refreshes --end-screen none" \
    >/dev/null
  median=$(python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['results'][0]['median'])" "$tmp/$engine.json")
  python3 - "$engine" "$median" "$refreshes" <<'PY'
import sys
engine, median, refreshes = sys.argv[1], float(sys.argv[2]), int(sys.argv[3])
rate = refreshes / median
print(f"--engine {engine:8}: {median * 1000:8.1f} ms median for {refreshes} refreshes: "
      f"{rate:9.0f} refreshes/s, {rate / 70.086:6.1f}x real time")
PY
done
