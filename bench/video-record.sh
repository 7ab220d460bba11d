#!/usr/bin/env bash
# Video recordings of 60 s of the built-in intro (4,200 refreshes at 70.086 Hz, then the
# final frame's 3 s): --record FILE.mp4 / .webm / .mkv side by side with PNG frames encoded
# afterwards by the ffmpeg command line to the same codec, options and canvas size (the PNGs
# scaled by ffmpeg's nearest neighbour, as a user would). Prints the median wall time, the
# refreshes per second and the file size of each. Needs hyperfine and ffmpeg.
#   bench/video-record.sh [BUILD] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-3}
intro="$(realpath "$build/bin/intro")"
refreshes=4200
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
play="$intro --headless --keys esc@$refreshes --end-screen none"

# The encoder options VideoRecorder uses (host/record/ffmpeg_video_encoder.cpp).
h264="-c:v libx264 -preset ultrafast -tune animation -crf 18 -threads 16 -pix_fmt yuv420p"
vp9="-c:v libvpx-vp9 -deadline realtime -cpu-used 8 -row-mt 1 -tile-columns 2 -lag-in-frames 0 -crf 24 -b:v 0 -threads 16 -pix_fmt yuv420p"
ffv1="-c:v ffv1 -level 3 -slices 16 -slicecrc 1 -threads 16 -pix_fmt bgr0"
pngs="rm -rf $tmp/frames && $play --record $tmp/frames >/dev/null && ffmpeg -v error -y -framerate 70.086 -i $tmp/frames/%06d.png"

names=(mp4 png+ffmpeg.mp4 webm png+ffmpeg.webm mkv png+ffmpeg.mkv)
commands=(
  "$play --record $tmp/run.mp4"
  "$pngs -vf scale=1600:1200:flags=neighbor $h264 $tmp/cli.mp4"
  "$play --record $tmp/run.webm"
  "$pngs -vf scale=1600:1200:flags=neighbor $vp9 $tmp/cli.webm"
  "$play --record $tmp/run.mkv"
  "$pngs -vf scale=720:400:flags=neighbor $ffv1 $tmp/cli.mkv"
)
outputs=(run.mp4 cli.mp4 run.webm cli.webm run.mkv cli.mkv)

printf '%-18s %10s %14s %12s\n' recording "median s" "refreshes/s" "MB"
for i in "${!commands[@]}"; do
  hyperfine --style none --runs "$runs" --export-json "$tmp/time.json" \
    "${commands[$i]} >/dev/null" >/dev/null
  median=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["median"])' \
    "$tmp/time.json")
  size=$(stat -c %s "$tmp/${outputs[$i]}")
  python3 -c 'import sys; n, s, b = sys.argv[2:]; print(f"{sys.argv[1]:<18} {float(s):10.2f} {int(n) / float(s):14.0f} {int(b) / 1e6:12.1f}")' \
    "${names[$i]}" "$refreshes" "$median" "$size"
done
echo "real time: $refreshes refreshes in 60 s (70 a second); 20x real time is 1,400 a second"
