#!/usr/bin/env bash
# Our viewer's 8086 code against the C++ viewer, whole process, with hyperfine: the built-in
# picture (320x200, depth 8, coded lines) as the kit writes it, shown headless to its
# screenshot by `showpic --engine built-in` and by `--engine file` (the file's own code on
# the emulated 8086; goal: at most 1.5 times as long); refreshes per second while the viewer
# waits for its key (100 emulated seconds); and DOSBox showing the same file until a key that
# a small program of ours put in the BIOS queue ends it, DOSBox's start-up included.
# The medians are what to quote.
#
#   bench/viewer-engines.sh [BUILD] [RUNS]
set -euo pipefail
build=$(realpath "${1:-build}") runs=${2:-30}
showpic=$build/bin/showpic
for program in hyperfine nasm "$showpic" "$build/bin/picture-tool"; do
  command -v "$program" >/dev/null || { echo "viewer-engines: $program is missing" >&2; exit 1; }
done
# medians JSON [REFRESHES]: each command's median, and refreshes a second when given.
medians() {
  python3 - "$@" <<'PY'
import json, sys
for result in json.load(open(sys.argv[1]))["results"]:
    line = f"median {result['median'] * 1000:8.1f} ms  {result['command']}"
    if len(sys.argv) > 2:
        line += f"  ({int(sys.argv[2]) / result['median']:,.0f} refreshes a second)"
    print(line)
PY
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$build/bin/picture-tool" new --picture "$tmp/folder" >/dev/null
"$build/bin/picture-tool" pack "$tmp/folder" "$tmp/PIC.EXE"

# Before --engine exists, the C++ viewer alone (it is what showpic runs).
engines=(built-in) choose=(--engine built-in)
if "$showpic" --help | grep -q -- '--engine'; then
  engines+=(file)
else
  echo "viewer-engines: this showpic has no --engine file; the C++ viewer alone" >&2
  choose=()
fi
shows=() waits=()
for engine in "${engines[@]}"; do
  [ ${#choose[@]} -gt 0 ] && choose=(--engine "$engine")
  shows+=(-n "$engine engine: headless to the screenshot"
          "$showpic ${choose[*]} --headless --screenshot $tmp/$engine.png $tmp/PIC.EXE /VGA")
  # 7,009 refreshes at 70.086 Hz: the viewer waits 100 s of emulated time for Enter.
  waits+=(-n "$engine engine: 7009 refreshes waiting for a key"
          "$showpic ${choose[*]} --headless --keys enter@7009 $tmp/PIC.EXE /VGA")
done
hyperfine -N --warmup 3 --runs "$runs" --export-json "$tmp/shows.json" "${shows[@]}"
hyperfine -N --warmup 1 --runs 5 --export-json "$tmp/waits.json" "${waits[@]}"
medians "$tmp/shows.json"
medians "$tmp/waits.json" 7009

if command -v dosbox >/dev/null; then
  mkdir -p "$tmp/dos/c" "$tmp/dos/home"
  printf 'cpu 8086\norg 100h\n; Enter into the BIOS key queue, for the viewer that follows\n'`
        `'mov ah, 05h\nmov cx, 1C0Dh\nint 16h\nmov ax, 4C00h\nint 21h\n' >"$tmp/key.asm"
  nasm -f bin -o "$tmp/dos/c/KEY.COM" "$tmp/key.asm"
  cp "$tmp/PIC.EXE" "$tmp/dos/c/"
  printf 'KEY.COM\r\nPIC.EXE /VGA\r\n' >"$tmp/dos/c/RUN.BAT"
  cat >"$tmp/dos/dosbox.conf" <<CONF
[dosbox]
machine=svga_s3
memsize=4
[cpu]
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
[sblaster]
sbtype=none
[gus]
gus=false
[midi]
mpu401=none
[autoexec]
mount c $tmp/dos/c
c:
call RUN.BAT
exit
CONF
  HOME=$tmp/dos/home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    hyperfine -N --warmup 1 --runs 10 --export-json "$tmp/dosbox.json" \
    -n "DOSBox 0.74, cycles=max, start to exit" \
    "timeout 30 dosbox -conf $tmp/dos/dosbox.conf -noconsole"
  medians "$tmp/dosbox.json"
else
  echo "viewer-engines: dosbox is not installed; its figure is left out" >&2
fi
