#!/usr/bin/env bash
# CPU use of a program showing a window, measured in a private X server.
#
#   scripts/window-cpu.sh [-t SECONDS] COMMAND [ARGS...]
#
# Runs COMMAND under xvfb-run (1280x1024, 24 bits) for SECONDS (10 unless given), then prints
# the process's user + system CPU time over the wall time it ran, as a share of one core.
# Afterwards the program gets Escape through xdotool, and is killed if it is still running
# after a few seconds. Exit status: 0 when the figure was taken, 2 on wrong use.
set -euo pipefail

seconds=10
if [[ "${1:-}" == "-t" ]]; then
  seconds="${2:?-t needs a number of seconds}"
  shift 2
fi
if [[ $# -eq 0 ]]; then
  echo "usage: $0 [-t SECONDS] COMMAND [ARGS...]" >&2
  exit 2
fi

if [[ -z "${WINDOW_CPU_INSIDE:-}" ]]; then
  for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is needed" >&2; exit 2; }
  done
  WINDOW_CPU_INSIDE=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" -t "$seconds" "$@"
fi

# Inside the X server from here on.
ticks_per_second=$(getconf CLK_TCK)

# utime + stime of a process (zombies included), in clock ticks; fields after the
# parenthesised command name, which may itself hold spaces.
cpu_ticks() {
  local stat rest
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  rest=${stat##*) }
  read -r -a fields <<<"$rest"
  # rest starts at field 3 (state): utime is field 14, stime 15.
  echo $((fields[11] + fields[12]))
}

"$@" &
pid=$!
start_ns=$(date +%s%N)
deadline_ns=$((start_ns + seconds * 1000000000))
ticks=0
while :; do
  if t=$(cpu_ticks "$pid"); then ticks=$t; fi
  state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null || echo gone)
  [[ "$state" == Z || "$state" == gone ]] && break
  (($(date +%s%N) >= deadline_ns)) && break
  sleep 0.1
done
end_ns=$(date +%s%N)
if t=$(cpu_ticks "$pid"); then ticks=$t; fi

# Ask the program to stop, then insist.
if kill -0 "$pid" 2>/dev/null && [[ "$state" != Z ]]; then
  window=$(xdotool search --pid "$pid" 2>/dev/null | head -n 1 || true)
  if [[ -n "$window" ]]; then
    xdotool windowfocus --sync "$window" key Escape 2>/dev/null || true
  fi
  for _ in $(seq 30); do
    kill -0 "$pid" 2>/dev/null || break
    [[ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" == Z ]] && break
    sleep 0.1
  done
  kill -TERM "$pid" 2>/dev/null || true
  sleep 0.5
  kill -KILL "$pid" 2>/dev/null || true
fi
wait "$pid" 2>/dev/null || true

awk -v ticks="$ticks" -v hz="$ticks_per_second" -v ns="$((end_ns - start_ns))" 'BEGIN {
  cpu = ticks / hz; wall = ns / 1e9;
  printf "cpu: %.1f%% of one core (%.2f s user+system over %.2f s wall)\n", 100 * cpu / wall, cpu, wall
}'
