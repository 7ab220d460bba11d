#!/usr/bin/env bash
# The MIME package is well-formed, builds into a database, and GIO (the desktop's own sniffer)
# names each sample file by its content, whatever the file is called; other DOS programs stay
# application/x-ms-dos-executable. Where no desktop environment is set, xdg-mime asks
# File::MimeInfo's mimetype, which puts a name's glob before content rules below priority 80:
# our files named *.exe are still taken for what they are.
#   check-mime.sh SOURCE BUILD
SOURCE=$1 BUILD=$2
. "$(dirname "$0")/common.sh"
for tool in xmllint update-mime-database gio xdg-mime mimetype; do
  command -v "$tool" >/dev/null || { echo "check-mime: $tool is missing" >&2; exit 77; }
done

package="$packaging/retro-display-players.xml"
xmllint --noout "$package" || fail "$package is not well-formed XML"
mkdir -p "$tmp/data/mime/packages"
cp "$package" "$tmp/data/mime/packages/"
report=$(update-mime-database -V "$tmp/data/mime" 2>&1) || fail "update-mime-database failed: $report"
grep -qiE 'warning|error|invalid|unknown' <<<"$report" && fail "update-mime-database: $report"

type_of() {
  XDG_DATA_DIRS="$tmp/data:/usr/share" XDG_DATA_HOME="$tmp/nowhere" \
    gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'
}
for file in "$samples"/*; do
  name=$(basename "$file")
  case $name in
    intro-* | relocated-intro.exe) want=application/x-vga-intro ;;
    picture-*) want=application/x-showpic-picture ;;
    # The desktop reads a file's first 4 KiB only; the programs call them cut short.
    short-picture.exe) want=application/x-showpic-picture ;;
    short-intro.exe) want=application/x-vga-intro ;;
    *) want=application/x-ms-dos-executable ;;
  esac
  # By content alone: the same bytes under a name with no extension.
  cp "$file" "$tmp/unnamed"
  for path in "$file" "$tmp/unnamed"; do
    got=$(type_of "$path")
    [ "$got" = "$want" ] || fail "$name ($(basename "$path")): $got, not $want"
  done
  # As xdg-open finds it under a plain window manager.
  got=$(env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
    XDG_DATA_DIRS="$tmp/data:/usr/share" XDG_DATA_HOME="$tmp/nowhere" xdg-mime query filetype "$file")
  [ "$got" = "$want" ] || fail "$name by xdg-mime without a desktop environment: $got, not $want"
done
finish
