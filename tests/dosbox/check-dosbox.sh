#!/usr/bin/env bash
# DOSBox as the outside witness of our viewer's 8086 code: pictures the kit makes are run in
# DOSBox on the card each is made for; DOSBox's screenshot must equal showpic's screenshot of
# the same file and machine pixel for pixel, /VER and ? must print what showpic prints, and
# each run's exit code must reach the batch file's ERRORLEVEL as showpic reports it.
#   check-dosbox.sh BUILD     (exit 77 where DOSBox, Xvfb, xdotool or netpbm is missing)
# DOSBox runs under its own Xvfb with a generated configuration, its home in a temporary
# folder; every run has a time limit.
set -uo pipefail
BUILD=$1
for tool in dosbox xdotool xvfb-run pngtopnm ppmtoppm pamscale pamfile cmp; do
  command -v $tool >/dev/null || { echo "check-dosbox: $tool is missing" >&2; exit 77; }
done
# run_dosbox DIR MACHINE: DIR/c holds PIC.EXE and RUN.BAT; RUN.BAT writes DONE.TXT last, and
# shows the picture after it has written HELP.TXT. The screenshot goes to DIR/capture. Each
# run has an X display of its own, so that its keys reach its own window.
# A new X server is now and then not yet there for DOSBox; that run is made again.
run_dosbox() {
  local attempt
  for attempt in 1 2 3; do
    xvfb-run -a -s "-screen 0 1024x768x24" "$0" --drive "$@" </dev/null
    grep -q "Couldn't open X11 display" "$1/dosbox.log" || return 0
  done
}
if [ "$BUILD" = "--drive" ]; then
  dir=$2 machine=$3
  mkdir -p "$dir/home" "$dir/capture"
  cat >"$dir/dosbox.conf" <<CONF
[sdl]
fullscreen=false
output=surface
mapperfile=$dir/mapper.map
[dosbox]
machine=$machine
captures=$dir/capture
memsize=4
[render]
frameskip=0
aspect=false
scaler=none
[cpu]
core=normal
cycles=fixed 30000
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
disney=false
[sblaster]
sbtype=none
[gus]
gus=false
[midi]
mpu401=none
[autoexec]
mount c $dir/c
c:
call RUN.BAT
exit
CONF
  HOME=$dir/home SDL_AUDIODRIVER=dummy timeout 60 dosbox -conf "$dir/dosbox.conf" -noconsole \
    >"$dir/dosbox.log" 2>&1 &
  pid=$! window=""
  for i in $(seq 100); do
    window=$(xdotool search --name DOSBox 2>/dev/null | head -1)
    [ -n "$window" ] && [ -e "$dir/c/HELP.TXT" ] && break
    sleep 0.1
  done
  # The picture is drawn in well under a second at this speed, but a loaded machine may hold
  # DOSBox back: screenshots are taken until two in a row are the same (the last one counts),
  # then any key ends the viewer.
  sleep 1
  xdotool windowfocus "$window" 2>/dev/null
  taken=0
  for i in $(seq 10); do
    xdotool key --window "$window" ctrl+F5 2>/dev/null
    sleep 1
    shots=("$dir/capture"/*.png)
    [ -e "${shots[0]}" ] || continue
    [ ${#shots[@]} -gt "$taken" ] || continue
    taken=${#shots[@]}
    [ "$taken" -ge 2 ] && cmp -s "${shots[taken - 2]}" "${shots[taken - 1]}" && break
  done
  for i in $(seq 5); do
    xdotool key --window "$window" space 2>/dev/null
    for j in $(seq 20); do [ -e "$dir/c/DONE.TXT" ] && break 2; sleep 0.1; done
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  exit 0
fi

showpic=$BUILD/bin/showpic tool=$BUILD/bin/picture-tool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "check-dosbox: $*" >&2; failures=$((failures + 1)); }

# The pictures, by name DEPTH-CODING-WIDTHxHEIGHT: the kit's new picture scaled to that size
# (netpbm, no new colours), at that depth (pack quantises it) with its lines run-length
# coded (rle) or stored.
"$tool" new --picture "$work/folder" >/dev/null || { echo "check-dosbox: new failed" >&2; exit 1; }
make_picture() { # make_picture NAME: $work/NAME.EXE
  local name=$1 depth coding size folder=$work/picture-$1
  [ -e "$work/$name.EXE" ] && return 0
  IFS=- read -r depth coding size <<<"$name"
  cp -r "$work/folder" "$folder"
  pngtopnm "$work/folder/picture.png" | pamscale -width "${size%x*}" -height "${size#*x}" -nomix |
    pnmtopng >"$folder/picture.png" 2>/dev/null
  sed -i -e "s/^depth = .*/depth = $depth/" \
    -e "s/^compression = .*/compression = $([ "$coding" = rle ] && echo 2 || echo 0)/" \
    "$folder/picture.toml"
  "$tool" pack "$folder" "$work/$name.EXE" 2>/dev/null ||
    { echo "check-dosbox: pack of $name failed" >&2; exit 1; }
}

