#!/usr/bin/env bash
# A stage pack dropped onto the Windows game's real window under Wine and Xvfb, as a file manager
# drops it (XDND, which Wine hands to the window as WM_DROPFILES): the game plays the pack's first
# stage at once, the recording notes the drop, and the native game's headless replay of that
# recording with --pack gives the window's trace line for line.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
native="$root/build/aura-tactics"
content="$root/build/content"
pack="$content/packs/trials.zip"
# shellcheck source=tests/scripts/real_common.sh
. "$root/tests/scripts/real_common.sh"
under_wine "$root"

start_xvfb
watch_screens "$native" "$content"

cd "$work" || fail "cannot enter $work"
"$wine" "$exe" --window --content "$content" --seed 1 --record "$work/run.rec" \
  --trace "$work/window.jsonl" >"$work/game.log" 2>&1 &
game_pid=$!
wait_window
wait_for 20 "the team logo" logo_shown
wait_for 40 "the title" title_shown

drop_into_play "$pack" "$work/window.jsonl" 30

tr -d '\r' <"$work/run.rec" >"$work/run.txt"
tr -d '\r' <"$work/window.jsonl" >"$work/window.txt"
replays_alike "$native" "$content" "$pack" "$work/run.txt" "$work/window.txt"
echo "the pack dropped onto the Windows window played; its native replay agrees over $(wc -l <"$work/window.txt") flips"
