#!/usr/bin/env bash
# fuzz/check-run-script.sh DIR: configures DIR as fuzz/run.sh configures build-fuzz/ on a fresh
# clone, and fails unless it offers a fuzz_ target for every target run.sh accepts.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
rm -rf "$dir"
targets=$(FUZZ_BUILD=$dir fuzz/run.sh configure)
offered=$(cmake --build "$dir" --target help)
status=0
for target in ${targets//,/ }; do
  if ! grep -q "fuzz_$target\b" <<<"$offered"; then
    echo "fuzz/run.sh accepts $target, but its build has no fuzz_$target" >&2
    status=1
  fi
done
rm -rf "$dir"
exit $status
