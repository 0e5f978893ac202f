#!/usr/bin/env bash
# The game on the desktop, on a screen of 1366 x 768 (Xvfb) first with no window manager and then
# under openbox: the window carries a minimum size of 640 x 480 (xprop), which the window manager
# keeps when the window is made smaller; full screen covers the screen, the picture whole and
# centred in a photograph of the screen; F12 writes into $XDG_PICTURES_DIR and shows the file's
# path over the picture for a moment.
# usage: real_desktop.sh GAME CONTENT_DIR
set -u
game=$(realpath "$1")
content=$(realpath "$2")
# shellcheck source=tests/scripts/real_common.sh
. "$(dirname "$0")/real_common.sh"

start_xvfb 1366x768
cd "$work" || fail "cannot enter $work"
export SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" XDG_PICTURES_DIR="$work/pictures"
manager_pid=""

# run NAME ARGS...: starts the game; sets $game_pid and $window.
run() {
  local name=$1
  shift
  trace=$work/$name.trace
  "$game" --content "$content" --trace "$trace" "$@" >"$work/$name.log" 2>&1 &
  game_pid=$!
  wait_window
}

quit() {
  xdotool windowfocus --sync "$window" 2>/dev/null
  press Escape
  ends_within 10 "$1: Escape" "$work/$1.log"
}

# The part of the screen that is not black, as WIDTHxHEIGHT+X+Y.
lit_part() {
  import -window root -depth 8 "ppm:$work/screen.ppm" 2>/dev/null &&
    convert "$work/screen.ppm" -trim -format '%wx%h%X%Y' info: 2>/dev/null
}

# sized_window: waits for the game's window with the minimum size hint and sets $window to it
# (the first window may be replaced by the one the renderer needs, which carries the hint).
sized_window() {
  local id
  for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --name '^Direct X$' 2>/dev/null); do
      if xprop -id "$id" WM_NORMAL_HINTS 2>/dev/null |
        grep -q "program specified minimum size: 640 by 480"; then
        window=$id
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}

# minimum_size WHERE: --window carries the hint; SHRINK asks the window manager for 300 x 200.
minimum_size() {
  run "$1-window" --window
  sized_window || fail "$1: the window has no minimum size: $(xprop -id "$window" WM_NORMAL_HINTS)"
  if [ "${2:-}" = shrink ]; then
    # The window manager's answer to the request is the size the window keeps.
    local answer
    answer=$(/usr/bin/python3 "$scripts_dir/x_resize.py" "$window" 300 200) ||
      fail "$1: the window manager did not answer the request for 300 x 200"
    echo "$1: asked for 300 x 200, the window is $answer"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$WIDTH" -ge 640 ] && [ "$HEIGHT" -ge 480 ] ||
      fail "$1: the window was shrunk to $WIDTH x $HEIGHT"
  fi
  quit "$1-window"
}

# full_screen WHERE: the window covers the screen and the title, whose tiles fill the whole
# picture, is seen whole at the screen's centre, fitted to its height (1024 x 768 at 171, 0: a whole
# scale would leave most of the screen unused).
full_screen() {
  run "$1-full" --fullscreen
  local part=""
  for _ in $(seq 100); do
    part=$(lit_part)
    [ "$part" = "1024x768+171+0" ] && break
    sleep 0.2
  done
  [ "$part" = "1024x768+171+0" ] ||
    fail "$1: full screen shows its picture at $part, not 1024x768+171+0 (photo: $work/screen.ppm)"
  # The window found first may have been replaced by the one the renderer needs.
  wait_window
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$X $Y $WIDTH $HEIGHT" = "0 0 1366 768" ] ||
    fail "$1: the full-screen window is $WIDTH x $HEIGHT at $X, $Y"
  cp "$work/screen.ppm" "$work/$1-full.ppm"
  echo "ok: $1: full screen covers the screen, the picture whole and centred"
  quit "$1-full"
}

# 1. No window manager.
minimum_size bare
full_screen bare

# 2. F12 on the title (static at its top once the logo has faded in, as the headless run shows it
# at flip 300): the picture goes into the pictures folder and its path shows over the top of the
# picture, then goes.
"$game" --headless --content "$content" --frames 300 --screenshot-at 300 \
  --screenshot-dir "$work" >/dev/null || fail "the headless run to the title failed"
convert "$work/flip-300.png" -depth 8 "ppm:$work/title.ppm" || fail "cannot convert the title"
run shot --window
sized_window || fail "the window for F12 has no minimum size"
faded_in() { pixels same "$work/poll.ppm" 1 "$work/title.ppm" 0 0 640 16; }
wait_for 30 "the title faded in" faded_in
cp "$work/poll.ppm" "$work/before.ppm"
xdotool key F12
shown=0
for _ in $(seq 25); do
  shoot poll
  if ! pixels same "$work/poll.ppm" 1 "$work/before.ppm" 0 0 640 16; then
    shown=1
    break
  fi
  sleep 0.1
done
[ $shown -eq 1 ] || fail "F12 showed nothing over the picture"
cp "$work/poll.ppm" "$work/notice.ppm"
[ -s "$work/pictures/shot-00001.png" ] || fail "F12 wrote nothing into \$XDG_PICTURES_DIR"
grep -q "^aura-tactics: screenshot $work/pictures/shot-00001.png$" "$work/shot.log" ||
  fail "F12 did not say where the picture went: $(cat "$work/shot.log")"
gone=0
for _ in $(seq 50); do
  shoot poll
  if pixels same "$work/poll.ppm" 1 "$work/before.ppm" 0 0 640 16; then
    gone=1
    break
  fi
  sleep 0.2
done
[ $gone -eq 1 ] || fail "the screenshot's notice stayed over the picture"
echo "ok: F12 wrote $work/pictures/shot-00001.png and showed it for a moment"
quit shot

# 3. Under openbox.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
manager_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" || fail "openbox did not start"
minimum_size openbox shrink
full_screen openbox
kill "$manager_pid" 2>/dev/null
echo "real desktop: minimum size, full screen with and without a window manager, F12: as expected"
