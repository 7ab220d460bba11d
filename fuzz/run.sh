#!/usr/bin/env bash
# Fuzzing with libFuzzer (clang, AddressSanitizer, UndefinedBehaviorSanitizer):
#
#   fuzz/run.sh TARGET SECONDS [libFuzzer options...]
#       builds build-fuzz/ (FUZZ=ON) and fuzzes fuzz_TARGET (one of fuzz/fuzz_*.cpp) for SECONDS,
#       seeded with the kept corpus fuzz/corpus/TARGET/. New interesting inputs go to
#       build-fuzz/out/TARGET/corpus/, crashes, timeouts and leaks to
#       build-fuzz/out/TARGET/artifacts/; the kept corpus is never written.
#       Extra options pass through, e.g. -fork=4 -ignore_timeouts=1 -ignore_crashes=1 to go on
#       after a finding.
#   fuzz/run.sh minimize TARGET FILE [SECONDS]
#       minimises a crash or timeout input to FILE.min (default 60 s of trying).
#   fuzz/run.sh configure
#       configures build-fuzz/ only, and lists the targets it builds (the test command checks
#       that a fresh one builds every target).
# FUZZ_BUILD names another folder than build-fuzz/.
#
# A finding, minimised, is copied into fuzz/findings/TARGET/ while it is open and into
# fuzz/corpus/TARGET/ by hand once it is fixed, where the replay test keeps it fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${FUZZ_BUILD:-build-fuzz}
# An UndefinedBehaviorSanitizer report with its stack.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

usage() {
  echo "usage: fuzz/run.sh TARGET SECONDS [libFuzzer options...]" >&2
  echo "       fuzz/run.sh minimize TARGET FILE [SECONDS]" >&2
  echo "       fuzz/run.sh configure" >&2
  exit 64
}
# The targets are the fuzz_*.cpp files beside this script, the same list CMakeLists.txt builds.
targets() {
  local file names=()
  for file in fuzz/fuzz_*.cpp; do
    file=${file#fuzz/fuzz_}
    names+=("${file%.cpp}")
  done
  local IFS=,
  echo "${names[*]}" | sed 's/,/, /g'
}
check_target() {
  if [ ! -f "fuzz/fuzz_$1.cpp" ]; then
    echo "fuzz/run.sh: no target \"$1\" ($(targets))" >&2
    exit 64
  fi
}
configure() {
  if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DFUZZ=ON >/dev/null
  fi
}
build_target() {
  configure
  cmake --build "$build" -j"$(nproc)" --target "fuzz_$1" >/dev/null
}
# Inputs of the picture targets may pass 64 KiB of picture data; the others keep libFuzzer's
# default (the size of the largest seed).
max_len() {
  case "$1" in
    showpic | extract) echo "-max_len=131072" ;;
    *) echo "" ;;
  esac
}

[ $# -ge 1 ] || usage
if [ "$1" = configure ]; then
  configure
  targets
  exit 0
fi
if [ "$1" = minimize ]; then
  [ $# -ge 3 ] || usage
  check_target "$2"
  build_target "$2"
  exec "$build/fuzz/fuzz_$2" -minimize_crash=1 -timeout=10 -max_total_time="${4:-60}" \
    -exact_artifact_path="$3.min" "$3"
fi

[ $# -ge 2 ] || usage
target=$1 seconds=$2
shift 2
check_target "$target"
build_target "$target"
out=$build/out/$target
mkdir -p "$out/corpus" "$out/artifacts"
# shellcheck disable=SC2046
exec "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -report_slow_units=1 -print_final_stats=1 -artifact_prefix="$out/artifacts/" $(max_len "$target") "$@" \
  "$out/corpus" "fuzz/corpus/$target"
