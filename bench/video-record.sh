#!/usr/bin/env bash
# Video recordings of 60 s of the built-in intro (4,200 refreshes at 70.086 Hz, then the
# final frame's 3 s): --record FILE.mp4 and FILE.webm at each --video-quality level, and the
# lossless FILE.mkv, each side by side with the PNG frames of the same run encoded afterwards
# by the ffmpeg command line to the same codec, settings, canvas and pixel format.
#
# For each: the median wall time (hyperfine), the CPU time (user + system, of the last run),
# refreshes per second, the size, the PSNR (R, G and B) against the lossless frames on the
# same canvas, and for each command-line video its PSNR against ours, which shows that both
# encoded the same pictures. The command line's time includes recording the PNG frames.
#
# The canvas: 1600x1200, where mode 13h's pixels are 5 x 6 canvas pixels, placed on the
# 2x2 colour blocks of 4:2:0 (nearest neighbour at 800x600, each pixel doubled), as the
# recorder places them; the command line scales the same way (ffmpeg's nearest neighbour
# matches ours). The PSNR skips the first 30 refreshes (the text screen, which the recorder
# scales by nearest neighbour at 1600x1200, and whose grey prompt 4:2:0 keeps anyway).
# The frames change size where the mode does (720x400 text, 320x200 graphics):
# -reinit_filter 0 keeps one filter graph whose scaler follows the new size, where a rebuilt
# graph would convert the rest of the run with dithering, a far slower and larger encode
# that no user would choose.
#
# CORES=0,1 runs every encode on those cores only (taskset), the honest check of "faster than
# real time on two cores"; the default is the whole machine. Timings compare only within one
# run of this script (the machine's load varies); sizes and PSNR do not depend on it. Needs
# hyperfine and ffmpeg.
#   [CORES=0,1] bench/video-record.sh [BUILD] [RUNS] [LEVELS...]
set -euo pipefail
build=${1:-build}
runs=${2:-3}
shift $(($# < 2 ? $# : 2))
levels=("$@")
[ ${#levels[@]} -gt 0 ] || levels=(small standard high)
intro="$(realpath "$build/bin/intro")"
refreshes=4200
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
pin=""
[ -n "${CORES:-}" ] && pin="taskset -c $CORES"
play="$pin $intro --headless --keys esc@$refreshes --end-screen none"
$intro --headless --keys esc@$refreshes --end-screen none --record "$tmp/frames/" >/dev/null

# The settings of each level, as host/record/ffmpeg_video_encoder.cpp sets them.
declare -A h264=(
  [small]="-preset veryfast -tune animation -crf 31 -x264-params keyint=1400:ref=8:bframes=5:aq-mode=3"
  [standard]="-preset veryfast -tune animation -crf 27 -x264-params keyint=1400:ref=8:bframes=5:aq-mode=3"
  [high]="-preset ultrafast -tune animation -crf 18"
)
declare -A vp9=(
  [small]="-cpu-used 7 -aq-mode 0 -crf 63"
  [standard]="-cpu-used 7 -aq-mode 0 -crf 59"
  [high]="-cpu-used 8 -aq-mode 3 -crf 24"
)
vp9_common="-deadline realtime -row-mt 1 -tile-columns 2 -lag-in-frames 0 -b:v 0"
ffv1="-c:v ffv1 -level 3 -slices 16 -slicecrc 1 -threads 16 -pix_fmt bgr0"
# The command line's side includes recording the PNG frames, as a user would.
pngs="rm -rf $tmp/again && $play --record $tmp/again/ >/dev/null && $pin ffmpeg -v error -y -reinit_filter 0 -framerate 70.086 -i $tmp/again/%06d.png"
# The recorder's 4:3 canvas on the colour blocks and its colour conversion
# (host/record/recording_canvas.cpp, video_picture_writer.cpp). Each scaler's output format
# is given: left open, ffmpeg would pass the half-size picture on in 4:2:0.
blocks="scale=800:600:flags=neighbor,format=rgb24,scale=1600:1200:flags=neighbor"
canvas="$blocks:out_color_matrix=bt709:out_range=tv,format=yuv420p"
tags="-colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv -threads 16"
# The native canvas: each mode at the largest whole factor that fits 720x400, centred on
# black; the scaler and the overlay evaluate per frame, since the factor changes with the mode.
whole="min(720/iw,400/ih)"
native="color=black:s=720x400:r=70.086[border];[0:v]scale=w='iw*trunc($whole)':h='ih*trunc($whole)':flags=neighbor:eval=frame[picture];[border][picture]overlay=x='(W-w)/2':y='(H-h)/2':eval=frame:shortest=1:format=gbrp"

# Frames are matched by their number, not their time stamps (Matroska's millisecond stamps
# would pair some with their neighbours); the recording's final 3 s are left out.
numbered="settb=1/70086,setpts=N*1000,trim=start_frame=30:end_frame=$refreshes"
# The PSNR (R, G and B) of video $1 against the lossless frames on canvas graph $2.
psnr_lossless() {
  ffmpeg -v info -nostats -i "$1" -reinit_filter 0 -framerate 70.086 -i "$tmp/frames/%06d.png" \
    -lavfi "[0:v]$numbered,scale=in_color_matrix=bt709:in_range=tv,format=gbrp[video];[1:v]$numbered,$2,format=gbrp[png];[video][png]psnr" \
    -f null - 2>&1 | sed -n 's/.*PSNR.* average:\([^ ]*\).*/\1/p'
}
# The PSNR (all planes) of video $2 against video $1.
psnr_videos() {
  ffmpeg -v info -nostats -i "$1" -i "$2" \
    -lavfi "[0:v]$numbered[a];[1:v]$numbered[b];[b][a]psnr" -f null - 2>&1 |
    sed -n 's/.*PSNR.* average:\([^ ]*\).*/\1/p'
}

printf '%-24s %9s %8s %12s %8s %9s %10s\n' recording "median s" "CPU s" "refreshes/s" MB "PSNR dB" "vs ours dB"
row() {  # NAME COMMAND OUTPUT CANVAS [OURS]; no CANVAS: lossless, no PSNR against the frames
  printf '%s\n' "$2 >/dev/null" >"$tmp/command.sh"
  hyperfine --style none --runs "$runs" --export-json "$tmp/time.json" \
    "/usr/bin/time -f '%U %S' -o $tmp/cpu.txt bash $tmp/command.sh" >/dev/null
  local median cpu agreement=""
  median=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["median"])' \
    "$tmp/time.json")
  cpu=$(awk '{print $1 + $2}' "$tmp/cpu.txt")
  [ -n "${5:-}" ] && agreement=$(psnr_videos "$5" "$3")
  local quality=lossless
  [ -n "$4" ] && quality=$(psnr_lossless "$3" "$4")
  python3 -c 'import sys; n, s, c, b, p, a = sys.argv[2:]; print(f"{sys.argv[1]:<24} {float(s):9.1f} {float(c):8.1f} {int(n) / float(s):12.0f} {int(b) / 1e6:8.1f} {p:>9} {a:>10}")' \
    "$1" "$refreshes" "$median" "$cpu" "$(stat -c %s "$3")" "$quality" "$agreement"
}

for level in "${levels[@]}"; do
  row "$level.mp4" "$play --video-quality $level --record $tmp/run.mp4" "$tmp/run.mp4" "$blocks"
  row "$level png+ffmpeg.mp4" "$pngs -vf $canvas -c:v libx264 ${h264[$level]} -pix_fmt yuv420p $tags $tmp/cli.mp4" \
    "$tmp/cli.mp4" "$blocks" "$tmp/run.mp4"
  row "$level.webm" "$play --video-quality $level --record $tmp/run.webm" "$tmp/run.webm" "$blocks"
  row "$level png+ffmpeg.webm" "$pngs -vf $canvas -c:v libvpx-vp9 $vp9_common ${vp9[$level]} -pix_fmt yuv420p $tags $tmp/cli.webm" \
    "$tmp/cli.webm" "$blocks" "$tmp/run.webm"
done
row "mkv" "$play --record $tmp/run.mkv" "$tmp/run.mkv" ""
row "png+ffmpeg.mkv" "$pngs -filter_complex \"$native\" $ffv1 $tmp/cli.mkv" "$tmp/cli.mkv" "" "$tmp/run.mkv"
echo "real time: $refreshes refreshes in 60 s (70 a second)"
