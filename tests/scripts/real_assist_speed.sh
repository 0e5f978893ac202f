#!/usr/bin/env bash
# The assist speed in a real SDL2 window under Xvfb: a run at speed = 50 (Space through the title,
# a drag, a charge, Escape) is recorded with its "assist speed 50" line; the recording verifies as
# "assisted", and replayed headless at full speed gives the window run's trace flip by flip, so
# the rules saw at half the pace exactly what they see at full. (How many frames a second the
# window shows is measured by bench/assist_speed.sh, not here.)
# usage: real_assist_speed.sh GAME CONTENT_DIR
set -u
game=$(realpath "$1")
content=$(realpath "$2")
# shellcheck source=tests/scripts/real_common.sh
. "$(dirname "$0")/real_common.sh"
export XDG_CONFIG_HOME="$work/config"

start_xvfb
watch_screens "$game" "$content"

cd "$work" || fail "cannot enter $work"
trace="$work/window-trace.jsonl"
SDL_AUDIODRIVER=dummy "$game" --window --content "$content" --set speed=50 \
  --record "$work/recording.txt" --trace "$work/window-trace.jsonl" >"$work/game.log" 2>&1 &
game_pid=$!
wait_window
wait_for 30 "the title" title_shown
space_to_first_stage
drag_and_charge
after_flips 10 "the charge"
press Escape
ends_within 10 Escape

grep -qx 'assist speed 50' "$work/recording.txt" || fail "the recording has no 'assist speed 50' line"
"$game" --content "$content" --verify "$work/recording.txt" >"$work/verify.json" 2>&1 ||
  fail "the recording does not verify: $(cat "$work/verify.json")"
grep -q '"verdict":"match".*"assisted":"speed 50"' "$work/verify.json" ||
  fail "the verdict does not say assisted: $(cat "$work/verify.json")"

# At full speed, headless, the same input gives the same frames of play.
"$game" --headless --content "$content" --replay "$work/recording.txt" --set speed=100 \
  --trace "$work/replay-trace.jsonl" >"$work/replay.log" 2>&1 ||
  fail "the headless replay failed: $(cat "$work/replay.log")"
grep '"playFrame"' "$work/window-trace.jsonl" >"$work/window-play.jsonl"
# A replay's lines also say where the replay stands; the rest is the recorded run's.
grep '"playFrame"' "$work/replay-trace.jsonl" | sed 's/,"replay":{[^}]*}//' >"$work/replay-play.jsonl"
[ -s "$work/window-play.jsonl" ] || fail "the window run never played"
grep -q '"units":\[\[[^]]*\],\[[^]]*\],\[[^,]*,[^,]*,10,' "$work/window-play.jsonl" ||
  fail "the window run did not charge the unit"
if ! cmp -s "$work/window-play.jsonl" "$work/replay-play.jsonl"; then
  diff "$work/window-play.jsonl" "$work/replay-play.jsonl" | head -n 4 | cut -c 1-240
  fail "the full-speed replay's play frames differ from the window run's"
fi
echo "speed 50: window run and full-speed replay agree over $(wc -l <"$work/window-play.jsonl")" \
  "play frames; $(cat "$work/verify.json")"
