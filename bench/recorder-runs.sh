#!/usr/bin/env bash
# Whole-process runs of the built-in intro recording 60 emulated seconds (Esc at refresh
# 4,200) as a GIF and as a WebP, side by side: RUNS rounds, each running every recording
# once in turn, so that a load that comes and goes on a shared machine falls on all of
# them alike. Per recording: the median wall time, refreshes per second (4,200 / median),
# the median CPU time (user + system) and the file's size. BEFORE, another build, records
# beside ours; its files are compared with ours byte for byte.
#
#   bench/recorder-runs.sh [BUILD] [RUNS] [BEFORE]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
before=${3:-}
[[ -x /usr/bin/time ]] || { echo "recorder-runs: /usr/bin/time is missing" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
builds=("ours:$build")
[[ -n $before ]] && builds+=("before:$before")
uptime
for _ in $(seq "$runs"); do
  for entry in "${builds[@]}"; do
    label=${entry%%:*} folder=${entry#*:}
    for kind in gif webp; do
      rm -f "$tmp/$label.$kind"
      /usr/bin/time -a -o "$tmp/times" -f "$kind ($label) %e %U %S" \
        "$folder/bin/intro" --headless --keys esc@4200 --end-screen none \
        --record "$tmp/$label.$kind" >/dev/null
    done
  done
done
uptime
python3 - "$tmp" <<'PY'
import os, statistics, sys
tmp = sys.argv[1]
runs = {}
for line in open(os.path.join(tmp, "times")):
    kind, label, wall, user, system = line.split()
    runs.setdefault(f"{kind} {label}", []).append((float(wall), float(user) + float(system)))
for name, times in runs.items():
    kind, label = name.split(" ")
    wall = statistics.median(t[0] for t in times)
    cpu = statistics.median(t[1] for t in times)
    size = os.path.getsize(os.path.join(tmp, f"{label.strip('()')}.{kind}"))
    print(f"{name:<14} median {wall:6.3f} s  {4200 / wall:6.0f} refreshes/s  "
          f"CPU {cpu:6.2f} s  {size:9d} bytes")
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
