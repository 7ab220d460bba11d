#!/usr/bin/env bash
# intro and showpic map at start only what every run needs: the encoders of recordings and
# PNG files, the window and the video codecs are modules that a run loads when it uses them.
# Checks the shared objects each program needs at start, that a headless run that writes
# nothing loads no module while one that records a WebP or writes a PNG screenshot loads just
# its own, and that a run whose module is missing says so before it starts.
#
#   scripts/check-start-libraries.sh BUILD
set -euo pipefail
build=${1:?usage: check-start-libraries.sh BUILD}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check-start-libraries: $*" >&2; exit 1; }
unwanted='lib(png16|z|gif|webp|webpmux|SDL2-2\.0|X11|avcodec|avformat|swscale)\.so'

for program in intro showpic; do
  needed=$(LD_TRACE_LOADED_OBJECTS=1 "$build/bin/$program")
  if grep -E "$unwanted" <<<"$needed"; then fail "$program maps the above at start"; fi
done

# The objects a run loads (ld.so's trace of the files it opens), module names only.
modules_of() {
  LD_DEBUG=files "$@" 2>&1 >/dev/null | grep -oE 'file=[^ ]*/pc[a-z]+\.so' | sed 's|.*/||' |
    sort -u | tr '\n' ' ' || true
}
loaded=$(modules_of "$build/bin/showpic" --headless --max-frames 3)
[[ -z "$loaded" ]] || fail "a headless run that writes nothing loads $loaded"
loaded=$(modules_of "$build/bin/intro" --headless --max-frames 3 --record "$scratch/run.webp")
[[ "$loaded" == "pcanimation.so " ]] || fail "a WebP recording loads: $loaded"
loaded=$(modules_of "$build/bin/showpic" --headless --screenshot "$scratch/shot.png")
[[ "$loaded" == "pcpng.so " ]] || fail "a screenshot loads: $loaded"

# Without its module beside the program, a run that would write such a file stops before it
# starts, with one line and the exit code of an output that cannot be written (73).
mkdir "$scratch/alone"
cp "$build/bin/showpic" "$build/bin/intro" "$scratch/alone/"
for run in "showpic --headless --max-frames 3 --screenshot $scratch/shot.png:pcpng.so" \
  "intro --headless --max-frames 3 --record $scratch/run.gif:pcanimation.so"; do
  status=0
  # shellcheck disable=SC2086 # the run's words
  said=$("$scratch/alone/"${run%%:*} 2>&1 >/dev/null) || status=$?
  [[ $status -eq 73 && $said == *"${run##*:} is not installed beside"* &&
    $(wc -l <<<"$said") -eq 1 ]] || fail "${run%%:*} without ${run##*:}: $status, $said"
done
echo "check-start-libraries: intro and showpic start with none of the encoders' libraries"