# Batch lines that run PIC.EXE with WORDS, its output to OUT, its ERRORLEVEL to LEVEL.
# DOSBox's shell opens a redirection before it tests an IF, so the levels are told apart
# by GOTO; LABEL keeps each run's labels apart.
batch_run() { # batch_run LABEL WORDS OUT LEVEL
  local label=$1 words=$2 out=$3 level=$4 redirect=""
  [ -n "$out" ] && redirect=" > $out"
  printf 'PIC.EXE %s%s\r\n' "$words" "$redirect"
  printf 'if errorlevel 3 goto %s3\r\nif errorlevel 2 goto %s2\r\nif errorlevel 1 goto %s1\r\n' \
    "$label" "$label" "$label"
  printf 'echo 0 > %s\r\ngoto %sx\r\n' "$level" "$label"
  for n in 1 2 3; do printf ':%s%s\r\necho %s > %s\r\ngoto %sx\r\n' "$label" $n $n "$level" "$label"; done
  printf ':%sx\r\n' "$label"
}

# same_pixels OURS.png DOSBOX.png: the same pixels, where DOSBox draws each line twice
# (CGA's 200 lines as 400) taken once.
same_pixels() {
  local ours=$1 theirs=$2 ow oh tw th
  pngtopnm "$ours" 2>/dev/null | ppmtoppm >"$work/ours.ppm"
  pngtopnm "$theirs" 2>/dev/null | ppmtoppm >"$work/theirs.ppm"
  read -r ow oh < <(pamfile -size "$work/ours.ppm")
  read -r tw th < <(pamfile -size "$work/theirs.ppm")
  if [ "$tw" = "$ow" ] && [ "$th" = $((2 * oh)) ]; then
    pamscale -yscale 0.5 -nomix "$work/theirs.ppm" >"$work/halved.ppm" 2>/dev/null
    mv "$work/halved.ppm" "$work/theirs.ppm"
  fi
  cmp -s "$work/ours.ppm" "$work/theirs.ppm"
}

# Each case: our machine profile, DOSBox's machine, the picture, the command words of the
# run that shows it ("-": none, the viewer detects the card), and the words of a run refused
# for the picture's depth ("-": none).
while read -r ours theirs picture words refused; do
  [ "$words" = "-" ] && words=""
  name="$ours-$picture-${words#/}"
  dir=$work/$name
  mkdir -p "$dir/c"
  make_picture "$picture"
  cp "$work/$picture.EXE" "$dir/c/PIC.EXE"
  {
    batch_run v "/VER" VER.TXT VERL.TXT
    batch_run h "?" HELP.TXT HELPL.TXT
    batch_run s "$words" "" SHOWL.TXT
    [ "$refused" != "-" ] && batch_run r "$refused" REF.TXT REFL.TXT
    printf 'echo done > DONE.TXT\r\n'
  } >"$dir/c/RUN.BAT"
  run_dosbox "$dir" "$theirs"
  [ -e "$dir/c/DONE.TXT" ] || { fail "$name: DOSBox did not finish the batch file"; continue; }

  # showpic: the same file, machine and words.
  check_text() { # check_text LABEL WORDS OUT LEVEL
    local got_level expected_level
    "$showpic" --headless --machine "$ours" "$dir/c/PIC.EXE" $2 >"$dir/ours.txt"
    expected_level=$?
    got_level=$(tr -d ' \r\n' <"$dir/c/$4")
    [ "$got_level" = "$expected_level" ] ||
      fail "$name: '$2' leaves ERRORLEVEL $got_level in DOSBox, showpic exits $expected_level"
    [ -z "$3" ] || cmp -s "$dir/ours.txt" "$dir/c/$3" ||
      fail "$name: '$2' prints otherwise in DOSBox than in showpic"
  }
  check_text v "/VER" VER.TXT VERL.TXT
  check_text h "?" HELP.TXT HELPL.TXT
  [ "$refused" != "-" ] && check_text r "$refused" REF.TXT REFL.TXT
  "$showpic" --headless --machine "$ours" --screenshot "$dir/ours.png" "$dir/c/PIC.EXE" $words \
    >/dev/null
  expected=$?
  got=$(tr -d ' \r\n' <"$dir/c/SHOWL.TXT")
  [ "$got" = "$expected" ] || fail "$name: ERRORLEVEL $got in DOSBox, showpic exits $expected"
  capture=$(ls "$dir/capture"/*.png 2>/dev/null | tail -1)
  if [ -z "$capture" ]; then
    fail "$name: DOSBox wrote no screenshot"
  elif ! same_pixels "$dir/ours.png" "$capture"; then
    fail "$name: DOSBox's screenshot differs from showpic's"
    mkdir -p "$BUILD/dosbox-failures" && cp "$dir/ours.png" "$BUILD/dosbox-failures/$name-ours.png" &&
      cp "$capture" "$BUILD/dosbox-failures/$name-dosbox.png"
  else
    echo "check-dosbox: $name: DOSBox's screen is showpic's, pixel for pixel"
  fi
done <<'CASES'
vga svga_s3 8-rle-320x200 /VGA /CGA
vga svga_s3 8-rle-400x250 -  -
vga svga_s3 8-stored-200x120 /vga -
vga svga_s3 4-rle-800x600 /VGA -
vga svga_s3 3-stored-300x100 /VGA -
ega ega 4-rle-320x200 /EGA /HER
ega ega 4-rle-800x600 - -
ega ega 2-stored-500x400 /EGA /CGA
cga cga 1-rle-320x200 /CGA -
cga cga 1-stored-700x300 /CGA -
hercules hercules 1-rle-320x200 /HER -
hercules hercules 1-rle-800x400 - -
CASES
[ $failures -eq 0 ] && echo "check-dosbox: every run agrees with showpic"
[ $failures -eq 0 ]
