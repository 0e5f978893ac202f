#!/usr/bin/env bash
# CPU the Windows game uses in its real window (scale 2) under Wine and a private Xvfb: over 10 s
# of the title, 10 s of play of the first stage and 10 s of play while the view scrolls (every
# frame a new picture), the game process's CPU time (every thread,
# user + system, from /proc) and the Wine server's, as a share of one core against the wall clock
# of the same interval; the flips counted from the trace over the same interval show that 60 a
# second are kept. Goals: the game process under 5 % on the title, under 15 % in play.
# usage: bench/idle_cpu_wine.sh [EXE [CONTENT_DIR]]   (defaults: build-win/aura-tactics.exe,
#                                                      build/content; made by tools/windows)
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
exe=$(realpath "${1:-$root/build-win/aura-tactics.exe}")
content=$(realpath "${2:-$root/build/content}")
seconds=${AURA_IDLE_SECONDS:-10}
wine=/usr/lib/wine/wine64
export WINEPREFIX="$root/build-win/wine-prefix" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
work=$(mktemp -d)
xvfb_pid=""
game_pid=""
trap '[ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null; /usr/lib/wine/wineserver -k 2>/dev/null;
      [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT

for number in $(seq 230 300); do
  [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] || break
done
export DISPLAY=:$number
Xvfb "$DISPLAY" -screen 0 1600x1200x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
"$wine" wineboot -i >/dev/null 2>&1 || true

ticks() { if [ -r "$1" ]; then awk '{ print $14 + $15 }' "$1"; else echo 0; fi; }
hz=$(getconf CLK_TCK)

# The Wine server of this prefix: its working folder is named after the prefix's device and inode.
server_of_prefix() {
  local id pid
  id=$(printf 'server-%x-%x' "$(stat -c %d "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
  for pid in $(pgrep -x wineserver64; pgrep -x wineserver); do
    case "$(readlink "/proc/$pid/cwd")" in */"$id") echo "$pid"; return ;; esac
  done
}

measure() {
  local server p0 s0 p1 s1 f0 f1 start end
  server=$(server_of_prefix)
  p0=$(ticks "/proc/$game_pid/stat")
  s0=$(ticks "/proc/$server/stat")
  f0=$(wc -l < "$work/trace.jsonl")
  start=$(date +%s.%N)
  sleep "$seconds"
  p1=$(ticks "/proc/$game_pid/stat")
  s1=$(ticks "/proc/$server/stat")
  f1=$(wc -l < "$work/trace.jsonl")
  end=$(date +%s.%N)
  awk -v name="$1" -v p="$((p1 - p0))" -v s="$((s1 - s0))" -v f="$((f1 - f0))" -v hz="$hz" \
    -v t0="$start" -v t1="$end" 'BEGIN { wall = t1 - t0;
      printf "%-6s game process %5.1f %%   wine server %5.1f %%   flips %5.1f a second   (%.1f s)\n",
             name, 100 * p / hz / wall, 100 * s / hz / wall, f / wall, wall }'
}

cd "$work" || exit 1
"$wine" "$exe" --window=${AURA_SCALE:-2} --content "$content" --trace "$work/trace.jsonl" >"$work/game.log" 2>&1 &
game_pid=$!
# shellcheck source=bench/idle_screens.sh
. "$root/bench/idle_screens.sh"
measure_screens 300
