#!/usr/bin/env bash
# How much colour MP4 and WebM keep of the built-in intro's pixel art: the first 600
# refreshes recorded at 1600x1200 (--video-quality high, the least loss from the codec
# itself, so what remains is mostly the chroma sampling), against the lossless PNG frames of
# the same run on the same canvas. For the text screen (refreshes 0-24, 720x400: the
# prompt) and for mode 13h (refreshes 30-599, the sunset and the scroller), PSNR of Y and of
# Cb and Cr (BT.709 limited range, as the videos are coded), with the decoded colour
# upsampled two ways: repeated over its 2x2 block (swscale's neighbor: the samples as coded) and bilinear (as
# most players show it).
#
# Each BUILD given is measured in 4:2:0 (its default) and, where it has --chroma, in 4:4:4.
# A BUILD whose recorder places pixels by nearest neighbour (one from before the colour-block
# grid) is compared with the frames scaled by nearest neighbour; a later one with the frames
# on the grid (ffmpeg's nearest neighbour at 800x600, each pixel doubled), as it records them.
# Needs ffmpeg.
#   bench/video-chroma.sh BUILD... (e.g. bench/video-chroma.sh /tmp/before build)
set -euo pipefail
[ $# -gt 0 ] || set -- build
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
refreshes=600

nearest="scale=1600:1200:flags=neighbor,format=rgb24"
blocks="scale=800:600:flags=neighbor,format=rgb24,scale=1600:1200:flags=neighbor,format=rgb24"
to_yuv="scale=out_color_matrix=bt709:out_range=tv,format=yuv444p"
numbered="settb=1/70086,setpts=N*1000"

# PSNR "y u v" of video $1 against frames $2 on canvas $3, over refreshes $4 to $5
# (exclusive), the video's colour upsampled by swscale flags $6.
psnr() {
  ffmpeg -v info -nostats -i "$1" -reinit_filter 0 -framerate 70.086 -i "$2/%06d.png" \
    -lavfi "[0:v]$numbered,trim=start_frame=$4:end_frame=$5,scale=flags=$6,format=yuv444p[video];[1:v]$numbered,trim=start_frame=$4:end_frame=$5,$3,$to_yuv[png];[video][png]psnr" \
    -f null - 2>&1 | sed -n 's/.*PSNR y:\([^ ]*\) u:\([^ ]*\) v:\([^ ]*\).*/\1 \2 \3/p'
}

printf '%-34s %-9s %-8s %7s %7s %7s\n' recording frames upsample "Y dB" "Cb dB" "Cr dB"
for build in "$@"; do
  intro="$(realpath "$build/bin/intro")"
  run="$intro --headless --max-frames $refreshes --video-quality high"
  rm -rf "$tmp/frames"
  $intro --headless --max-frames $refreshes --record "$tmp/frames/" 2>/dev/null || true
  grid=$nearest
  chromas=(half)
  if "$intro" --help | grep -q -- --chroma; then
    grid=$blocks
    chromas=(half full)
  fi
  for chroma in "${chromas[@]}"; do
    for extension in mp4 webm; do
      option=""
      [ "${#chromas[@]}" -gt 1 ] && option="--chroma $chroma"
      $run $option --record "$tmp/run.$extension" 2>/dev/null || true
      canvas=$grid
      [ "$chroma" = full ] && canvas=$nearest
      for upsample in neighbor bilinear; do
        [ "$chroma" = full ] && [ "$upsample" = bilinear ] && continue
        read -r y u v <<<"$(psnr "$tmp/run.$extension" "$tmp/frames" "$nearest" 0 25 "$upsample")"
        printf '%-34s %-9s %-8s %7.2f %7.2f %7.2f\n' "$build $chroma.$extension" text "$upsample" "$y" "$u" "$v"
        read -r y u v <<<"$(psnr "$tmp/run.$extension" "$tmp/frames" "$canvas" 30 $refreshes "$upsample")"
        printf '%-34s %-9s %-8s %7.2f %7.2f %7.2f\n' "$build $chroma.$extension" "mode 13h" "$upsample" "$y" "$u" "$v"
      done
    done
  done
done
