#!/usr/bin/env bash
# The gallery: COUNT files made by make_batch_files (one in twenty an intro, the rest pictures
# of every depth) made into a site by `picture-tool gallery`, first into an empty site, then
# again after one file changed (the incremental run; goal: under 1 s for 1,000 files), beside
# `picture-tool convert` of the same folder. Prints hyperfine's medians, the site's size per
# file (and as a server sends it, gzip-compressed file by file) and the single-file player's.
#
#   bench/gallery.sh [BUILD] [COUNT] [RUNS] [WEB_BUILD]
#
# COUNT defaults to 1000, RUNS to 5; WEB_BUILD (default build-web) holds the web player
# (./setup.sh web). The files go to a temporary folder that is removed at the end.
set -euo pipefail
build=$(realpath "${1:-build}")
count=${2:-1000}
runs=${3:-5}
web=$(realpath "${4:-build-web}")
for program in hyperfine "$build/bench/make_batch_files" "$build/bin/picture-tool"; do
  command -v "$program" >/dev/null || { echo "gallery: $program is missing" >&2; exit 1; }
done
[ -f "$web/player/player-element.js" ] || { echo "gallery: no web player in $web (./setup.sh web)" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$build/bench/make_batch_files" "$count" "$tmp/in"
ls -d "$tmp"/in/* >"$tmp/list"
tool="$build/bin/picture-tool"
gallery="$tool gallery $tmp/in --out $tmp/site --player $web/player"

hyperfine --export-json "$tmp/first.json" --runs "$runs" --warmup 1 \
  --prepare "rm -rf $tmp/site" "$gallery"
# One file changed between runs: its bytes alternate between two versions.
first=$(head -1 "$tmp/list")
cp "$first" "$tmp/version-a"
cp "$first" "$tmp/version-b" && printf 'x' >>"$tmp/version-b"
$gallery >/dev/null 2>&1
hyperfine --export-json "$tmp/second.json" --runs "$runs" \
  --prepare "if cmp -s $first $tmp/version-a; then cp $tmp/version-b $first; else cp $tmp/version-a $first; fi" \
  "$gallery"
hyperfine --export-json "$tmp/convert.json" --runs "$runs" --warmup 1 \
  --prepare "rm -rf $tmp/out" "$tool convert --out $tmp/out --files-from $tmp/list"

median() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["median"])' "$1"; }
site_bytes=$(du -sb --exclude=player "$tmp/site" | cut -f1)
site_gzip=$(find "$tmp/site" -path "$tmp/site/player" -prune -o -type f -print0 |
  xargs -0 -n1 sh -c 'gzip -9c "$0" | wc -c' | awk '{ s += $1 } END { print s }')
player_bytes=$(du -sb "$tmp/site/player" | cut -f1)
single=$(wc -c <"$web/player.html")
single_gzip=$(gzip -9c "$web/player.html" | wc -c)
awk -v n="$count" -v f="$(median "$tmp/first.json")" -v s="$(median "$tmp/second.json")" \
  -v c="$(median "$tmp/convert.json")" -v b="$site_bytes" -v g="$site_gzip" -v p="$player_bytes" \
  -v o="$single" -v og="$single_gzip" 'BEGIN {
  printf "gallery, first run: %d files in %.2f s (median): %.0f files/s\n", n, f, n / f
  printf "gallery, one file changed: %.3f s (median)\n", s
  printf "convert of the same files: %.2f s (median)\n", c
  printf "site: %.1f KB a file (%.1f KB gzip-compressed), and the player once: %.0f KB\n", b / n / 1000, g / n / 1000, p / 1000
  printf "single-file player: %.0f KB, %.0f KB gzip-compressed\n", o / 1000, og / 1000 }'
