#!/usr/bin/env bash
# Drops a stage pack onto the real SDL2 window under Xvfb as a file manager does (the XDND
# protocol, tests/scripts/xdnd_drop.py) while the title shows: the game plays the pack's first
# stage at once, the run's recording notes the drop, and that recording replayed headless with
# --pack gives the window's trace line for line.
# usage: real_drop.sh GAME CONTENT_DIR PACK
set -u
game=$(realpath "$1")
content=$(realpath "$2")
pack=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/scripts/real_common.sh
. "$here/real_common.sh"

start_xvfb
watch_screens "$game" "$content"

cd "$work" || fail "cannot enter $work"
SDL_AUDIODRIVER=dummy "$game" --window --content "$content" --seed 1 --record "$work/run.rec" \
  --trace "$work/window.jsonl" >"$work/game.log" 2>&1 &
game_pid=$!
wait_window
wait_for 10 "the team logo" logo_shown
wait_for 30 "the title" title_shown

/usr/bin/python3 "$here/xdnd_drop.py" "$window" "$pack" 640 480 >"$work/drop.log" 2>&1 ||
  fail "the drop was not taken: $(cat "$work/drop.log")"
# The pack's first stage: its start message, then play.
deadline=$((SECONDS + 20))
until tail -n 1 "$work/window.jsonl" 2>/dev/null | grep -q '"scene":"playFrame"'; do
  [ $SECONDS -lt $deadline ] || fail "no play after the drop: $(tail -n 1 "$work/window.jsonl")"
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended after the drop: $(cat "$work/game.log")"
  sleep 0.2
done
sleep 1
press Escape
ends_within 10 Escape

grep -Eq '^[0-9]+ drop( |$)' "$work/run.rec" || fail "the recording has no drop line"
# The stage played is the pack's: its first play frame is the headless --pack run's.
printf '450 key Space down\n455 key Space up\n490 key Space down\n495 key Space up\n' \
  >"$work/into-play.txt"
"$game" --headless --content "$content" --pack "$pack" --seed 1 --input "$work/into-play.txt" \
  --frames 900 --trace "$work/pack.jsonl" >/dev/null 2>&1 || fail "the headless pack run failed"
units() { grep '"scene":"playFrame"' "$1" | head -n 1 | grep -o '"units":\[.*\]\]'; }
[ -n "$(units "$work/pack.jsonl")" ] || fail "the headless pack run did not reach play"
[ "$(units "$work/window.jsonl")" = "$(units "$work/pack.jsonl")" ] ||
  fail "the window did not play the pack's first stage"

"$game" --headless --content "$content" --pack "$pack" --replay "$work/run.rec" \
  --trace "$work/replayed.jsonl" --frames "$(wc -l <"$work/window.jsonl")" >"$work/replay.log" 2>&1 ||
  fail "the replay failed: $(cat "$work/replay.log")"
if ! cmp -s "$work/window.jsonl" "$work/replayed.jsonl"; then
  diff "$work/window.jsonl" "$work/replayed.jsonl" | head -n 4 | cut -c 1-240
  fail "the headless replay differs from the window's run"
fi
echo "the dropped pack played in the window; its replay agrees over $(wc -l <"$work/window.jsonl") flips"
