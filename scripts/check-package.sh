#!/usr/bin/env bash
# The install tree and the Debian package of a build, checked as a user would meet them:
# `cmake --install` into a scratch prefix, the programs run from there (the window module
# found beside them when a display is there), the manual pages rendered without warnings;
# then `cpack -G DEB`, lintian without errors, the package's files unpacked and run the
# same way, and its Depends resolvable by apt (a simulated install). The Python module is
# imported from each, and from what `pip install --no-build-isolation .` installs. Both carry
# the machine-readable copyright file, which names every shared library the programs and
# modules link (by the Debian package that has it) with its licence.
#
#   scripts/check-package.sh BUILD
set -euo pipefail
build=$(cd "${1:?usage: check-package.sh BUILD}" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

# Runs the installed programs under ROOT/usr.
check_tree() {
  local root=$1 what=$2
  for program in intro showpic picture-tool; do
    [[ -x "$root/usr/bin/$program" ]] || fail "$what: no $program"
    "$root/usr/bin/$program" --version | grep -q "^$program " || fail "$what: $program --version"
  done
  "$root/usr/bin/showpic" --extract "$scratch/picture.png" >/dev/null ||
    fail "$what: showpic --extract"
  # The GIF and WebP encoders are a module of their own, found from the programs' folder.
  local animation status
  for animation in intro.gif intro.webp; do
    status=0
    "$root/usr/bin/intro" --headless --max-frames 3 --record "$scratch/$animation" \
      >/dev/null 2>&1 || status=$?
    # 75: stopped after its refreshes, the file complete.
    [[ $status -eq 75 && -s "$scratch/$animation" ]] ||
      fail "$what: intro --record $animation exited $status"
  done
  check_copyright "$root" "$what"
  for page in "$root"/usr/share/man/man1/*.gz; do
    local warnings
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [[ -z "$warnings" ]] || fail "$what: $(basename "$page"): $warnings"
  done
  check_python "$root/usr/lib/python3/dist-packages" "$what"
  if [[ -n "${DISPLAY:-}" ]]; then
    # 75: stopped after its refreshes, so the window opened; 69 would mean no module.
    local status=0
    "$root/usr/bin/intro" --max-frames 3 --no-hold >/dev/null 2>&1 || status=$?
    [[ $status -eq 75 ]] || fail "$what: a window run from the tree exited $status"
  fi
}

# The Python module from SITE (a dist-packages folder): its picture, a short video (the video
# module found through the package), and the Pillow plugin.
check_python() {
  local site=$1 what=$2
  [[ -f "$site/retro_display_players/__init__.py" ]] || fail "$what: no Python module"
  (cd "$scratch" && PYTHONPATH="$site" PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -c '
import sys
import retro_display_players as rdp, retro_display_players.pillow
from PIL import Image
assert rdp.__file__.startswith(sys.argv[1]), rdp.__file__
rdp.built_in_picture().picture().save_png("python.png")
assert Image.open("python.png").size == (320, 200)
rdp.built_in_intro().run(max_frames=10, record="python.mkv")
rdp.built_in_intro().run(max_frames=10, record="python.webp")
' "$site") || fail "$what: the Python module"
}

# The copyright file is in the doc folder, machine-readable, and names, for every shared
# library an installed program or module needs, the Debian package that holds the library
# (its copyright file, against which the entry was checked). The C library is the system's.
check_copyright() {
  local root=$1 what=$2
  local copyright="$root/usr/share/doc/retro-display-players/copyright"
  [[ -s "$copyright" ]] || fail "$what: no copyright file"
  head -1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "$what: the copyright file is not machine-readable"
  grep -q '^License: GPL-3+$' "$copyright" || fail "$what: the copyright file gives no GPL-3+"
  local library package multiarch
  multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
  for library in $(for file in "$root"/usr/bin/* "$root"/usr/lib/retro-display-players/*.so; do
                     readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
                   done | sort -u); do
    [[ "$library" =~ ^(libc|libm|ld-linux.*)\.so ]] && continue
    package=$(dpkg -S "*/$multiarch/$library" 2>/dev/null | head -1 | cut -d: -f1)
    [[ -n "$package" ]] || fail "$what: no Debian package has $library"
    grep -q "/usr/share/doc/$package/copyright" "$copyright" ||
      fail "$what: the copyright file does not list $library (Debian package $package)"
  done
}

cmake --install "$build" --prefix "$scratch/tree/usr" >/dev/null
check_tree "$scratch/tree" "install tree"

(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null)
deb=$(ls "$scratch"/package/*.deb)
lint=$(lintian --no-tag-display-limit "$deb" 2>&1 | grep -v 'running with root privileges' || true)
if grep -q '^E:' <<<"$lint"; then fail "lintian: $(grep '^E:' <<<"$lint" | tr '\n' ' ')"; fi
# Any remark on the copyright file is a fault in it.
if grep -q 'copyright' <<<"$lint"; then fail "lintian: $(grep 'copyright' <<<"$lint" | tr '\n' ' ')"; fi
[[ -n "$(dpkg-deb -f "$deb" Depends)" ]] || fail "the package depends on nothing"
dpkg-deb -x "$deb" "$scratch/unpacked"
check_tree "$scratch/unpacked" "package"
if command -v apt-get >/dev/null; then
  apt-get install -s -q "$deb" >"$scratch/apt.log" 2>&1 || fail "apt cannot install it: $(tail -n 3 "$scratch/apt.log")"
fi
# From a checkout, as pip installs it (the build folder's module, brought up to date).
(cd "$(dirname "$0")/.." && PIP_NO_INPUT=1 /usr/bin/python3 -m pip install -q --no-build-isolation \
  --no-deps --no-cache-dir --root-user-action=ignore --target "$scratch/pip" \
  --config-settings "build-dir=$build" . >"$scratch/pip.log" 2>&1) ||
  fail "pip install: $(tail -n 3 "$scratch/pip.log")"
check_python "$scratch/pip" "pip install"
echo "check-package: $(basename "$deb") installs and runs"
