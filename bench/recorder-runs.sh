#!/usr/bin/env bash
# Whole-process runs of the built-in intro recording 60 emulated seconds (Esc at refresh
# 4,200) as a GIF and as a WebP, side by side in one hyperfine run: the median wall time of
# RUNS runs, refreshes per second (4,200 / median), the mean CPU time (user + system) and
# the file's size. BEFORE, another build, records beside ours; its files are compared with
# ours byte for byte.
#
#   bench/recorder-runs.sh [BUILD] [RUNS] [BEFORE]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
before=${3:-}
command -v hyperfine >/dev/null || { echo "recorder-runs: hyperfine is missing" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
builds=("ours:$build")
[[ -n $before ]] && builds+=("before:$before")
commands=()
for entry in "${builds[@]}"; do
  label=${entry%%:*} folder=${entry#*:}
  for kind in gif webp; do
    commands+=(-n "$kind ($label)"
      "$folder/bin/intro --headless --keys esc@4200 --end-screen none --record $tmp/$label.$kind")
  done
done
uptime
hyperfine -N --warmup 1 --runs "$runs" --export-json "$tmp/runs.json" "${commands[@]}" >/dev/null
python3 - "$tmp" <<'PY'
import json, os, sys
tmp = sys.argv[1]
for result in json.load(open(os.path.join(tmp, "runs.json")))["results"]:
    kind, label = result["command"].split(" ")
    size = os.path.getsize(os.path.join(tmp, f"{label.strip('()')}.{kind}"))
    cpu = result["user"] + result["system"]
    print(f"{result['command']:<14} median {result['median']:6.3f} s  "
          f"{4200 / result['median']:6.0f} refreshes/s  CPU {cpu:6.2f} s  {size:9d} bytes")
PY
if [[ -n $before ]]; then
  for kind in gif webp; do
    if cmp -s "$tmp/ours.$kind" "$tmp/before.$kind"; then
      echo "$kind: the same bytes as before's"
    else
      echo "$kind: differs from before's"
    fi
  done
fi
