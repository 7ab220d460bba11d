#!/usr/bin/env bash
# Builds the web player with Debian's emcc into WEB_BUILD/player, one folder of static files,
# and the same player as one file, WEB_BUILD/player.html:
#   scripts/build-web.sh NATIVE_BUILD WEB_BUILD
# NATIVE_BUILD is a configured native build: its font maker makes the built-in text font, its
# option_facts the page's options (page-options.js) from the programs' option table.
# Prints the folder and its size, gzip-compressed file by file, as a server sends it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
native=$(realpath -m "$1") web=$(realpath -m "$2")
jobs=${JOBS:-$(( $(nproc) < 4 ? $(nproc) : 4 ))}
# Debian's emcc runs its JavaScript parts under node, with Debian's acorn.
export NODE_PATH=/usr/share/nodejs
cmake --build "$native" --target make_built_in_font option_facts -j"$jobs" >/dev/null
emcmake cmake -S "$root" -B "$web" -DCMAKE_BUILD_TYPE=Release \
  -DMAKE_BUILT_IN_FONT="$native/platform/make_built_in_font" \
  -DOPTION_FACTS="$native/host/option_facts" >/dev/null
cmake --build "$web" -j"$jobs"
# The player in one file beside the folder, and the elements in one script for the gallery's
# offline pages (both open from a file system, where a browser loads no modules).
node "$root/web/single-file/make-single-file.mjs" "$web/player" "$web/player.html"
# The source the GPL asks to be offered with the player: every file of the checkout that git
# tracks or would track, as it stands (a tree outside git: one line says the archive is missing).
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
  (cd "$root" && git ls-files -z --cached --others --exclude-standard |
    tar --null --ignore-failed-read --files-from=- --transform 's|^|retro-display-players/|' -czf "$web/player/source.tar.gz")
else
  echo "build-web: not a git checkout: put the source as source.tar.gz beside the player" >&2
fi
total=0
for file in "$web"/player/*; do total=$(( total + $(gzip -9c "$file" | wc -c) )); done
echo "build-web: $web/player: $(du -cb "$web"/player/* | tail -1 | cut -f1) bytes, $total gzip-compressed"
echo "build-web: $web/player.html: $(wc -c <"$web/player.html") bytes, $(gzip -9c "$web/player.html" | wc -c) gzip-compressed"
