#!/usr/bin/env bash
# CPU the game uses in a real SDL2 window (scale 2) under a private Xvfb: over 10 s of the title
# and 10 s of play of the first stage, the main thread's and the whole process's CPU time
# (user + system, from /proc) as a share of one core, i.e. against the wall clock of the same
# interval. Goals: main thread under 5 % on the title, under 15 % in play. Play is measured twice:
# as the stage opens (the units stand, the goal and the clock animate) and while the view scrolls
# back and forth (every frame a new picture).
# usage: bench/idle_cpu.sh [GAME [CONTENT_DIR]]      (defaults: build/aura-tactics, build/content)
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
game=$(realpath "${1:-$root/build/aura-tactics}")
content=$(realpath "${2:-$root/build/content}")
seconds=${AURA_IDLE_SECONDS:-10}
work=$(mktemp -d)
xvfb_pid=""
game_pid=""
trap '[ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null; [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT

for number in $(seq 130 200); do
  [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] || break
done
export DISPLAY=:$number SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=$work/config
Xvfb "$DISPLAY" -screen 0 1600x1200x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

# CPU ticks (user + system) of /proc/PID/stat or /proc/PID/task/TID/stat.
ticks() { awk '{ print $14 + $15 }' "$1"; }
hz=$(getconf CLK_TCK)

# measure NAME: CPU of the main thread and of the process over $seconds of wall time.
measure() {
  local thread=/proc/$game_pid/task/$game_pid/stat process=/proc/$game_pid/stat
  local t0 p0 t1 p1 start end
  t0=$(ticks "$thread")
  p0=$(ticks "$process")
  start=$(date +%s.%N)
  sleep "$seconds"
  t1=$(ticks "$thread")
  p1=$(ticks "$process")
  end=$(date +%s.%N)
  awk -v name="$1" -v t="$((t1 - t0))" -v p="$((p1 - p0))" -v hz="$hz" -v s="$start" -v e="$end" \
    'BEGIN { wall = e - s; printf "%-6s main thread %5.1f %%   process %5.1f %%   (%.1f s)\n",
             name, 100 * t / hz / wall, 100 * p / hz / wall, wall }'
}

cd "$work" || exit 1
"$game" --window=2 --content "$content" --trace "$work/trace.jsonl" >"$work/game.log" 2>&1 &
game_pid=$!
# shellcheck source=bench/idle_screens.sh
. "$root/bench/idle_screens.sh"
measure_screens 150
