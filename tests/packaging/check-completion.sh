#!/usr/bin/env bash
# The bash completion, sourced as bash-completion sources it, completes what the programs take:
# every option their --help lists, the values of --machine, --mono-tint and --end-screen as
# the programs name them, the key names of --keys as the programs list them, subcommands, and
# file names for FILE; the zsh files parse and compinit takes them.
#   check-completion.sh SOURCE BUILD
SOURCE=$1 BUILD=$2
. "$(dirname "$0")/common.sh"

script="$packaging/completions/retro-display-players.bash"
# shellcheck source=/dev/null
. "$script" || { fail "$script does not source"; finish; }
for program in intro showpic picture-tool; do
  complete -p "$program" >/dev/null 2>&1 || fail "no completion registered for $program"
done

# complete WORD...: the replies for the last word, one a line, sorted.
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  local function
  function=$(complete -p "$1" | sed 's/.*-F \([^ ]*\).*/\1/')
  "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort
}
# The long options a --help names.
help_options() { "$BUILD/bin/$@" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u; }
expect() { # WHAT WANT GOT
  [ "$2" = "$3" ] || fail "$1: got [$(tr '\n' ' ' <<<"$3")], want [$(tr '\n' ' ' <<<"$2")]"
}

for program in intro showpic; do
  expect "$program --" "$(help_options "$program")" "$(complete_words "$program" --)"
done
expect "picture-tool" \
  "$(printf '%s\n' --help --version convert gallery from-pcx thumbnail to-pcx unpack pack new | sort)" \
  "$(complete_words picture-tool "")"
for subcommand in to-pcx from-pcx thumbnail convert gallery unpack pack new; do
  expect "picture-tool $subcommand --" "$(help_options picture-tool "$subcommand")" \
    "$(complete_words picture-tool "$subcommand" --)"
done

# Values, as the programs name them when they refuse another.
machines=$("$BUILD/bin/showpic" --headless --machine none 2>&1 | sed -n 's/.*"none" (\(.*\))$/\1/p' |
  tr -d ' ' | tr ',' '\n' | sort)
expect "--machine" "$machines" "$(complete_words showpic --machine "")"
expect "--machine e" "$(printf '%s\n' ega ega-mono)" "$(complete_words showpic --machine e)"
tints=$("$BUILD/bin/showpic" --mono-tint none 2>&1 | sed -n 's/.*not in {\(.*\)}.*/\1/p' | tr ',' '\n' | sort)
expect "--mono-tint" "$tints" "$(complete_words showpic --mono-tint "")"
screens=$("$BUILD/bin/intro" --end-screen nothing 2>&1 | sed -n 's/.*not in {\(.*\)}.*/\1/p' | tr ',' '\n' |
  sort)
expect "--end-screen" "$screens" "$(complete_words intro --end-screen "")"
keys=$("$BUILD/bin/intro" --headless --keys nokey@1 2>&1 | sed -n 's/.*the keys are //p' | tr ' ' '\n' |
  sed 's/$/@/' | sort)
expect "--keys" "$keys" "$(complete_words intro --keys "")"
expect "--keys after a comma" "$(printf "%s\n" esc@5,kp-period@ esc@5,kp-plus@)" \
  "$(complete_words showpic --keys esc@5,kp-p)"

# The option table (host/option_table.hpp, as build/host/option_facts table prints it): both
# shells offer every option a program takes and no other, and the values it names. Where one
# fails, the completion file is to follow the table.
facts=$("$BUILD/host/option_facts" table) || fail "option_facts table failed"
follow="(packaging/completions/ follows host/option_table.hpp)"
# zsh NAME FILE: the values of NAME's line in FILE, one a line, sorted: (a b c) or
# ((a\:what b\:what)).
zsh_values() {
  grep -E "^ *'[^']*$1=\[" "$2" | sed -E 's/.*:\(\(?([^)]*)\)?\)'"'"'.*/\1/' |
    sed -E 's/\\:([^ \\]|\\ )*//g' | tr ' ' '\n' | sed '/^$/d' | sort
}
for program in intro showpic; do
  names=$(awk -F'\t' -v p="$program" '$1 == p { print $2 }' <<<"$facts" |
    cat - <(printf '%s\n' --help --version) | sort -u)
  expect "$program -- (bash) $follow" "$names" "$(complete_words "$program" --)"
  zsh_file="$packaging/completions/_$program"
  expect "_$program options $follow" "$names" \
    "$(grep -oE -- '--[a-z][a-z-]*(=?\[|\})' "$zsh_file" | grep -oE -- '--[a-z][a-z-]*' | sort -u)"
  while IFS=$'\t' read -r _ name _ _ choices; do
    [ -n "$choices" ] || continue
    want=$(tr ' ' '\n' <<<"$choices" | sort)
    expect "$program $name (bash) $follow" "$want" "$(complete_words "$program" "$name" "")"
    expect "$program $name (zsh) $follow" "$want" "$(zsh_values "$name" "$zsh_file")"
  done < <(awk -F'\t' -v p="$program" '$1 == p' <<<"$facts")
done
# showpic: the word after an option that takes a value is that value, not FILE, so the word
# after it is no picture option yet.
while IFS=$'\t' read -r _ name value _; do
  [ -n "$value" ] || continue
  expect "showpic $name VALUE /V (bash) $follow" "" "$(complete_words showpic "$name" x /V)"
done < <(awk -F'\t' '$1 == "showpic"' <<<"$facts")

# zsh: each file parses, and compinit registers it for its program.
if command -v zsh >/dev/null; then
  for program in intro showpic picture-tool; do
    zsh -n "$packaging/completions/_$program" || fail "_$program does not parse"
  done
  registered=$(zsh -fc "fpath=('$packaging/completions' \$fpath); autoload -Uz compinit
    compinit -u -d '$tmp/zcompdump'; print -r -- \$_comps[intro] \$_comps[showpic] \$_comps[picture-tool]")
  expect "zsh compinit" "_intro _showpic _picture-tool" "$registered"
fi

# File names for FILE, also after options; the words after showpic's FILE are the picture's.
cd "$samples" || exit 1
expect "intro FILE" "$(printf '%s\n' intro-5-relocations.exe intro-demo.exe intro-standard.exe)" \
  "$(complete_words intro --headless intro-)"
expect "showpic FILE" "picture-long-header.exe" "$(complete_words showpic --machine ega picture-l)"
expect "showpic after FILE" "$(printf '%s\n' /VER /VGA)" "$(complete_words showpic picture-demo-8.exe /V)"
expect "convert FILES" "$(printf '%s\n' plain-hello.exe plain-intro-header.exe plain-large.exe)" \
  "$(complete_words picture-tool convert --jobs 4 plain-hello.exe plain-)"
finish
