#!/usr/bin/env bash
# Every example of the README and the manual pages runs as a user would type it, on files
# our own builders make: each command block of the README that runs our programs, each
# EXAMPLES paragraph of the pages (a block in a folder of its own, its lines in turn), and
# every scroll script the README shows, packed and played. A program with a window runs
# headless; an editor the examples open writes the README's own script example.
#   check-doc-examples.sh SOURCE BUILD
set -uo pipefail
source_dir=$1 build=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The scroll scripts the README shows: backquoted text that ends with {Restart}.
mapfile -t scripts < <(grep -o '`[^`]*{Restart}`' "$source_dir/README.md" | tr -d '`')
[ ${#scripts[@]} -gt 0 ] || fail "the README shows no scroll script"

# Stand-ins on PATH: the players headless, the editors writing the first script.
mkdir -p "$work/bin"
for program in intro showpic; do
  cat >"$work/bin/$program" <<EOS
#!/usr/bin/env bash
for word in "\$@"; do [ "\$word" = --headless ] && exec "$build/bin/$program" "\$@"; done
exec "$build/bin/$program" --headless "\$@"
EOS
done
printf '#!/usr/bin/env bash\nprintf %%s %q >"$1"\n' "${scripts[0]}" >"$work/bin/nano"
cp "$work/bin/nano" "$work/bin/edit-script"
# picture-tool gallery takes the web player the web tests built, or a stand-in of its two
# entry files where none is built (the pages are written the same).
player="$build/web-player/player"
if [ ! -f "$player/player-offline.js" ]; then
  player="$work/player"
  mkdir -p "$player"
  echo '// stand-in' >"$player/player-element.js"
  echo '// stand-in' >"$player/player-offline.js"
fi
cat >"$work/bin/picture-tool" <<EOS
#!/usr/bin/env bash
[ "\$1" = gallery ] && exec "$build/bin/picture-tool" gallery --player "$player" "\${@:2}"
exec "$build/bin/picture-tool" "\$@"
EOS
chmod +x "$work/bin/"*
export PATH="$work/bin:$PATH" EDITOR=edit-script

# The files the examples name, from our builders.
fixtures="$work/fixtures"
mkdir -p "$fixtures/archive"
(
  cd "$fixtures" || exit 1
  picture-tool new demo >/dev/null && picture-tool pack demo DEMO.EXE 2>/dev/null &&
    picture-tool new --picture picture >/dev/null && picture-tool pack picture PICTURE.EXE 2>/dev/null &&
    cp PICTURE.EXE PIC.EXE && cp DEMO.EXE PIC.EXE archive/ &&
    ppmmake rgb:30/60/90 64 40 | ppmtopcx -24bit >photo.pcx 2>/dev/null &&
    ppmmake rgb:c0/20/40 64 40 | ppmtopcx -24bit >drawing.pcx 2>/dev/null &&
    rm -rf demo picture
) || { echo "check-doc-examples: cannot make the example files" >&2; exit 1; }

# run_block NAME LINE...: the lines in turn in a fresh copy of the files; a player's own
# exit codes (showpic's 1 and 2) and a stop by --max-frames (75) count as played.
block_number=0
run_block() {
  local name=$1; shift
  block_number=$((block_number + 1))
  local dir="$work/block-$block_number"
  cp -r "$fixtures" "$dir"
  local line status
  for line in "$@"; do
    (cd "$dir" && bash -o pipefail -c "$line" >"$dir.out" 2>"$dir.err" </dev/null)
    status=$?
    case $status in
      0) ;;
      75) [[ $line == *--max-frames* ]] || fail "$name: '$line' exited 75: $(head -c 300 "$dir.err")" ;;
      1 | 2) [[ $line == *showpic* ]] || fail "$name: '$line' exited $status: $(head -c 300 "$dir.err")" ;;
      *) fail "$name: '$line' exited $status: $(head -c 300 "$dir.err")" ;;
    esac
  done
}

# The README's code blocks (lines indented by four spaces) that run our programs.
block=() block_line=0 number=0
flush() { [ ${#block[@]} -gt 0 ] && run_block "README.md line $block_line" "${block[@]}"; block=(); }
while IFS= read -r text; do
  number=$((number + 1))
  if [[ $text =~ ^\ \ \ \ (build/bin/|nano\ |find\ ) ]]; then
    command=${text#    }
    command=${command%%  #*}                   # the comment beside it
    command=${command//build\/bin\//}
    [ ${#block[@]} -eq 0 ] && block_line=$number
    block+=("$command")
  else
    flush
  fi
done <"$source_dir/README.md"
flush

# Each manual page's EXAMPLES: paragraphs of tab-indented lines, ++ ending a line.
for page in "$source_dir"/docs/man/*.scd; do
  in_examples=false block=() number=0
  while IFS= read -r text; do
    number=$((number + 1))
    case $text in
      "# EXAMPLES") in_examples=true; continue ;;
      "# "*) $in_examples && flush; in_examples=false; continue ;;
    esac
    $in_examples || continue
    if [[ -z $text ]]; then
      flush
    elif [[ $text == $'\t'* || ${#block[@]} -gt 0 ]]; then
      command=${text#$'\t'}
      command=${command%++}
      command=${command//\\\*/\*}
      [ ${#block[@]} -eq 0 ] && block_line=$number
      block+=("$command")
    fi
  done <"$page"
  flush
done

# Every script the README shows packs without a word and plays.
for script in "${scripts[@]}"; do
  dir="$work/script-$((++block_number))"
  picture-tool new "$dir" >/dev/null
  printf '%s' "$script" >"$dir/script.txt"
  err=$(picture-tool pack "$dir" "$dir.exe" 2>&1) || { fail "the script '$script' does not pack: $err"; continue; }
  [ -z "$err" ] || fail "the script '$script' packs with: $err"
  err=$(intro --keys esc@300 --end-screen none "$dir.exe" 2>&1 >/dev/null) ||
    fail "the script '$script' does not play: $err"
done

[ "$failures" -eq 0 ] || { echo "check-doc-examples: $failures examples fail" >&2; exit 1; }
echo "check-doc-examples: $block_number blocks and scripts, every example runs"
