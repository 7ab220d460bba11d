#!/usr/bin/env bash
# Whole-process extraction and start-up, ours beside netpbm's, with hyperfine: `showpic
# --extract` against `pcxtoppm | pnmtopng` of the same picture, for a 320x200 picture of 256
# colours, a 640x480 one of 16 and the 4096x4096 one of make_bench_picture, with both PNG
# files' sizes; then `showpic --version` and `intro --version` against `pcxtoppm -version`
# in one hyperfine run, with the shared objects each maps at start and its page faults. The
# medians are what to quote. BEFORE, another build, runs beside ours in every comparison.
#
#   bench/startup.sh [BUILD] [RUNS] [BEFORE]
#
# RUNS (default 100) runs of each small command; the 4096x4096 picture gets a tenth of them.
set -euo pipefail
build=${1:-build}
runs=${2:-100}
before=${3:-}
for program in hyperfine pgmramp pgmtoppm ppmpat pnmquant ppmtopcx pcxtoppm pnmtopng \
  "$build/bin/picture-tool" "$build/bin/showpic" "$build/bench/make_bench_picture"; do
  command -v "$program" >/dev/null || { echo "startup: $program is missing" >&2; exit 1; }
done
if [[ -n $before && ! -x $before/bin/showpic ]]; then
  echo "startup: $before/bin/showpic is missing" >&2
  exit 1
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
tool="$build/bin/picture-tool"
pgmramp -lr 320 200 | pgmtoppm white | pnmquant 256 2>/dev/null | ppmtopcx -8bit 2>/dev/null \
  >"$tmp/ramp.pcx"
"$tool" from-pcx "$tmp/ramp.pcx" "$tmp/ramp.exe"
ppmpat -camo -randomseed=1 640 480 2>/dev/null | pnmquant 16 2>/dev/null | ppmtopcx 2>/dev/null \
  >"$tmp/camo.pcx"
"$tool" from-pcx "$tmp/camo.pcx" "$tmp/camo.exe"
"$build/bench/make_bench_picture" 4096 4096 "$tmp/big.exe"
"$tool" to-pcx "$tmp/big.exe" "$tmp/big.pcx"

uptime
for picture in ramp:320x200x256 camo:640x480x16 big:4096x4096x256; do
  name=${picture%%:*}
  n=$runs
  [[ $name == big ]] && n=$(((runs + 9) / 10))
  commands=(-n "showpic --extract ${picture#*:} (ours)"
    "$build/bin/showpic --extract $tmp/$name-ours.png $tmp/$name.exe")
  [[ -n $before ]] && commands+=(-n "showpic --extract ${picture#*:} (before)"
    "$before/bin/showpic --extract $tmp/$name-before.png $tmp/$name.exe")
  hyperfine -N --warmup 3 --runs "$n" --export-json "$tmp/$name.json" "${commands[@]}" \
    -n "pcxtoppm | pnmtopng ${picture#*:} (netpbm)" \
    "sh -c 'pcxtoppm $tmp/$name.pcx | pnmtopng > $tmp/$name-theirs.png'" >/dev/null
  sizes=("$(stat -c %s "$tmp/$name-ours.png")")
  [[ -n $before ]] && sizes+=("$(stat -c %s "$tmp/$name-before.png")")
  python3 - "$tmp/$name.json" "${sizes[@]}" "$(stat -c %s "$tmp/$name-theirs.png")" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
theirs = results[-1]
for result, size in zip(results, sys.argv[2:]):
    ratio = "" if result is theirs else f"  {result['median'] / theirs['median']:.2f}x netpbm's time"
    print(f"{result['command']:<46} median {result['median'] * 1000:7.2f} ms  {int(size):8d} bytes{ratio}")
PY
done

# Start-up: what each program maps (shared objects, the modules it loads by itself included)
# and its page faults, then the times side by side.
programs=("showpic --version (ours)" "$build/bin/showpic --version"
  "intro --version (ours)" "$build/bin/intro --version")
[[ -n $before ]] && programs+=("showpic --version (before)" "$before/bin/showpic --version"
  "intro --version (before)" "$before/bin/intro --version")
programs+=("pcxtoppm -version (netpbm)" "pcxtoppm -version")
commands=()
for ((i = 0; i < ${#programs[@]}; i += 2)); do
  name=${programs[i]} command=${programs[i + 1]}
  commands+=(-n "$name" "$command")
  # shellcheck disable=SC2086 # the command's words
  objects=$(LD_DEBUG=files $command 2>&1 >/dev/null | grep -c 'calling init:' || true)
  # shellcheck disable=SC2086
  /usr/bin/time -f '%R' -o "$tmp/faults" $command >/dev/null 2>&1
  faults=$(<"$tmp/faults")
  printf '%-46s %2d shared objects  %4d page faults\n' "$name" "$objects" "$faults"
done
hyperfine -N --warmup 20 --runs "$runs" --export-json "$tmp/version.json" "${commands[@]}" \
  >/dev/null
python3 - "$tmp/version.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
theirs = results[-1]
for result in results:
    ratio = "" if result is theirs else f"  {result['median'] / theirs['median']:.2f}x netpbm's time"
    print(f"{result['command']:<46} median {result['median'] * 1000:7.2f} ms{ratio}")
PY
