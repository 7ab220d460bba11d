#!/usr/bin/env bash
# The web player in a real browser: builds it with Debian's emcc, makes the test files with
# our builders, and runs web/test/browser.test.mjs in headless Chromium, which compares the
# canvas with the native programs' recordings of the same runs.
#   tests/web/run-browser-tests.sh SOURCE_DIR BUILD_DIR
# Exit 77 (skipped) when emcc or chromium is not installed.
set -euo pipefail
source_dir=$1 build_dir=$2
for tool in emcc /usr/bin/chromium node npm; do
  if ! command -v "$tool" >/dev/null; then
    echo "web player tests skipped: $tool is not installed (./setup.sh deps installs it)"
    exit 77
  fi
done
work="$build_dir/web-tests"
rm -rf "$work" && mkdir -p "$work"
"$source_dir/scripts/build-web.sh" "$build_dir" "$build_dir/web-player" >"$work/build.log" 2>&1 ||
  { cat "$work/build.log"; exit 1; }
tail -1 "$work/build.log"
# The folder carries its licence, the list of its parts and its source wherever it is served.
player="$build_dir/web-player/player"
for file in LICENSE copyright SOURCE.txt source.tar.gz; do
  [ -s "$player/$file" ] || { echo "the web player's folder has no $file"; exit 1; }
done
tar -tzf "$player/source.tar.gz" | grep -x 'retro-display-players/setup.sh' >/dev/null ||
  { echo "source.tar.gz holds no setup.sh to build the player with"; exit 1; }
"$build_dir/tests/make_web_fixtures" "$work/files"
# The lockfile pins the browser driver; installed already at that version, it is used as it is.
if ! node "$source_dir/web/test/check-installed.mjs" "$source_dir/web"; then
  (cd "$source_dir/web" && npm ci --no-audit --no-fund --loglevel=error)
fi
# The gallery's folder: builder-made intros and pictures at every depth, in sub-folders, a
# broken file and one of neither kind.
gallery="$work/gallery-src"
mkdir -p "$gallery/intros" "$gallery/pictures/16 colours"
cp "$work/files/built-intro.exe" "$work/files/short-intro.exe" "$work/files/not-a-program.exe" "$gallery/"
"$build_dir/bin/picture-tool" new "$work/new-intro" >/dev/null
"$build_dir/bin/picture-tool" pack "$work/new-intro" "$gallery/intros/SCROLLER.EXE"
cp "$work/files/picture.exe" "$gallery/pictures/"
cp "$work/files/picture-4.exe" "$gallery/pictures/16 colours/"
cp "$work/files/picture-1.exe" "$gallery/pictures/mono <&>.exe"
PLAYER_DIR="$build_dir/web-player/player" FILES_DIR="$work/files" WORK_DIR="$work" \
  INTRO="$build_dir/bin/intro" SHOWPIC="$build_dir/bin/showpic" CHROMIUM=/usr/bin/chromium \
  PICTURE_TOOL="$build_dir/bin/picture-tool" GALLERY_SRC="$gallery" \
  SINGLE_FILE="$build_dir/web-player/player.html" \
  node --test "$source_dir/web/test/browser.test.mjs" "$source_dir/web/test/gallery.test.mjs"
