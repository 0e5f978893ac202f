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
trace=$work/window.jsonl
SDL_AUDIODRIVER=dummy "$game" --window --content "$content" --seed 1 --record "$work/run.rec" \
  --trace "$trace" >"$work/game.log" 2>&1 &
game_pid=$!
wait_window
wait_for 10 "the team logo" logo_shown
wait_for 30 "the title" title_shown

drop_into_play "$pack" "$work/window.jsonl" 20

# The stage played is the pack's: its first play frame is the headless --pack run's.
printf '450 key Space down\n455 key Space up\n490 key Space down\n495 key Space up\n' \
  >"$work/into-play.txt"
"$game" --headless --content "$content" --pack "$pack" --seed 1 --input "$work/into-play.txt" \
  --frames 900 --trace "$work/pack.jsonl" >/dev/null 2>&1 || fail "the headless pack run failed"
units() { grep '"scene":"playFrame"' "$1" | head -n 1 | grep -o '"units":\[.*\]\]'; }
[ -n "$(units "$work/pack.jsonl")" ] || fail "the headless pack run did not reach play"
[ "$(units "$work/window.jsonl")" = "$(units "$work/pack.jsonl")" ] ||
  fail "the window did not play the pack's first stage"

replays_alike "$game" "$content" "$pack" "$work/run.rec" "$work/window.jsonl"
echo "the dropped pack played in the window; its replay agrees over $(wc -l <"$work/window.jsonl") flips"
