#!/usr/bin/env bash
# 60 s of the built-in intro (4,200 refreshes) at each --video-quality level, as MP4 and
# WebM on the default 1600x1200 canvas: median wall time (hyperfine), size, and the PSNR
# (RGB, every channel) against the lossless PNG frames of the same run on the same canvas.
# Beside each, the PNG frames encoded by the ffmpeg command line at the level's settings
# (host/record/ffmpeg_video_encoder.cpp), the recorder's canvas and colour conversion.
# Timings compare only within one run of this script (the machine's load varies); sizes
# and PSNR do not depend on it. Needs hyperfine and ffmpeg.
#   bench/video-quality.sh [BUILD] [RUNS] [LEVELS...]
set -euo pipefail
build=${1:-build}
runs=${2:-1}
shift $(($# < 2 ? $# : 2))
levels=("${@:-small standard high}")
read -r -a levels <<<"${levels[*]}"
intro="$(realpath "$build/bin/intro")"
refreshes=4200
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
play="$intro --headless --keys esc@$refreshes --end-screen none"
$play --record "$tmp/frames/" >/dev/null

# The settings of each level, as the recorder sets them.
declare -A h264=(
  [small]="-preset veryfast -tune animation -crf 28 -x264-params keyint=700:ref=4:bframes=5:aq-mode=3"
  [standard]="-preset veryfast -tune animation -crf 25 -x264-params keyint=700:ref=4:bframes=5:aq-mode=3"
  [high]="-preset ultrafast -tune animation -crf 18"
)
declare -A vp9=(
  [small]="-deadline realtime -cpu-used 7 -lag-in-frames 0 -crf 40"
  [standard]="-deadline realtime -cpu-used 7 -lag-in-frames 0 -crf 36"
  [high]="-deadline realtime -cpu-used 8 -lag-in-frames 0 -crf 24"
)
canvas="scale=1600:1200:flags=neighbor:out_color_matrix=bt709:out_range=tv,format=yuv420p"
tags="-colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv"
cli="ffmpeg -v error -y -reinit_filter 0 -framerate 70.086 -i $tmp/frames/%06d.png -vf $canvas -threads 16 $tags"

# The average PSNR (R, G and B) of a video against the PNG frames on its canvas, over the
# frames both have (a recording holds its final frame 3 s longer).
psnr() {
  ffmpeg -v info -nostats -i "$1" -reinit_filter 0 -framerate 70.086 -i "$tmp/frames/%06d.png" \
    -lavfi "[0:v]scale=in_color_matrix=bt709:in_range=tv,format=gbrp[video];[1:v]scale=1600:1200:flags=neighbor,format=gbrp[png];[video][png]psnr=shortest=1" \
    -f null - 2>&1 | sed -n 's/.*PSNR.* average:\([^ ]*\).*/\1/p'
}

row() {  # NAME COMMAND OUTPUT
  hyperfine --style none --runs "$runs" --export-json "$tmp/time.json" "$2 >/dev/null" >/dev/null
  local median
  median=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["median"])' \
    "$tmp/time.json")
  printf '%-22s %10.1f %8.1f %10s\n' "$1" "$median" "$(stat -c %s "$3" | awk '{print $1 / 1e6}')" \
    "$(psnr "$3")"
}

printf '%-22s %10s %8s %10s\n' recording "median s" MB "PSNR dB"
for level in "${levels[@]}"; do
  row "$level.mp4" "$play --video-quality $level --record $tmp/run.mp4" "$tmp/run.mp4"
  row "$level png+ffmpeg.mp4" "$cli -c:v libx264 ${h264[$level]} -pix_fmt yuv420p $tmp/cli.mp4" "$tmp/cli.mp4"
  row "$level.webm" "$play --video-quality $level --record $tmp/run.webm" "$tmp/run.webm"
  row "$level png+ffmpeg.webm" "$cli -c:v libvpx-vp9 -row-mt 1 -tile-columns 2 -b:v 0 ${vp9[$level]} -pix_fmt yuv420p $tmp/cli.webm" "$tmp/cli.webm"
done
echo "real time: $refreshes refreshes in 60 s"
