#!/usr/bin/env bash
# The thumbnailer run as a file manager runs it: its Exec line with %s, %i and %o filled in,
# from a folder with a space in its name; the PNG read back by pngtopnm has the size the
# picture shows at, fitted into %s x %s, and a picture small enough keeps its pixels exactly.
#   check-thumbnailer.sh SOURCE BUILD
SOURCE=$1 BUILD=$2
. "$(dirname "$0")/common.sh"
for tool in pngtopnm ppmtoppm; do
  command -v "$tool" >/dev/null || { echo "check-thumbnailer: $tool is missing" >&2; exit 77; }
done

entry="$packaging/retro-display-players.thumbnailer"
head -1 "$entry" | grep -qx '\[Thumbnailer Entry\]' || fail "$entry: no [Thumbnailer Entry]"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
try_exec=$(sed -n 's/^TryExec=//p' "$entry")
[ -x "$BUILD/bin/$try_exec" ] || fail "TryExec $try_exec is not a built program"
grep -q '^MimeType=application/x-vga-intro;application/x-showpic-picture;$' "$entry" ||
  fail "$entry: MimeType does not name both types"

folder="$tmp/a folder"
mkdir -p "$folder"
thumbnail() { # SIZE INPUT OUTPUT: the Exec line, each field one word, as the desktop runs it
  local words=() word
  read -ra words <<<"$exec_line"
  local command=()
  for word in "${words[@]}"; do
    case $word in
      %s) command+=("$1") ;;
      %i) command+=("$2") ;;
      %o) command+=("$3") ;;
      *) command+=("$word") ;;
    esac
  done
  PATH="$BUILD/bin:$PATH" "${command[@]}"
}
size_of() { pngtopnm "$1" | head -c 20 | tr '\n' ' ' | awk '{ print $2 "x" $3 }'; }

while read -r name size want; do
  cp "$samples/$name" "$folder/$name"
  out="$folder/thumb $name.png"
  thumbnail "$size" "$folder/$name" "$out" || fail "$name: the thumbnailer failed"
  got=$(size_of "$out")
  [ "$got" = "$want" ] || fail "$name at $size: $got, not $want"
done <<EOF_CASES
intro-demo.exe 256 256x192
intro-demo.exe 128 128x96
picture-demo-8.exe 512 320x240
picture-demo-1.exe 256 256x171
picture-long-header.exe 256 100x37
EOF_CASES

# At its own size (square pixels, smaller than %s) the thumbnail is the picture.
"$BUILD/bin/showpic" --extract "$tmp/extract.png" "$samples/picture-long-header.exe"
as_ppm() { pngtopnm "$1" | ppmtoppm; }  # a grey picture decodes as PGM
cmp <(as_ppm "$folder/thumb picture-long-header.exe.png") <(as_ppm "$tmp/extract.png") >/dev/null ||
  fail "the thumbnail of a picture that fits is not its pixels"

# A file that is no picture leaves no thumbnail, with one line and 65.
err=$(thumbnail 128 "$samples/plain-hello.exe" "$tmp/none.png" 2>&1)
status=$?
[ "$status" -eq 65 ] || fail "plain-hello: exit $status, not 65"
[ ! -e "$tmp/none.png" ] || fail "plain-hello: a thumbnail was left"
[ "$(wc -l <<<"$err")" -eq 1 ] || fail "plain-hello: not one line: $err"
finish
