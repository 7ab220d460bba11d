#!/usr/bin/env bash
# The desktop entries pass desktop-file-validate without a word, open a file in the program
# named by TryExec, and name only the types the MIME package defines.
#   check-desktop-entries.sh SOURCE BUILD
SOURCE=$1 BUILD=$2
. "$(dirname "$0")/common.sh"

defined_types=$(grep -o 'mime-type type="[^"]*"' "$packaging/retro-display-players.xml" | cut -d'"' -f2 | sort)
for program in intro showpic; do
  entry="$packaging/retro-display-players-$program.desktop"
  report=$(desktop-file-validate "$entry" 2>&1) || fail "$entry: desktop-file-validate failed"
  [ -z "$report" ] || fail "$entry: desktop-file-validate says: $report"
  grep -qx "Exec=$program %f" "$entry" || fail "$entry: Exec is not '$program %f'"
  grep -qx "TryExec=$program" "$entry" || fail "$entry: TryExec is not $program"
  grep -qx "Terminal=false" "$entry" || fail "$entry: not Terminal=false"
  for type in $(sed -n 's/^MimeType=//p' "$entry" | tr ';' ' '); do
    grep -qx "$type" <<<"$defined_types" || fail "$entry: $type is not a type of the MIME package"
  done
done
finish
