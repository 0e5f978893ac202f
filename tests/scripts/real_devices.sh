#!/usr/bin/env bash
# The SDL window's gamepad and bound keys under Xvfb: a virtual game controller plays the first
# stage's pad solution (tests/solutions/devices/stage1-pad.txt) through SDL's game controller
# events, moving the cursor, dragging a unit and charging both (seen in the trace); then a key
# bound in the settings file's [keys] section scrolls the map while the arrow key it replaced
# does not.
# The pad's cursor moves by the time its frames take, so the pad's run, timed by flips, needs a
# machine that keeps 60 frames a second: PART "pad" or "keys" runs one of the two (default both).
# usage: real_devices.sh GAME CONTENT_DIR SOURCE_DIR [PART]
set -u
game=$(realpath "$1")
content=$(realpath "$2")
source_dir=$(realpath "$3")
part=${4:-both}
# shellcheck source=tests/scripts/real_common.sh
. "$(dirname "$0")/real_common.sh"

start_xvfb
watch_screens "$game" "$content"
cd "$work" || fail "cannot enter $work"
# The player's own settings stay out of it.
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME/aura-tactics"

# 1. The virtual pad: the stage's solution in real time.
pad_part() {
  trace=$work/pad-trace.jsonl
  AURA_SDL_VIRTUAL_PAD="$source_dir/tests/solutions/devices/stage1-pad.txt" SDL_AUDIODRIVER=dummy \
    "$game" --window --seed 1 --content "$content" \
    --trace "$trace" >"$work/pad.log" 2>&1 &
  game_pid=$!
  wait_window
  # The stage is cleared about flip 870: 15 s at 60 flips a second.
  pad_done() { grep -q '"stageClearFrame"' "$trace" || [ "$(flips)" -gt 1300 ]; }
  wait_until 60 "the pad's run to clear the stage or pass flip 1300" pad_done
  press Escape
  ends_within 10 "Escape after the pad's run" "$work/pad.log"
  python3 - "$work/pad-trace.jsonl" <<'PY' || fail "the virtual pad's run does not show its gestures"
import json, sys
play = [json.loads(l) for l in open(sys.argv[1]) if '"playFrame"' in l]
if not play: sys.exit('no play frames')
moved = [i for i in (1, 2) if any(abs(f['units'][i][0] - 195) > 30 for f in play)]
charged = [i for i in (1, 2) if any(f['units'][i][2] == 10 for f in play)]
cleared = any('"stageClearFrame"' in l for l in open(sys.argv[1]))
print('pad: units dragged %s, charged %s, stage cleared %s' % (moved, charged, cleared))
sys.exit(0 if moved == [1, 2] and charged == [1, 2] else 1)
PY
}

# 2. "right" bound to D in the settings file: D scrolls right, the Right arrow no more.
keys_part() {
  printf '[keys]\nright = D\n' >"$XDG_CONFIG_HOME/aura-tactics/settings.ini"
  trace=$work/keys-trace.jsonl
  SDL_AUDIODRIVER=dummy "$game" --window --content "$content" \
    --trace "$trace" >"$work/game.log" 2>&1 &
  game_pid=$!
  wait_window
  wait_for 10 "the team logo" logo_shown
  wait_for 30 "the title" title_shown
  space_to_first_stage
  # Each key held for 30 flips (half a second), then released until the game has seen it.
  xdotool keydown Right
  after_flips 30
  xdotool keyup Right
  between_inputs
  # The trace's whole lines so far: one a flip, from flip 1.
  mark=$(($(flips) - 1))
  xdotool keydown d
  after_flips 30
  xdotool keyup d
  between_inputs
  press Escape
  ends_within 10 Escape
  python3 - "$work/keys-trace.jsonl" "$mark" <<'PY' || fail "the bound key did not scroll as bound"
import json, sys
play = [json.loads(l) for l in open(sys.argv[1]) if '"playFrame"' in l]
mark = int(sys.argv[2])
first = play[0]['scroll'][0]
at_mark = [f for f in play if f['flip'] <= mark][-1]['scroll'][0]
last = play[-1]['scroll'][0]
print('keys: scroll x %d at the start, %d after Right, %d after D' % (first, at_mark, last))
sys.exit(0 if at_mark == first and last > at_mark else 1)
PY
}

[ "$part" = keys ] || pad_part
[ "$part" = pad ] || keys_part
