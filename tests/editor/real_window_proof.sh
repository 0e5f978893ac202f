#!/usr/bin/env bash
# The editor in a real SDL2 window under Xvfb proves the stage it saves: Ctrl+S on the first stage
# starts the solver in the background, and the panel then says the stage is proved, with its par.
# usage: real_window_proof.sh GAME CONTENT_DIR
set -u
game=$(realpath "$1")
content=$(realpath "$2")
# shellcheck source=tests/scripts/real_common.sh
. "$(dirname "$0")/../scripts/real_common.sh"

start_xvfb
cp -r "$content" "$work/content"
cd "$work" || fail "cannot enter $work"
SDL_AUDIODRIVER=dummy "$game" --window --content "$work/content" --edit 0 >"$work/game.log" 2>&1 &
game_pid=$!
wait_window

xdotool keydown ctrl
between_inputs
press s
xdotool keyup ctrl
between_inputs
saved() { grep -q "editor: saved stage 1" "$work/game.log"; }
wait_until 10 "the save's report" saved
proved() { grep -Eq "editor: stage 1 (proved|not proved)" "$work/game.log"; }
wait_until 45 "the proof's report" proved
grep -Eq "editor: stage 1 proved, par [0-9]+ frames \([0-9]+\.[0-9] s\)" "$work/game.log" ||
  fail "the saved stage was not proved: $(cat "$work/game.log")"
press Escape
for _ in $(seq 50); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "Escape did not leave the editor"
wait "$game_pid" || fail "the editor ended with status $?: $(cat "$work/game.log")"
game_pid=""
# The proof leaves nothing behind in the player's solutions folder.
leftover=$(find "$work/data" -name '.proof-*' | head -1)
[ -z "$leftover" ] || fail "the proof left $leftover"
echo "PASS: the editor proved the stage it saved and said so: $(grep -o 'stage 1 proved.*' "$work/game.log")"
