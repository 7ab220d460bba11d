#!/usr/bin/env bash
# Arrows run downwards only. Each folder may include the project folders listed for it, and
# the engines speak only to the emulated PC: no SDL, no C or C++ I/O.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
# check FOLDER ALLOWED-REGEX [find options...]: every project include under FOLDER matches.
check() {
  local folder=$1 allowed=$2; shift 2
  local bad
  bad=$(find "$folder" "$@" \( -name '*.cpp' -o -name '*.hpp' \) -print0 |
        xargs -0 grep -nE '#include *"(platform|formats|intro|showpic|host|tools|python|tests)/' |
        grep -vE "#include *\"($allowed)(/|\")" || true)
  if [ -n "$bad" ]; then
    echo "check-layers: $folder reaches above its layer:" >&2
    echo "$bad" >&2
    status=1
  fi
}

check platform 'platform'
check formats 'platform|formats'
# The engines read their layout tables, and fields through the header-only typed view.
check intro 'platform|formats/intro|formats/field_view\.hpp|intro'
check showpic 'platform|formats/showpic|formats/field_view\.hpp|showpic'
check host 'platform|formats|host/output|host/record|host/window|host/[a-z_]+\.hpp' -maxdepth 1
check host/output 'platform|host/output|host/exit_codes\.hpp|host/program_module\.hpp'
check host/record 'platform|host/output|host/record|host/[a-z_]+\.hpp'
check host/window 'platform|host/output|host/window|host/[a-z_]+\.hpp'
check host/intro 'platform|formats|intro|host/output|host/window|host/intro|host/[a-z_]+\.hpp'
check host/showpic 'platform|formats|showpic|host/output|host/window|host/showpic|host/[a-z_]+\.hpp'
# The web player runs both engines, with the problem summaries of both kinds beside them.
check host/web 'platform|formats|intro|showpic|host/web|host/[a-z_]+\.hpp'
check host/picture 'platform|formats|host/output|host/picture|host/[a-z_]+\.hpp'
check tools 'platform|formats|host|tools'
# The Python module sits above the host and the tools, as a program does.
check python 'platform|formats|intro|showpic|host|tools|python'

io='#include *[<"](SDL|iostream|cstdio|stdio\.h|fstream|print)|std::(cout|cerr|printf)|\bprintf\('
if grep -rnE "$io" intro showpic --include='*.cpp' --include='*.hpp'; then
  echo "check-layers: the engines above reach past the emulated PC" >&2
  status=1
fi

[ $status -eq 0 ] && echo "check-layers: every include points down; engines reach only the emulated PC"
exit $status
