#!/usr/bin/env bash
# A replay in a real SDL2 window under Xvfb, driven by the player's own mouse and keys: a click on
# the timeline's bar seeks, Space pauses (the position stands still), Up makes it faster, T hands
# the game over (the trace stops saying where a replay stands) and Escape ends it; I shows the
# recorded player's presses over the paused picture, and only while shown.
# usage: real_replay_timeline.sh GAME CONTENT_DIR SOURCE_DIR
set -u
game=$(realpath "$1")
content=$(realpath "$2")
source=$(realpath "$3")
# shellcheck source=tests/scripts/real_common.sh
. "$(dirname "$0")/real_common.sh"

"$game" --headless --content "$content" --seed 1 --input "$source/content/solutions/full-game.txt" \
  --frames 3000 --record "$work/game.rec" >"$work/record.log" 2>&1 ||
  fail "the recorded run: $(tail -3 "$work/record.log")"

start_xvfb
cd "$work" || fail "cannot enter $work"
trace="$work/window.jsonl"
SDL_AUDIODRIVER=dummy "$game" --window=1 --content "$content" --replay "$work/game.rec" \
  --trace "$trace" >"$work/game.log" 2>&1 &
game_pid=$!
wait_window

# trace_until SECONDS WHAT PYTHON: polls the trace until the expression holds of its lines
# (`lines`, each a parsed object); fails after SECONDS.
trace_until() {
  local seconds=$1 what=$2 test=$3
  local deadline=$((SECONDS + seconds))
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $what"
    python3 - "$trace" "$test" <<'PY' && return 0
import json, sys
lines = []
for text in open(sys.argv[1]):
    try: lines.append(json.loads(text))
    except ValueError: pass
sys.exit(0 if lines and eval(sys.argv[2]) else 1)
PY
    sleep 0.2
  done
  fail "$what did not happen within $seconds s"
}

trace_until 20 "the replay playing" "lines[-1]['replay']['at'] > 120"
# A click three quarters along the bar's track (game pixels 8 to 500 on row 466) seeks there.
xdotool mousemove --window "$window" 377 466
sleep 0.2
xdotool mousedown 1
sleep 0.1
xdotool mouseup 1
trace_until 10 "the seek of the click" \
  "any(b['flip'] > a['flip'] + 300 and 2100 < b['flip'] < 2400 for a, b in zip(lines, lines[1:]))"
echo "ok: a click on the bar seeks"

press space
trace_until 10 "the pause" "len(lines) > 30 and all(l['replay']['paused'] for l in lines[-30:])"
python3 - "$trace" <<'PY' || fail "the position moved while paused"
import json, sys
last = [json.loads(l) for l in open(sys.argv[1])][-30:]
sys.exit(0 if len({l['replay']['at'] for l in last}) == 1 else 1)
PY
echo "ok: Space pauses and the position stands still"

press Up
trace_until 10 "the faster speed" "lines[-1]['replay']['speed'] == 2"
press space
trace_until 10 "the replay going on" "not lines[-1]['replay']['paused']"
echo "ok: Up doubles the speed"

press t
trace_until 10 "the take-over" "'replay' not in lines[-1]"
echo "ok: T hands the game over"
press Escape
ends_within 10 Escape

# Just after the recorded player's first presses in stage 1 (flips 481 to 483), paused at 485: I draws
# their marks over the play field, and a second I takes them away.
: >"$trace"
SDL_AUDIODRIVER=dummy "$game" --window=1 --content "$content" --replay "$work/game.rec" \
  --seek 484 --trace "$trace" >"$work/game.log" 2>&1 &
game_pid=$!
wait_window
trace_until 20 "the replay at its seek" "lines[-1]['replay']['at'] >= 484"
press space
trace_until 10 "the pause" "len(lines) > 10 and all(l['replay']['paused'] for l in lines[-10:])"
# Left steps back a flip at a time to 485, however far the replay ran before Space came.
at=$(tail -n 1 "$trace" | python3 -c 'import json, sys; print(json.loads(sys.stdin.read())["replay"]["at"])')
[ "$at" -gt 485 ] && xdotool key --repeat $((at - 485)) --delay 30 Left
trace_until 20 "the steps back to 485" "lines[-1]['replay']['at'] == 485"
sleep 0.3
shoot without
press i
sleep 0.3
shoot with
press i
sleep 0.3
shoot again
! pixels same "$work/with.ppm" 1 "$work/without.ppm" 0 0 540 440 ||
  fail "I drew no input marks over the play field"
pixels same "$work/again.ppm" 1 "$work/without.ppm" 0 0 540 440 ||
  fail "the input marks stayed after the second I"
echo "ok: I shows the input marks, and only while shown"
press Escape
ends_within 10 Escape
