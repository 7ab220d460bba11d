#!/usr/bin/env bash
# Peak resident memory and time of `showpic --extract`, with /usr/bin/time -v, for a
# 4096x4096 picture whose lines all fit in a load module and a 16384x16384 one (the largest
# side an extract takes) whose data end early. make_bench_picture makes both. The medians of
# RUNS runs (default 5) are what to quote.
#
#   bench/extract-memory.sh [BUILD] [SHOWPIC] [RUNS]
#
# SHOWPIC (default BUILD/bin/showpic) may be another build's, to compare before and after.
set -euo pipefail
build=${1:-build}
showpic=${2:-$build/bin/showpic}
runs=${3:-5}
maker="$build/bench/make_bench_picture"
for program in /usr/bin/time "$maker" "$showpic"; do
  [[ -x $program ]] || { echo "extract-memory: $program is missing" >&2; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for side in 4096 16384; do
  picture="$tmp/p$side.exe"
  "$maker" "$side" "$side" "$picture"
  : >"$tmp/kib"
  : >"$tmp/seconds"
  for ((i = 0; i < runs; i++)); do
    # 65: the data end early; the PNG is still written.
    /usr/bin/time -v -o "$tmp/time.txt" "$showpic" --extract "$tmp/out.png" "$picture" \
      2>/dev/null || [[ $? -eq 65 ]]
    awk -F': ' '/Maximum resident set size/ { print $2 }' "$tmp/time.txt" >>"$tmp/kib"
    # Elapsed is h:mm:ss or m:ss.cc.
    awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0;
      for (j = 1; j <= n; j++) s = s * 60 + t[j]; print s }' "$tmp/time.txt" >>"$tmp/seconds"
  done
  kib=$(median <"$tmp/kib")
  printf '%5dx%-5d  peak resident %7.1f MiB  time %6.2f s  (png %d bytes; median of %d)\n' \
    "$side" "$side" "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')" "$(median <"$tmp/seconds")" \
    "$(stat -c %s "$tmp/out.png")" "$runs"
done
