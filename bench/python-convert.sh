#!/usr/bin/env bash
# The Python module converting pictures to PNG on a thread pool of as many threads as cores,
# and in one call of convert_all (the module's own threads), beside `picture-tool convert` of
# the same files, and beside Pillow decoding the same
# pictures as PCX files (`picture-tool to-pcx`) and saving PNG on the same pool. COUNT
# pictures of every size, from make_batch_files; its intros are left out (they have no PCX),
# and so are its pictures of three planes, which Pillow's PCX reader does not take. Prints
# hyperfine's medians (whole processes) and the ratios.
#
#   bench/python-convert.sh [BUILD] [COUNT] [RUNS]
#
# COUNT defaults to 10000, RUNS to 5. The files go to a temporary folder (TMPDIR) that is
# removed at the end.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
build=$(realpath "${1:-build}")
count=${2:-10000}
runs=${3:-5}
python=/usr/bin/python3
for program in hyperfine "$build/bench/make_batch_files" "$build/bin/picture-tool"; do
  command -v "$program" >/dev/null || { echo "python-convert: $program is missing" >&2; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# One in twenty of the made files is an intro, one in ten three planes: enough are made to
# leave COUNT pictures.
"$build/bench/make_batch_files" $((count * 4 / 3 + 20)) "$tmp/made"
mkdir "$tmp/in"
PYTHONPATH="$build/python" "$python" - "$tmp/made" "$tmp/in" "$count" <<'PY'
import os, sys, retro_display_players as rdp
made, chosen, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
def fits(program):
    return program.kind == "picture" and program.fields["depth"] != 3
names = sorted(n for n in os.listdir(made) if fits(rdp.open(os.path.join(made, n))))
assert len(names) >= count, len(names)
for name in names[:count]:
    os.rename(os.path.join(made, name), os.path.join(chosen, name))
PY
ls -d "$tmp"/in/* >"$tmp/list"
mkdir "$tmp/pcx"
xargs -P"$(nproc)" -n1 sh -c '"$0" to-pcx "$2" "$1/$(basename "$2" .exe).pcx"' \
  "$build/bin/picture-tool" "$tmp/pcx" <"$tmp/list"
ls -d "$tmp"/pcx/* >"$tmp/pcx-list"
[ "$(wc -l <"$tmp/list")" -eq "$(wc -l <"$tmp/pcx-list")" ] ||
  { echo "python-convert: not every picture became a PCX file" >&2; exit 1; }

hyperfine --export-json "$tmp/times.json" --runs "$runs" --warmup 1 \
  --prepare "rm -rf $tmp/out" \
  -n picture-tool "$build/bin/picture-tool convert --out $tmp/out --files-from $tmp/list" \
  -n module "PYTHONPATH=$build/python $python $here/python_convert.py module $tmp/list $tmp/out" \
  -n module-convert_all \
  "PYTHONPATH=$build/python $python $here/python_convert.py module-all $tmp/list $tmp/out" \
  -n pillow-pcx "$python $here/python_convert.py pillow-pcx $tmp/pcx-list $tmp/out"
"$python" - "$tmp/times.json" "$count" <<'PY'
import json, sys
results = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
count = int(sys.argv[2])
for name, median in results.items():
    print(f"{name}: {count} pictures in {median:.2f} s (median), {count / median:.0f} a second")
print(f"the module on a thread pool at {results['picture-tool'] / results['module']:.2f}x the speed of picture-tool convert")
print(f"the module's convert_all at {results['picture-tool'] / results['module-convert_all']:.2f}x the speed of picture-tool convert")
print(f"the module at {results['pillow-pcx'] / results['module']:.2f}x the speed of Pillow from PCX")
PY
