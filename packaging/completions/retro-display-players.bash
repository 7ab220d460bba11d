# bash completion for intro, showpic and picture-tool. Installed once under each program's
# name (bash-completion loads a command's file when it is first completed); each copy
# registers all three.

_retro_display_players_keys="esc 1 2 3 4 5 6 7 8 9 0 minus equals backspace tab q w e r t y u i o p
left-bracket right-bracket enter ctrl a s d f g h j k l semicolon quote backquote left-shift
backslash z x c v b n m comma period slash right-shift kp-multiply alt space caps-lock f1 f2 f3
f4 f5 f6 f7 f8 f9 f10 num-lock scroll-lock kp-7 kp-8 kp-9 kp-minus kp-4 kp-5 kp-6 kp-plus kp-1
kp-2 kp-3 kp-0 kp-period f11 f12 kp-enter right-ctrl kp-divide right-alt home up page-up left
right end down page-down insert delete"
_retro_display_players_machines="vga vga-mono ega ega-mono cga hercules"
_retro_display_players_tints="white amber green paperwhite"
_retro_display_players_shared="--help --version --headless --record --keys --max-frames --scale
--aspect --native --rate --speed --vsync --engine"

# --keys takes NAME@REFRESH,NAME@REFRESH...: the name after the last comma is completed.
_retro_display_players_complete_keys() {
  local current=$1 done_part="" name
  [[ $current == *,* ]] && done_part=${current%,*},
  name=${current##*,}
  [[ $name == *@* ]] && return
  local k
  for k in $_retro_display_players_keys; do
    [[ $k == "$name"* ]] && COMPREPLY+=("$done_part$k@")
  done
  compopt -o nospace 2>/dev/null
}

_retro_display_players_files() {
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -f -- "$1")
}

_retro_display_players_player() {
  local program=$1 current=${COMP_WORDS[COMP_CWORD]} previous=${COMP_WORDS[COMP_CWORD-1]}
  local options=$_retro_display_players_shared
  if [[ $program == intro ]]; then
    options+=" --no-hold --end-screen --strict --info --pre-effect --entry-effect --exit-effect"
  else
    options+=" --machine --mono-tint --tail --info --strict --screenshot --extract --depth"
  fi
  # showpic: the words after FILE are the picture's command line; only its options are offered.
  if [[ $program == showpic ]]; then
    local i
    for ((i = 1; i < COMP_CWORD; i++)); do
      case ${COMP_WORDS[i-1]} in
        --record | --keys | --max-frames | --scale | --rate | --speed | --mono-tint | --engine | --machine | --tail | \
          --screenshot | --extract | --depth) continue ;;  # an option's value
      esac
      if [[ ${COMP_WORDS[i]} != -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "/CGA /EGA /VGA /HER /VER ?" -- "$current")
        return
      fi
    done
  fi
  COMPREPLY=()
  case $previous in
    --record | --screenshot | --extract) _retro_display_players_files "$current"; return ;;
    --keys) _retro_display_players_complete_keys "$current"; return ;;
    --machine) mapfile -t COMPREPLY < <(compgen -W "$_retro_display_players_machines" -- "$current"); return ;;
    --mono-tint) mapfile -t COMPREPLY < <(compgen -W "$_retro_display_players_tints" -- "$current"); return ;;
    --engine) mapfile -t COMPREPLY < <(compgen -W "built-in file" -- "$current"); return ;;
    --end-screen) mapfile -t COMPREPLY < <(compgen -W "auto ansi none" -- "$current"); return ;;
    --depth) mapfile -t COMPREPLY < <(compgen -W "8 4 1" -- "$current"); return ;;
    --pre-effect) mapfile -t COMPREPLY < <(compgen -W "1 2" -- "$current"); return ;;
    --entry-effect | --exit-effect) mapfile -t COMPREPLY < <(compgen -W "1 2 3 4" -- "$current"); return ;;
    --max-frames | --scale | --rate | --speed | --tail) return ;;
  esac
  if [[ $current == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$current")
  else
    _retro_display_players_files "$current"
  fi
}

_retro_display_players_intro() { _retro_display_players_player intro; }
_retro_display_players_showpic() { _retro_display_players_player showpic; }

_retro_display_players_picture_tool() {
  local current=${COMP_WORDS[COMP_CWORD]} previous=${COMP_WORDS[COMP_CWORD-1]}
  local subcommand="" i
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      to-pcx | from-pcx | thumbnail | convert | gallery | unpack | pack | new) subcommand=${COMP_WORDS[i]}; break ;;
    esac
  done
  COMPREPLY=()
  local options
  case $subcommand in
    "") mapfile -t COMPREPLY < <(compgen -W "unpack pack new convert gallery thumbnail to-pcx from-pcx --help --version" -- "$current"); return ;;
    to-pcx) options="--help" ;;
    unpack) options="--help --force" ;;
    pack) options="--help --allow-broken" ;;
    new) options="--help --force --picture" ;;
    from-pcx)
      options="--help --depth --dither"
      case $previous in
        --depth) mapfile -t COMPREPLY < <(compgen -W "auto 1 2 3 4 8" -- "$current"); return ;;
        --dither) mapfile -t COMPREPLY < <(compgen -W "none floyd-steinberg ordered" -- "$current"); return ;;
      esac
      ;;
    thumbnail)
      options="--help --size"
      [[ $previous == --size ]] && { mapfile -t COMPREPLY < <(compgen -W "128 256 512 1024" -- "$current"); return; }
      ;;
    convert)
      options="--help --out --jobs --files-from"
      case $previous in
        --out) compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -d -- "$current"); return ;;
        --files-from) _retro_display_players_files "$current"; return ;;
        --jobs) return ;;
      esac
      ;;
    gallery)
      options="--help --out --player --url --offline --verbose --jobs"
      case $previous in
        --out | --player) compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -d -- "$current"); return ;;
        --url | --jobs) return ;;
      esac
      compopt -o filenames 2>/dev/null
      [[ $current != -* ]] && { mapfile -t COMPREPLY < <(compgen -d -- "$current"); return; }
      ;;
  esac
  if [[ $current == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$current")
  else
    _retro_display_players_files "$current"
  fi
}

complete -F _retro_display_players_intro intro
complete -F _retro_display_players_showpic showpic
complete -F _retro_display_players_picture_tool picture-tool
