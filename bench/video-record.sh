#!/usr/bin/env bash
# Video recordings of 60 s of the built-in intro (4,200 refreshes at 70.086 Hz, then the
# final frame's 3 s): --record FILE.mp4 / .webm / .mkv side by side with PNG frames encoded
# afterwards by the ffmpeg command line to the same codec, options, canvas and pixel format
# (the PNGs scaled by ffmpeg's nearest neighbour, converted with the recorder's BT.709
# limited-range matrix). The frames change size where the mode does (720x400 text, 320x200
# graphics): -reinit_filter 0 keeps one filter graph whose scaler follows the new size,
# where a rebuilt graph would convert the rest of the run with dithering, a far slower and
# larger encode that no user would choose. Prints the median wall time, the refreshes per
# second and the size of each, and for each pair the PSNR of the command line's video
# against ours, which shows that both encoded the same pictures. Needs hyperfine and ffmpeg.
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
pngs="rm -rf $tmp/frames && $play --record $tmp/frames >/dev/null && ffmpeg -v error -y -reinit_filter 0 -framerate 70.086 -i $tmp/frames/%06d.png"
# The recorder's 4:3 canvas and colour conversion (host/record/video_picture_writer.cpp).
canvas="scale=1600:1200:flags=neighbor:out_color_matrix=bt709:out_range=tv,format=yuv420p"
tags="-colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv"
# The native canvas: each mode at the largest whole factor that fits 720x400, centred on
# black; the scaler and the overlay evaluate per frame, since the factor changes with the mode.
whole="min(720/iw,400/ih)"
native="color=black:s=720x400:r=70.086[border];[0:v]scale=w='iw*trunc($whole)':h='ih*trunc($whole)':flags=neighbor:eval=frame[picture];[border][picture]overlay=x='(W-w)/2':y='(H-h)/2':eval=frame:shortest=1:format=gbrp"

names=(mp4 png+ffmpeg.mp4 webm png+ffmpeg.webm mkv png+ffmpeg.mkv)
commands=(
  "$play --record $tmp/run.mp4"
  "$pngs -vf $canvas $h264 $tags $tmp/cli.mp4"
  "$play --record $tmp/run.webm"
  "$pngs -vf $canvas $vp9 $tags $tmp/cli.webm"
  "$play --record $tmp/run.mkv"
  "$pngs -filter_complex \"$native\" $ffv1 $tmp/cli.mkv"
)
outputs=(run.mp4 cli.mp4 run.webm cli.webm run.mkv cli.mkv)

# The average PSNR (all planes) of the second video against the first, over the frames both
# have (ours holds the final frame 3 s longer).
psnr() {
  ffmpeg -v info -nostats -i "$1" -i "$2" -lavfi "[1:v][0:v]psnr=shortest=1" -f null - 2>&1 |
    sed -n 's/.*PSNR.* average:\([^ ]*\).*/\1/p'
}

printf '%-18s %10s %14s %12s %16s\n' recording "median s" "refreshes/s" "MB" "PSNR vs ours dB"
for i in "${!commands[@]}"; do
  hyperfine --style none --runs "$runs" --export-json "$tmp/time.json" \
    "${commands[$i]} >/dev/null" >/dev/null
  median=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["median"])' \
    "$tmp/time.json")
  size=$(stat -c %s "$tmp/${outputs[$i]}")
  agreement=""
  [ $((i % 2)) -eq 1 ] && agreement=$(psnr "$tmp/${outputs[$((i - 1))]}" "$tmp/${outputs[$i]}")
  python3 -c 'import sys; n, s, b, p = sys.argv[2:]; print(f"{sys.argv[1]:<18} {float(s):10.2f} {int(n) / float(s):14.0f} {int(b) / 1e6:12.1f} {p:>16}")' \
    "${names[$i]}" "$refreshes" "$median" "$size" "$agreement"
done
echo "real time: $refreshes refreshes in 60 s (70 a second); 20x real time is 1,400 a second"
