#!/usr/bin/env bash
# Starts the game through ./play in a real SDL2 window under Xvfb, sends Escape with xdotool, and
# expects the program to end with status 0 within a few seconds.
set -u
root=$1
display=:$((90 + RANDOM % 200))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display SDL_AUDIODRIVER=dummy
"$root/play" &
game=$!
window=""
# ./play first brings the build up to date, so allow it a while.
for _ in $(seq 1200); do
  window=$(xdotool search --name '^Direct X$' 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "no window titled 'Direct X' appeared within 120 seconds"
  kill $game 2>/dev/null
  exit 1
fi
sleep 1
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key Escape
for _ in $(seq 50); do
  kill -0 $game 2>/dev/null || break
  sleep 0.1
done
if kill -0 $game 2>/dev/null; then
  echo "the game did not end within 5 seconds of Escape"
  kill -9 $game
  exit 1
fi
wait $game
status=$?
echo "exit status $status"
[ $status -eq 0 ]
