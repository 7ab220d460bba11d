#!/usr/bin/env bash
# Import time of the Python module and of its Pillow plugin: hyperfine's medians of a Python
# that imports them, less one that imports nothing (and, for the plugin, less one that
# imports Pillow's Image, which any user of the plugin has imported already).
#
#   bench/python-import.sh [BUILD] [RUNS]
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-30}
python=/usr/bin/python3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export PYTHONPATH=$build/python
hyperfine --export-json "$tmp/import.json" --runs "$runs" --warmup 3 -N \
  -n python "$python -c pass" \
  -n module "$python -c 'import retro_display_players'" \
  -n pil "$python -c 'import PIL.Image'" \
  -n plugin "$python -c 'import retro_display_players.pillow'" >/dev/null
"$python" - "$tmp/import.json" <<'PY'
import json, sys
t = {r["command"]: r["median"] * 1000 for r in json.load(open(sys.argv[1]))["results"]}
print(f"python alone {t['python']:.1f} ms (median)")
print(f"import retro_display_players: {t['module'] - t['python']:.1f} ms")
print(f"import retro_display_players.pillow: {t['plugin'] - t['python']:.1f} ms "
      f"({t['plugin'] - t['pil']:.1f} ms over PIL.Image's {t['pil'] - t['python']:.1f} ms)")
PY
