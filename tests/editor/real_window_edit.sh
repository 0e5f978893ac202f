#!/usr/bin/env bash
# The editor in a real SDL2 window under Xvfb: xdotool picks a tile from the palette, paints one
# cell of the first stage, saves with Ctrl+S and leaves with Escape; the map file then differs
# from the one before in that one cell only.
# usage: real_window_edit.sh GAME CONTENT_DIR
set -u
game=$(realpath "$1")
content=$(realpath "$2")
# shellcheck source=tests/scripts/real_common.sh
. "$(dirname "$0")/../scripts/real_common.sh"

start_xvfb
cp -r "$content" "$work/content"
cp "$work/content/map.txt" "$work/map-before.txt"
cd "$work" || fail "cannot enter $work"
trace=$work/editor.jsonl
SDL_AUDIODRIVER=dummy "$game" --window --content "$work/content" --edit 0 --trace "$trace" \
  >"$work/game.log" 2>&1 &
game_pid=$!
wait_window

# A click at a game pixel: the window shows each game pixel as 2 x 2.
click() {
  xdotool mousemove --window "$window" $(($1 * 2 + 1)) $(($2 * 2 + 1))
  between_inputs
  xdotool mousedown 1
  between_inputs
  xdotool mouseup 1
  between_inputs
}

# Tile 40 of the palette (column 4, row 4 of nine a row, 10 x 10 from game pixel 545, 60), then
# the cell of column 2, row 5 of the first stage (its view starts 60 pixels down).
click $((545 + 4 * 10 + 5)) $((60 + 4 * 10 + 5))
click $((2 * 30 + 15)) $((5 * 30 + 15 - 60))
xdotool keydown ctrl
between_inputs
press s
xdotool keyup ctrl
between_inputs
saved() { grep -q "editor: saved stage 1" "$work/game.log"; }
wait_until 10 "the save's report" saved
press Escape
for _ in $(seq 50); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "Escape did not leave the saved editor"
wait "$game_pid" || fail "the editor ended with status $?: $(cat "$work/game.log")"
game_pid=""

# Row 5 of stage 1 is line 6 of the map file; its third value is now 40; nothing else changed.
python3 - "$work/map-before.txt" "$work/content/map.txt" <<'PY' || fail "the map file did not change as painted"
import sys
before = open(sys.argv[1]).read().split("\n")
after = open(sys.argv[2]).read().split("\n")
changed = [i for i in range(max(len(before), len(after)))
           if (before[i] if i < len(before) else None) != (after[i] if i < len(after) else None)]
expected = before[5].split(",")
expected[2] = "40"
sys.exit(0 if changed == [5] and after[5] == ",".join(expected) else 1)
PY
echo "PASS: the editor in a real window painted a tile and saved it"
