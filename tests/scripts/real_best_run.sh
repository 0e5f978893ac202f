#!/usr/bin/env bash
# Clears the first stage in a real SDL2 window under Xvfb as a person would (the striker above the
# goal, the scout below it, both charged with spell 0), then quits: the game keeps the run as the
# stage's best in the data folder, --runs lists it, and --verify of the kept recording matches.
# usage: real_best_run.sh GAME CONTENT_DIR
set -u
game=$(realpath "$1")
content=$(realpath "$2")
# shellcheck source=tests/scripts/real_common.sh
. "$(dirname "$0")/real_common.sh"

start_xvfb
watch_screens "$game" "$content"

cd "$work" || fail "cannot enter $work"
trace=$work/window.jsonl
SDL_AUDIODRIVER=dummy "$game" --window --content "$content" --trace "$trace" >"$work/game.log" 2>&1 &
game_pid=$!
wait_window
wait_for 10 "the team logo" logo_shown
wait_for 30 "the title" title_shown
space_to_first_stage

# At scale 2 with the view at (0, 60): the striker (195, 285) to above the goal, the scout
# (195, 375) to below it, then both charged once they stand.
gesture() {
  xdotool mousemove --window "$window" "$1" "$2"
  between_inputs
  xdotool mousedown "$5"
  between_inputs
  xdotool mousemove --window "$window" "$3" "$4"
  between_inputs
  xdotool mouseup "$5"
  between_inputs
}
# Units 1 and 2 have left their places and stood still over the last ten flips.
both_stand() {
  tail -n 10 "$trace" | python3 -c '
import json, sys
lines = [json.loads(l) for l in sys.stdin]
if len(lines) < 10 or any(f["scene"] != "playFrame" for f in lines): sys.exit(1)
at = [[f["units"][i][:2] for i in (1, 2)] for f in lines]
sys.exit(0 if all(a == at[0] for a in at) and all(u[0] != 195 for u in at[0]) else 1)'
}
gesture 390 450 690 480 1
gesture 390 630 720 680 1
wait_until 20 "the striker and the scout standing at the goal" both_stand
gesture 664 474 664 474 3
gesture 696 674 696 674 3
wait_trace 20 "the first stage cleared" '"scene":"stageClearFrame"'
press Escape
ends_within 10 Escape

index="$XDG_DATA_HOME/aura-tactics/runs/runs.txt"
[ -f "$index" ] || fail "no best runs kept: $(ls -R "$XDG_DATA_HOME" 2>&1 | head)"
grep -q '^[0-9a-f]\{64\} 0 ' "$index" || fail "the first stage has no best run: $(cat "$index")"
"$game" --runs | grep -q 'stage 1 ' || fail "--runs does not list the first stage"
kept="$XDG_DATA_HOME/aura-tactics/runs/$(awk '$2 == 0 {print $5}' "$index")"
out=$("$game" --content "$content" --verify "$kept") || fail "the kept run does not verify: $out"
case $out in *'"verdict":"match"'*) ;; *) fail "verify of the kept run: $out" ;; esac
left=$(ls "$XDG_DATA_HOME/aura-tactics/runs" | grep -v '\.rec$\|^runs\.txt$\|^runs\.lock$')
[ -z "$left" ] || fail "the run left files behind: $left"
echo "the window run's clear of the first stage is kept and verifies: $(cat "$index")"
