#!/usr/bin/env bash
# Frames a second of a real SDL2 window under a private Xvfb at each assist speed: a recording of
# the first stage's solution replayed in the window with --set speed=N, its trace polled for the
# wall time of flips 760 to 940 (play). Goal: speed 100 about 60, 75 about 45, 50 about 30 flips a
# second, each within 5 % of 60 * N / 100.
# usage: bench/assist_speed.sh [GAME [CONTENT_DIR]]      (defaults: build/aura-tactics, build/content)
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
game=$(realpath "${1:-$root/build/aura-tactics}")
content=$(realpath "${2:-$root/build/content}")
work=$(mktemp -d)
xvfb_pid=""
game_pid=""
trap '[ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null; [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT

for number in $(seq 130 200); do
  [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] || break
done
export DISPLAY=:$number SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
Xvfb "$DISPLAY" -screen 0 1600x1200x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

"$game" --headless --content "$content" --input "$root/content/solutions/stage1.txt" \
  --frames 1000 --record "$work/stage1.rec" >/dev/null || exit 1

# flips_at N: waits until the trace has N lines; prints the wall time then, in seconds.
flips_at() {
  while [ ! -f "$work/trace.jsonl" ] || [ "$(wc -l <"$work/trace.jsonl")" -lt "$1" ]; do
    kill -0 "$game_pid" 2>/dev/null || return 1
    sleep 0.005
  done
  date +%s.%N
}

for speed in 100 75 50; do
  rm -f "$work/trace.jsonl"
  "$game" --window --content "$content" --replay "$work/stage1.rec" --set "speed=$speed" \
    --trace "$work/trace.jsonl" >"$work/game.log" 2>&1 &
  game_pid=$!
  start=$(flips_at 760) || { echo "speed $speed: the game ended early"; cat "$work/game.log"; exit 1; }
  end=$(flips_at 940) || { echo "speed $speed: the game ended early"; exit 1; }
  kill "$game_pid" 2>/dev/null
  wait "$game_pid" 2>/dev/null
  game_pid=""
  awk -v speed="$speed" -v s="$start" -v e="$end" 'BEGIN {
    fps = 180 / (e - s); goal = 60 * speed / 100;
    printf "speed %3d: %5.1f flips a second (goal %4.1f, %+.1f %%)\n", speed, fps, goal,
           100 * (fps - goal) / goal }'
done
