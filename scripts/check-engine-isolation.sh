#!/usr/bin/env bash
# The engines speak only to the emulated PC: no host headers, no SDL, no C or C++ I/O.
set -euo pipefail
cd "$(dirname "$0")/.."
pattern='#include *[<"](SDL|host/|iostream|cstdio|stdio\.h|fstream|print)|std::(cout|cerr|printf)|\bprintf\('
if grep -rnE "$pattern" intro showpic --include='*.cpp' --include='*.hpp'; then
  echo "check-engine-isolation: the engines above reach past the emulated PC" >&2
  exit 1
fi
echo "check-engine-isolation: engines reach only the emulated PC"
