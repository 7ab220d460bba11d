#!/usr/bin/env bash
# The file(1) fragment names each kind with what it is, and leaves every other DOS program
# (also one with an intro's MZ header size, and an intro or picture cut short) to the system's
# magic.
#   check-magic.sh SOURCE BUILD
SOURCE=$1 BUILD=$2
. "$(dirname "$0")/common.sh"
command -v file >/dev/null || { echo "check-magic: file is missing" >&2; exit 77; }

fragment="$packaging/retro-display-players.magic"
intro="DOS VGA intro executable (intro), 320x200, 256 colours"
while read -r name want; do
  got=$(file -b -m "$fragment:/usr/share/misc/magic" "$samples/$name")
  [ "$got" = "$want" ] || fail "$name: '$got', not '$want'"
done <<EOF_CASES
intro-demo.exe $intro
intro-standard.exe $intro
relocated-intro.exe $intro
picture-demo-8.exe DOS self-displaying picture (showpic), 320x200, depth 8
picture-demo-4.exe DOS self-displaying picture (showpic), 640x480, depth 4
picture-demo-1.exe DOS self-displaying picture (showpic), 720x480, depth 1
picture-long-header.exe DOS self-displaying picture (showpic), 100x37, depth 2
picture-odd-header.exe DOS self-displaying picture (showpic), 64x40, depth 8
intro-5-relocations.exe $intro
EOF_CASES
for name in plain-hello.exe plain-intro-header.exe plain-large.exe short-picture.exe short-intro.exe; do
  got=$(file -b -m "$fragment:/usr/share/misc/magic" "$samples/$name")
  want=$(file -b "$samples/$name")
  [ "$got" = "$want" ] || fail "$name: '$got', not the system's '$want'"
  # The fragment alone says nothing of it.
  [ "$(file -b -m "$fragment" "$samples/$name")" = data ] || fail "$name: the fragment claims it"
done
finish
