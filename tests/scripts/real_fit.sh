#!/usr/bin/env bash
# The picture on laptop screens (Xvfb at 1366 x 768 and 1600 x 900, no window manager): full
# screen by default fits the largest 4:3 picture (at least 90 % of the height) where a whole scale
# would leave most of the screen unused, and a drag on a unit in the fitted picture selects and
# sends it; `picture = sharp` in the settings keeps the whole scale.
# usage: real_fit.sh GAME CONTENT_DIR
set -u
game=$(realpath "$1")
content=$(realpath "$2")
# shellcheck source=tests/scripts/real_common.sh
. "$(dirname "$0")/real_common.sh"
cd "$work" || fail "cannot enter $work"
export SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config"

# picture_box NAME: waits until the title shows, then sets left top right bottom of the screen's
# lit part (right and bottom exclusive).
picture_box() {
  local deadline=$((SECONDS + 20)) lit
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its title"
    if grep -q '"scene":"titleFrame"' "$work/$1.trace" 2>/dev/null &&
      import -window root -depth 8 "ppm:$work/$1.ppm" 2>/dev/null &&
      lit=$(convert "$work/$1.ppm" -trim -format '%w %h %X %Y' info: 2>/dev/null); then
      read -r w h left top <<<"${lit//+/}"
      right=$((left + w))
      bottom=$((top + h))
      [ "$w" -gt 1 ] && return 0
    fi
    sleep 0.2
  done
  fail "$1: no title picture within 20 s"
}

# unit_moved TRACE: the kind-1 unit of the first stage was selected and has left its place.
unit_moved() {
  python3 - "$1" <<'PY'
import json, sys
play = [json.loads(l) for l in open(sys.argv[1]) if '"playFrame"' in l]
sys.exit(0 if any(f['units'][1][4] == 2 for f in play) and any(f['units'][1][0] != 195 for f in play) else 1)
PY
}

for screen in 1366x768 1600x900; do
  width=${screen%x*}
  height=${screen#*x}
  start_xvfb "$screen"
  rm -rf "$work/config"
  trace=$work/fit-$width.trace
  "$game" --content "$content" --trace "$trace" >"$work/fit-$width.log" 2>&1 &
  game_pid=$!
  wait_window
  picture_box "fit-$width"
  [ $((10 * (bottom - top))) -ge $((9 * height)) ] ||
    fail "$screen: the picture spans rows $top to $bottom of $height"
  # The picture's place and scale as the game fits it: the whole height, 4:3, centred.
  scale_x1000=$((1000 * height / 480))
  origin=$(((width - 640 * height / 480) / 2))
  # Space through the title into play, each press waiting for the trace to move on.
  deadline=$((SECONDS + 30))
  until grep -q '"playFrame"' "$work/fit-$width.trace"; do
    [ $SECONDS -lt $deadline ] || fail "$screen: Space did not lead into play"
    press space
  done
  # Game pixel 195, 225 (the kind-1 unit) dragged to 140, 240, through the fitted mapping.
  at() { echo $(($2 + ($1 * scale_x1000 + scale_x1000 / 2) / 1000)); }
  xdotool mousemove "$(at 195 "$origin")" "$(at 225 0)"
  between_inputs
  xdotool mousedown 1
  between_inputs
  xdotool mousemove "$(at 140 "$origin")" "$(at 240 0)"
  between_inputs
  xdotool mouseup 1
  deadline=$((SECONDS + 10))
  until unit_moved "$work/fit-$width.trace"; do
    [ $SECONDS -lt $deadline ] || fail "$screen: the drag in the fitted picture did not send the unit"
    sleep 0.2
  done
  press Escape
  ends_within 10 "$screen: Escape" "$work/fit-$width.log"
  echo "ok: $screen: picture $left,$top to $right,$bottom; the drag sent the unit"
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
done

# The whole scale on request: 640 x 480 in the middle of 1366 x 768.
start_xvfb 1366x768
mkdir -p "$work/config/aura-tactics"
printf 'picture = sharp\n' >"$work/config/aura-tactics/settings.ini"
trace=$work/sharp.trace
"$game" --content "$content" --trace "$trace" >"$work/sharp.log" 2>&1 &
game_pid=$!
wait_window
picture_box sharp
[ $((right - left)) -le 640 ] && [ $((bottom - top)) -le 480 ] ||
  fail "picture = sharp: the picture spans $left,$top to $right,$bottom"
press Escape
ends_within 10 "picture = sharp: Escape" "$work/sharp.log"
echo "real fit: 1366 x 768 and 1600 x 900 fitted, a drag sends a unit; sharp on request"
