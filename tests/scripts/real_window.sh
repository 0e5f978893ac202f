#!/usr/bin/env bash
# Plays the game in a real SDL2 window under Xvfb as a person would (Space through the title, a
# drag that moves a unit, a right click that charges one, "Z", Escape), checks photographs of the
# window, then replays the recording of that run headless and compares the traces flip by flip.
# usage: real_window.sh GAME CONTENT_DIR
set -u
game=$(realpath "$1")
content=$(realpath "$2")
# shellcheck source=tests/scripts/real_common.sh
. "$(dirname "$0")/real_common.sh"

start_xvfb
watch_screens "$game" "$content"

cd "$work" || fail "cannot enter $work"
trace=$work/window-trace.jsonl
SDL_AUDIODRIVER=dummy "$game" --window --content "$content" --record "$work/recording.txt" \
  --trace "$work/window-trace.jsonl" >"$work/game.log" 2>&1 &
game_pid=$!
wait_window

# The team logo on black, then the title's tiles reach the corners.
wait_for 10 "the team logo" logo_shown
wait_for 30 "the title" title_shown
cp "$work/poll.ppm" "$work/title.ppm"

# Space through the title into play of the first stage.
space_to_first_stage
pixels fill "$work/poll.ppm" 2 "$fill_r" "$fill_g" "$fill_b" ||
  fail "the side panel in play does not show its fill colour ($fill_r $fill_g $fill_b)"

# Move one unit and charge another with spell 0, then choose the next spell.
drag_and_charge
press z
wait_trace 10 "the next spell after Z" '"spell":1,'
first_plate_unlit() { ! play_shown; }
wait_for 10 "the first spell's plate without its highlight after Z" first_plate_unlit
cp "$work/poll.ppm" "$work/after.ppm"
pixels fill "$work/after.ppm" 2 "$fill_r" "$fill_g" "$fill_b" ||
  fail "the side panel lost its fill colour after the gestures"

press Escape
ends_within 10 Escape

# The gestures reached the game: the unit moved, the other was charged, the spell changed.
python3 - "$work/window-trace.jsonl" <<'EOF' || fail "the window run's trace does not show the gestures"
import json, sys
play = [json.loads(l) for l in open(sys.argv[1]) if '"playFrame"' in l]
if not play: sys.exit('no play frames')
moved = any(f['units'][1][0] != 195 for f in play)
charged = any(f['units'][2][2] == 10 for f in play)
last = play[-1]
print('play frames %d, unit moved %s, unit charged %s, spell %d, stocks %s' %
      (len(play), moved, charged, last['spell'], last['stocks']))
# One charge of spell 0 used, whatever the stage gives.
used = play[0]['stocks'][0] - last['stocks'][0]
sys.exit(0 if moved and charged and last['spell'] == 1 and used == 1 else 1)
EOF

# The recording replayed headless gives the same trace, flip by flip.
"$game" --headless --content "$content" --replay "$work/recording.txt" \
  --trace "$work/replay-trace.jsonl" >"$work/replay.log" 2>&1 ||
  fail "the headless replay failed: $(cat "$work/replay.log")"
# A replay's lines also say where the replay stands; the rest is the recorded run's.
sed -i 's/,"replay":{[^}]*}//' "$work/replay-trace.jsonl"
if ! cmp -s "$work/window-trace.jsonl" "$work/replay-trace.jsonl"; then
  echo "recorded run: $(wc -l <"$work/window-trace.jsonl") flips," \
    "replay: $(wc -l <"$work/replay-trace.jsonl") flips; first difference:"
  diff "$work/window-trace.jsonl" "$work/replay-trace.jsonl" | head -n 6
  fail "the replay's trace differs from the recorded run's"
fi
echo "window run and headless replay agree over $(wc -l <"$work/window-trace.jsonl") flips" \
  "(recording: $(wc -l <"$work/recording.txt") lines)"
