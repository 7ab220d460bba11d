#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   ./setup.sh demo   install what is needed, build the programs, play the built-in intro
#   ./setup.sh test   install what is needed, build, run every test (plain and sanitized)
#   ./setup.sh web    install what is needed, build the web player into build-web/player
#   ./setup.sh deps   only install the Debian packages and the browser tests' npm packages
# Safe to run again: packages already present are not touched.
set -euo pipefail
cd "$(dirname "$0")"

# What the programs need to be built and run.
build_packages=(
  g++ cmake make pkg-config git nasm
  libsdl2-dev libx11-dev libpng-dev libgif-dev libwebp-dev zlib1g-dev libcli11-dev libexpected-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libtomlplusplus-dev libimagequant-dev libfreetype-dev scdoc libx86emu-dev nettle-dev
  python3-dev python3-pybind11
)
# The web player's compiler.
web_packages=(emscripten node-acorn)
# What the tests and checks use beside them: the browser, reference tools, fonts, packaging.
test_packages=(
  clang clang-format ffmpeg
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  console-data netpbm ansilove xvfb xauth xdotool x11-apps x11-utils xtrace openbox hyperfine
  dosbox python3-numpy python3-pil
  fonts-dejavu-core fonts-urw-base35 chromium
  dpkg-dev lintian file desktop-file-utils shared-mime-info libglib2.0-bin bsdutils zsh
  python3-pil python3-pytest python3-numpy python3-pip
  xdg-utils libfile-mimeinfo-perl
)

install_packages() { # install_packages PACKAGE...
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "setup.sh: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    as_root=(sudo)
  fi
  echo "setup.sh: installing ${missing[*]}"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The browser tests' driver, pinned in web/package-lock.json. Debian's npm only where no npm
# came with the machine's node.
install_web_packages() {
  command -v npm >/dev/null || install_packages npm
  node web/test/check-installed.mjs web 2>/dev/null ||
    (cd web && npm ci --no-audit --no-fund --loglevel=error)
}

build() { # build DIR [cmake options...] [-- targets...]
  local dir=$1; shift
  local options=() targets=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
  [ "${1:-}" = "--" ] && shift && targets=("$@")
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
  if [ ${#targets[@]} -gt 0 ]; then
    cmake --build "$dir" -j"$(nproc)" --target "${targets[@]}"
  else
    cmake --build "$dir" -j"$(nproc)"
  fi
}

case "${1:-demo}" in
  deps)
    install_packages "${build_packages[@]}" "${web_packages[@]}" "${test_packages[@]}"
    install_web_packages
    ;;
  web)
    install_packages "${build_packages[@]}" "${web_packages[@]}"
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    scripts/build-web.sh build build-web
    ;;
  demo)
    install_packages "${build_packages[@]}"
    build build -- programs  # the programs, their modules and manuals; not the tests
    scripts/play-demo.sh build
    ;;
  test)
    install_packages "${build_packages[@]}" "${web_packages[@]}" "${test_packages[@]}"
    install_web_packages
    build build -DDEVELOPER=ON -DBUILD_TESTING=ON -DLINE_TABLES_ONLY=ON
    # The window tests need a display: the plain build runs under a virtual X server.
    (cd build && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j"$(nproc)")
    build build-sanitize -DDEVELOPER=ON -DBUILD_TESTING=ON -DSANITIZE=ON -DLINE_TABLES_ONLY=ON
    (cd build-sanitize && ctest --output-on-failure -j"$(nproc)")
    ;;
  *) echo "usage: ./setup.sh [demo|test|web|deps]" >&2; exit 64 ;;
esac
