#!/usr/bin/env bash
# Starts the game through ./play in a real SDL2 window under Xvfb, sends Escape with xdotool, and
# expects the program to end with status 0 within a few seconds.
# usage: window_escape.sh SOURCE_DIR
set -u
root=$(realpath "$1")
# shellcheck source=tests/scripts/real_common.sh
. "$root/tests/scripts/real_common.sh"

start_xvfb 1024x768
export SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config"
trace=$work/trace.jsonl
# ./play first brings the build up to date, so allow it a while before the first flip.
"$root/play" --trace "$trace" >"$work/game.log" 2>&1 &
game_pid=$!
for _ in $(seq 1200); do
  [ -s "$trace" ] && break
  kill -0 "$game_pid" 2>/dev/null || fail "./play ended before the game's first flip: $(tail -3 "$work/game.log")"
  sleep 0.1
done
[ -s "$trace" ] || fail "the game made no flip within 120 s of ./play"
wait_window
press Escape
ends_within 5 Escape
