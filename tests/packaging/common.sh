# Shared by the desktop-file checks: sourced with SOURCE and BUILD set. Gives a temporary
# folder $tmp (removed at exit), the sample files in $samples (make_sample_files), and fail,
# which reports and makes the check fail at the end.
set -uo pipefail
packaging="$SOURCE/packaging"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
samples="$tmp/samples"
"$BUILD/tests/make_sample_files" "$samples" || exit 1
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
finish() {
  [ "$failures" -eq 0 ] && echo "$(basename "$0"): passed" && exit 0
  exit 1
}
