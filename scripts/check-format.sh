#!/usr/bin/env bash
# Every C++ file the project tracks is as clang-format (with .clang-format) writes it.
# Fix with: git ls-files '*.cpp' '*.hpp' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z --cached --others --exclude-standard '*.cpp' '*.hpp' |
  xargs -0 clang-format --dry-run --Werror
echo "check-format: every C++ file is formatted"
