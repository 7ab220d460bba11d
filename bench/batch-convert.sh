#!/usr/bin/env bash
# Batch conversion: COUNT files made by make_batch_files (mixed intros and pictures of every
# depth) converted to PNG in one `picture-tool convert` run, beside the loop a user would
# otherwise write, one `showpic --extract` a file through `xargs -P$(nproc)`. Prints hyperfine's
# medians, files per second and the ratio; the loop only converts the pictures (showpic
# refuses the intros), which only flatters it.
#
#   bench/batch-convert.sh [BUILD] [COUNT] [RUNS]
#
# COUNT defaults to 10000, RUNS (of the convert run; the loop gets 3) to 5. The files go to a
# temporary folder (about 65 KiB each) that is removed at the end; TMPDIR picks where.
set -euo pipefail
build=$(realpath "${1:-build}")
count=${2:-10000}
runs=${3:-5}
for program in hyperfine "$build/bench/make_batch_files" "$build/bin/picture-tool" "$build/bin/showpic"; do
  command -v "$program" >/dev/null || { echo "batch-convert: $program is missing" >&2; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$build/bench/make_batch_files" "$count" "$tmp/in"
ls -d "$tmp"/in/* >"$tmp/list"
cores=$(nproc)

hyperfine --export-json "$tmp/convert.json" --runs "$runs" --warmup 1 \
  --prepare "rm -rf $tmp/out" \
  "$build/bin/picture-tool convert --out $tmp/out --files-from $tmp/list"
# The loop: exit codes of the refused intros are expected, so failures are ignored.
hyperfine --export-json "$tmp/loop.json" --runs 3 --ignore-failure \
  --prepare "rm -rf $tmp/loop && mkdir $tmp/loop" \
  "xargs -P$cores -n1 sh -c '$build/bin/showpic --extract \"$tmp/loop/\$(basename \"\$0\" .exe).png\" \"\$0\" 2>/dev/null' <$tmp/list"

median() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["median"])' "$1"; }
convert=$(median "$tmp/convert.json")
loop=$(median "$tmp/loop.json")
awk -v n="$count" -v c="$convert" -v l="$loop" -v cores="$cores" 'BEGIN {
  printf "convert: %d files in %.2f s (median): %.0f files/s, 100,000 files in %.0f s\n", n, c, n / c, 100000 * c / n
  printf "xargs -P%d showpic --extract: %.2f s (median): %.0f files/s\n", cores, l, n / l
  printf "convert is %.1fx as fast\n", l / c }'
