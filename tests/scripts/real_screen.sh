#!/usr/bin/env bash
# The real SDL2 window on a laptop-sized screen (Xvfb at 1366 x 768), driven with xdotool:
# --window picks the largest scale that fits and Escape ends it with status 0; --window=3 is
# reduced with a notice; a window moved above the top edge keeps running; a resized window still
# maps the mouse onto the picture (a drag on a unit selects and moves it: the trace shows it); the
# settings file is read with line-numbered warnings and a volume change is saved on exit; a lost
# display ends the game with a message and status 1.
# usage: real_screen.sh GAME CONTENT_DIR
set -u
game=$(realpath "$1")
content=$(realpath "$2")
# shellcheck source=tests/scripts/real_common.sh
. "$(dirname "$0")/real_common.sh"

start_xvfb 1366x768
cd "$work" || fail "cannot enter $work"
export SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config"

# run NAME ARGS...: starts the game in a window with a trace; sets $game_pid and $window.
run() {
  local name=$1
  shift
  trace=$work/$name.trace
  "$game" --content "$content" --trace "$trace" "$@" >"$work/$name.log" 2>&1 &
  game_pid=$!
  wait_window
}

# quit NAME: Escape, then the game must end within 10 s with status 0.
quit() {
  xdotool windowfocus --sync "$window" 2>/dev/null
  press Escape
  ends_within 10 "$1: Escape" "$work/$1.log"
}

# fits NAME WIDTH HEIGHT: the window has that size and lies on the screen.
fits() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$WIDTH" -eq "$2" ] && [ "$HEIGHT" -eq "$3" ] ||
    fail "$1: the window is $WIDTH x $HEIGHT, not $2 x $3"
  [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1366 ] && [ $((Y + HEIGHT)) -le 768 ] ||
    fail "$1: the window at $X, $Y ($WIDTH x $HEIGHT) leaves the screen"
}

# 1. --window: the largest whole scale that fits 1366 x 768 is 1.
run fit --window
fits fit 640 480
grep -q "^aura-tactics: window scale 1 (640 x 480)" "$work/fit.log" ||
  fail "--window did not say which scale it chose: $(cat "$work/fit.log")"
quit fit

# 2. --window=3 (1920 x 1440) does not fit: reduced, with a one-line notice.
run reduced --window=3
fits reduced 640 480
grep -q "^aura-tactics: window scale 3 (1920 x 1440) does not fit .* using scale 1$" \
  "$work/reduced.log" || fail "--window=3 was not reduced with a notice: $(cat "$work/reduced.log")"
quit reduced

# 3. A window moved above the top edge (the confinement would reach beyond the screen): once the
# window is there, the game goes on making flips.
run above --window
xdotool windowmove "$window" 300 -200
moved=0
for _ in $(seq 100); do
  eval "$(xdotool getwindowgeometry --shell "$window")"
  if [ "$Y" -lt 0 ]; then
    moved=1
    break
  fi
  sleep 0.05
done
[ $moved -eq 1 ] || fail "the window did not go above the screen: it is at $X, $Y"
after_flips 60 || fail "the game ended after its window went above the screen"
quit above

# 4. Resized to 1000 x 700 the picture is fitted to the height (scale 1 would leave over a third
# unused): 933 x 700 at 33, 0, game pixel x at 33 + x * 933 / 640, y at y * 700 / 480. Once the
# title (whose tiles fill the whole picture) shows there, Space through the title into play, then
# drag the kind-1 unit (game pixel 195, 225) to 140, 240.
run resized --window
wait_trace 30 "the title" '"scene":"titleFrame"'
xdotool windowsize "$window" 1000 700
picture_at() { convert "$work/poll.ppm" -trim -format '%wx%h%X%Y' info: 2>/dev/null; }
# The window reaches below the screen's edge, so the photograph holds only its rows above it.
centred() { [[ "$(picture_at)" == 933x*+33+0 ]]; }
wait_for 20 "the title centred in the resized window" centred
for _ in $(seq 40); do
  trace_shows '"playFrame"' && break
  press space
done
wait_trace 20 "play" '"playFrame"'
xdotool mousemove --window "$window" 318 329  # game pixel 195, 225
between_inputs
xdotool mousedown 1
between_inputs
xdotool mousemove --window "$window" 238 351  # game pixel 140, 240
between_inputs
xdotool mouseup 1
between_inputs
unit_dragged() {
  python3 - "$work/resized.trace" <<'PY'
import json, sys
play = [json.loads(l) for l in open(sys.argv[1]) if '"playFrame"' in l]
selected = any(f['units'][1][4] == 2 for f in play)
moved = any(f['units'][1][0] != 195 for f in play)
print('resized window: unit selected %s, moved %s' % (selected, moved))
sys.exit(0 if selected and moved else 1)
PY
}
# The unit is selected as the drag reaches it and walks towards where it ended.
wait_until 10 "the drag in the resized window reaching the unit" unit_dragged >/dev/null
unit_dragged
quit resized

# 5. A settings file with a bad value: the warning names its line, the default stands in; the
# file's window is used; Minus lowers the volume, which is saved on exit.
mkdir -p "$work/config/aura-tactics"
settings=$work/config/aura-tactics/settings.ini
printf 'display = window\nscale = auto\nvolume = loud\n' >"$settings"
run settings
fits settings 640 480
grep -q "settings.ini:3: volume is a whole number" "$work/settings.log" ||
  fail "the bad volume was not reported with its line: $(cat "$work/settings.log")"
press minus
press minus
quit settings
grep -q "^volume = 80$" "$settings" || fail "the saved settings lack volume = 80: $(cat "$settings")"
grep -q "^display = window$" "$settings" || fail "the saved settings lost the display"
[ ! -e "$settings.tmp" ] || fail "the temporary settings file was left behind"

# 6. The display goes away under the game: a message and status 1 within a few seconds.
run lost --window
kill "$xvfb_pid"
xvfb_pid=""
for _ in $(seq 100); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "the game still runs 10 s after its display went away"
wait "$game_pid"
status=$?
game_pid=""
[ $status -eq 1 ] || fail "after the display went away the game ended with status $status"
grep -q "^aura-tactics: the connection to the display was lost" "$work/lost.log" ||
  fail "no message on the lost display: $(cat "$work/lost.log")"
echo "real screen: fit, reduced, above the edge, resized, settings, lost display: as expected"
