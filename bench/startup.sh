#!/usr/bin/env bash
# Whole-process start-up, ours beside netpbm's, with hyperfine: `showpic --extract` of a
# 320x200 picture against `pcxtoppm | pnmtopng` of the same picture, and `--version` against
# `pcxtoppm -version`. The medians are what to quote.
#
#   bench/startup.sh [BUILD]
set -euo pipefail
build=${1:-build}
for program in hyperfine pgmramp ppmtopcx pcxtoppm pnmtopng "$build/bin/picture-tool"; do
  command -v "$program" >/dev/null || { echo "startup: $program is missing" >&2; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
pgmramp -lr 320 200 | pgmtoppm white | pnmquant 256 2>/dev/null | ppmtopcx -8bit 2>/dev/null \
  >"$tmp/ramp.pcx"
"$build/bin/picture-tool" from-pcx "$tmp/ramp.pcx" "$tmp/ramp.exe"
hyperfine -N --warmup 5 --runs 100 \
  -n "showpic --extract (ours)" "$build/bin/showpic --extract $tmp/ours.png $tmp/ramp.exe" \
  -n "pcxtoppm | pnmtopng (netpbm)" "sh -c 'pcxtoppm $tmp/ramp.pcx | pnmtopng > $tmp/theirs.png'"
hyperfine -N --warmup 5 --runs 100 \
  -n "showpic --version (ours)" "$build/bin/showpic --version" \
  -n "pcxtoppm -version (netpbm)" "pcxtoppm -version"
