#!/usr/bin/env bash
# Peak resident memory and time of `picture-tool pack` (/usr/bin/time -v, medians of RUNS runs,
# default 5) for the worst inputs a folder may hold within the kit's bounds:
#
#   settings   a settings file of 1 MiB, the cap, of arrays nested 16 deep (what costs the
#              TOML parser most per byte)
#   header     a 65-byte PNG whose header claims the largest picture a loadable file can hold
#              (16384x8800 at depth 1), plain and interlaced
#   zeros      a PNG of zeros at that size, a few KiB that decode to 144 million pixels
#   font       DejaVu Sans padded to 64 MiB, the most a folder's file may hold
#
# Each is refused or packed; what counts is what it cost. The aim: under 100 MiB and 1 s.
#
#   bench/hostile-pack.sh [BUILD] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
tool="$build/bin/picture-tool"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
for program in /usr/bin/time "$tool" python3 pnmtopng pbmmake; do
  command -v "$program" >/dev/null || { echo "hostile-pack: $program is missing" >&2; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# A PNG whose header claims WIDTH x HEIGHT in 8-bit RGB, with a few zeros of data.
claiming_png() {
  python3 - "$@" <<'PY'
import struct, sys, zlib
width, height, interlace, out = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, interlace)
open(out, "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                      chunk(b"IDAT", zlib.compress(bytes(16))) + chunk(b"IEND", b""))
PY
}

make_folder() {  # KIND NAME: a new folder of the built-in intro or picture
  local args=(new)
  [[ $1 == picture ]] && args+=(--picture)
  "$tool" "${args[@]}" "$tmp/$2" >/dev/null
}

make_folder intro settings
{
  cat "$tmp/settings/intro.toml"
  printf '[x]\na = ['
  size=$(( (1 << 20) - $(stat -c %s "$tmp/settings/intro.toml") - 16 ))
  yes '[[[[[[[[[[[[[[[0]]]]]]]]]]]]]]],' | tr -d '\n' | head -c $(( size - size % 32 )) || true
  printf '0]\n'
} >"$tmp/settings.toml"
mv "$tmp/settings.toml" "$tmp/settings/intro.toml"

for form in header interlaced zeros; do
  make_folder picture "$form"
  sed -i 's/^depth = 8/depth = 1/' "$tmp/$form/picture.toml"
done
claiming_png 16384 8800 0 "$tmp/header/picture.png"
claiming_png 16384 8800 1 "$tmp/interlaced/picture.png"
pbmmake -black 16384 8800 | pnmtopng >"$tmp/zeros/picture.png"

make_folder intro font
sed -i 's/^font = "font.png"/font = "font.ttf"/' "$tmp/font/intro.toml"
cp "$font" "$tmp/font/font.ttf"
truncate -s $(( (64 << 20) - 1 )) "$tmp/font/font.ttf"

for folder in settings header interlaced zeros font; do
  : >"$tmp/kib"
  : >"$tmp/seconds"
  for ((i = 0; i < runs; i++)); do
    code=0
    /usr/bin/time -v -o "$tmp/time.txt" "$tool" pack "$tmp/$folder" "$tmp/out.exe" \
      2>"$tmp/err.txt" || code=$?
    awk -F': ' '/Maximum resident set size/ { print $2 }' "$tmp/time.txt" >>"$tmp/kib"
    awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0;
      for (j = 1; j <= n; j++) s = s * 60 + t[j]; print s }' "$tmp/time.txt" >>"$tmp/seconds"
  done
  kib=$(median <"$tmp/kib")
  printf '%-10s  peak resident %7.1f MiB  time %5.2f s  exit %d  (%s bytes; median of %d)\n' \
    "$folder" "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')" "$(median <"$tmp/seconds")" \
    "$code" "$(du -cb "$tmp/$folder" | tail -1 | cut -f1)" "$runs"
  sed 's/^/            /' "$tmp/err.txt" | grep -v '^ *Command' | head -2 | cut -c1-150
done
