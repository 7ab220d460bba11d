#!/usr/bin/env bash
# Decodes one showpic picture with ours and with netpbm, and times both. picture-tool writes
# the picture as a PCX file, which netpbm's pcxtoppm decodes; ours is `showpic --extract`
# (timed only when this build's showpic offers it) and picture-tool to-pcx itself. The two
# decodings are compared pixel for pixel when both exist.
#
#   bench/compare-decoders.sh [BUILD] [FILE.EXE] [RUNS]
#
# Without FILE a 640x400, 256-colour picture is made with netpbm (ppmpat, pnmquant,
# ppmtopcx) and picture-tool from-pcx. RUNS (default 20) runs of each are timed.
set -euo pipefail
build=${1:-build}
file=${2:-}
label=$file
runs=${3:-20}
tool="$build/bin/picture-tool"
showpic="$build/bin/showpic"
for program in "$tool" pcxtoppm; do
  command -v "$program" >/dev/null || { echo "compare-decoders: $program is missing" >&2; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if [[ -z $file ]]; then
  ppmpat -camo -randomseed=1 640 400 2>/dev/null | pnmquant 256 2>/dev/null |
    ppmtopcx -8bit 2>/dev/null >"$tmp/made.pcx"
  "$tool" from-pcx "$tmp/made.pcx" "$tmp/picture.exe"
  file="$tmp/picture.exe"
  label="a 640x400 picture made with netpbm"
fi
# Exit 65 with a PCX written: the picture data end early, the rest reads as zeros.
"$tool" to-pcx "$file" "$tmp/picture.pcx" || [[ $? -eq 65 && -s $tmp/picture.pcx ]]

has_extract=false
if [[ -x $showpic ]] && "$showpic" --help 2>/dev/null | grep -q -- '--extract'; then
  has_extract=true
else
  echo "note: $showpic has no --extract yet; timing netpbm and picture-tool only"
fi

# Seconds for $runs runs of the command in "$@".
time_runs() {
  local start end
  start=$(date +%s%N)
  for ((i = 0; i < runs; i++)); do "$@" >/dev/null 2>&1 || true; done
  end=$(date +%s%N)
  awk -v ns=$((end - start)) -v n="$runs" 'BEGIN { printf "%8.2f ms a run", ns / n / 1e6 }'
}

q() { printf '%q' "$1"; }
printf '%-34s %s\n' "pcxtoppm (netpbm)" \
  "$(time_runs bash -c "pcxtoppm $(q "$tmp/picture.pcx") > $(q "$tmp/netpbm.ppm")")"
printf '%-34s %s\n' "picture-tool to-pcx (ours)" \
  "$(time_runs "$tool" to-pcx "$file" "$tmp/again.pcx")"
if $has_extract; then
  printf '%-34s %s\n' "showpic --extract (ours, to PNG)" \
    "$(time_runs "$showpic" --extract "$tmp/ours.png" "$file")"
  if command -v pngtopnm >/dev/null && [[ -s $tmp/ours.png ]]; then
    # ppmtoppm: a grey palette makes pngtopnm write a PGM.
    if pngtopnm "$tmp/ours.png" 2>/dev/null | ppmtoppm 2>/dev/null | cmp -s - "$tmp/netpbm.ppm"; then
      echo "same pixels: showpic --extract and pcxtoppm agree"
    else
      echo "DIFFERENT pixels: showpic --extract and pcxtoppm disagree" >&2
      exit 1
    fi
  fi
fi
echo "picture: $label; $runs runs each"
