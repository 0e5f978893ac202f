#!/usr/bin/env bash
# The Windows game as a player has it, under Wine and Xvfb, unpacked from the zip into a folder
# with non-ASCII letters and started from another: --window=9 reduced to what fits and --window's
# scale told as on Linux; F1's help and a lost focus stop the play
# clock (P goes on), Minus lowers the volume and the settings land in %APPDATA%; the next start
# reads them (the keypad's Plus raises it again); portable.txt keeps them beside the executable;
# F12 writes its PNG into the Pictures folder; the editor paints, saves with Ctrl+S, undoes with
# Ctrl+Z, puts the stage's link on the clipboard with Ctrl+L (Wine hands it to X's, where a
# program that pastes reads it), play-tests with F5 and leaves with Escape; a start-up fault of a
# double-clicked game shows a message box.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
native="$root/build/aura-tactics"
content="$root/build/content"
wine=/usr/lib/wine/wine64
zip="$root/build-win/aura-tactics-windows.zip"
export WINEPREFIX="$root/build-win/wine-prefix" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
# shellcheck source=tests/scripts/real_common.sh
. "$root/tests/scripts/real_common.sh"
"$wine" wineboot -i >/dev/null 2>&1 || true
roaming=$(find "$WINEPREFIX/drive_c/users" -mindepth 3 -maxdepth 3 -path '*/AppData/Roaming' | head -n 1)
[ -n "$roaming" ] || fail "no AppData\\Roaming in the Wine prefix"
settings="$roaming/aura-tactics/settings.ini"
# The prefix is shared with the other Windows tests: they start from the default settings.
rm -rf "$roaming/aura-tactics"
trap '/usr/lib/wine/wineserver -k 2>/dev/null; rm -rf "$roaming/aura-tactics"; cleanup' EXIT

top="$work/Grüße Ünïcödé 日本"
mkdir -p "$top"
unzip -q "$zip" -d "$top" || fail "cannot unpack $zip"
game="$top/Aura Tactics"
# The executable of this build (the zip may be older than the last rebuild).
cp "${AURA_WINDOWS_EXE:-$root/build-win/aura-tactics.exe}" "$game/aura-tactics.exe"
here="$work/Spielstände ñ"
mkdir -p "$here"
cd "$here" || fail "cannot enter $here"

start_xvfb
watch_screens "$native" "$content"

start() {
  "$wine" "$game/aura-tactics.exe" "$@" >"$work/game.log" 2>&1 &
  game_pid=$!
  wait_window
}
start_game() { start --window "$@"; }
# The play clock of the trace's last whole line (the game may be writing the next one).
clock() { tail -n 2 "$here/spur.jsonl" | head -n 1 | grep -o '"seconds":[0-9]*' | cut -d: -f2; }
setting() { sed -n "s/^$1 = \\([^\\r]*\\)\\r*$/\\1/p" "$2" 2>/dev/null; }

# A window too large for the screen is reduced to the largest that fits, saying so, as on Linux.
start --window=9
eval "$(xdotool getwindowgeometry --shell "$window")"
grep -q "window scale 9 (5760 x 4320) does not fit the screen's 1600 x 1200; using scale 2" \
  "$work/game.log" && [ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 960 ] ||
  fail "--window=9 was not reduced with a notice: $WIDTH x $HEIGHT, $(head -n 1 "$work/game.log")"
press Escape
ends_within 10 Escape
echo "ok: --window=9 is reduced to scale 2 with a notice"

# The first run: play, the help page, a lost focus, Minus, F12, Escape.
start_game --trace spur.jsonl
grep -q "window scale 2 (1280 x 960), the largest that fits the screen's 1600 x 1200" \
  "$work/game.log" || fail "--window did not say the scale it chose: $(head -n 1 "$work/game.log")"
wait_for 20 "the team logo" logo_shown
wait_for 40 "the title" title_shown
space_to_first_stage
sleep 2.5
press F1
sleep 0.5
frozen=$(clock)
sleep 2
[ "$(clock)" = "$frozen" ] || fail "F1's help page did not stop the play clock ($frozen, then $(clock))"
press F1
sleep 2.5
[ "$(clock)" -gt "$frozen" ] || fail "F1 again did not let the play clock go on"
echo "ok: F1 opens the help page over frozen play and closes it"

# Another program's window takes the focus.
python3 - <<'PY' &
import ctypes, time
x = ctypes.cdll.LoadLibrary('libX11.so.6')
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XCreateSimpleWindow.restype = ctypes.c_ulong
x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 4 + [ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
x.XMapRaised.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
display = x.XOpenDisplay(None)
other = x.XCreateSimpleWindow(display, x.XDefaultRootWindow(display), 0, 0, 200, 200, 0, 0, 0)
x.XMapRaised(display, other)
x.XSync(display, 0)
time.sleep(0.3)
x.XSetInputFocus(display, other, 1, 0)
x.XSync(display, 0)
time.sleep(4)
PY
other_pid=$!
sleep 1
frozen=$(clock)
sleep 2
[ "$(clock)" = "$frozen" ] || fail "a lost focus did not pause play ($frozen, then $(clock))"
wait "$other_pid"
# The player comes back with a click on the window (on the side panel's foot, where a click does
# nothing).
xdotool mousemove --window "$window" 1180 950 click 1
xdotool windowfocus --sync "$window" 2>/dev/null
sleep 0.5
press p
sleep 2.5
[ "$(clock)" -gt "$frozen" ] || fail "P did not go on after the lost focus"
echo "ok: a lost focus pauses play; P goes on"

press minus
sleep 0.3
press F12
# F12 writes into the player's Pictures folder, wherever Wine keeps it; the game names the file.
shot_line=""
for _ in $(seq 50); do
  shot_line=$(grep -a 'aura-tactics: screenshot ' "$work/game.log" | tail -n 1)
  [ -n "$shot_line" ] && break
  sleep 0.1
done
shot_windows=$(printf '%s' "${shot_line#aura-tactics: screenshot }" | tr -d '\r')
case $shot_windows in
  [A-Za-z]:\\*\\Pictures\\shot-[0-9][0-9][0-9][0-9][0-9].png) ;;
  *) fail "F12 did not write into the Pictures folder: $(grep -a screenshot "$work/game.log")" ;;
esac
shot=$(winepath -u "$shot_windows" 2>/dev/null)
[ "$(identify -format '%w %h' "$shot" 2>/dev/null)" = "640 480" ] ||
  fail "F12 wrote no 640 x 480 PNG at $shot_windows ($shot)"
[ ! -e "$here/shot-00001.png" ] || fail "F12 wrote into the start folder too"
rm -f "$shot"
echo "ok: F12 wrote $(basename "$shot") into the Pictures folder"
press Escape
ends_within 10 Escape
[ "$(setting volume "$settings")" = 90 ] || fail "Minus did not reach $settings: $(cat "$settings" 2>&1)"
echo "ok: Minus set the volume to 90 % in %APPDATA%\\aura-tactics\\settings.ini"

# The second run reads the settings: the keypad's Plus goes from 90 back to 100.
start_game
wait_for 20 "the team logo" logo_shown
xdotool key KP_Add
sleep 0.5
press Escape
ends_within 10 Escape
[ "$(setting volume "$settings")" = 100 ] || fail "the settings were not read back: $(cat "$settings")"
echo "ok: the next start read 90 % from %APPDATA%; the keypad's Plus raised it to 100 %"

# Portable mode: the settings beside the executable, %APPDATA% left alone.
: > "$game/portable.txt"
start_game
wait_for 20 "the team logo" logo_shown
press minus
sleep 0.3
press Escape
ends_within 10 Escape
rm "$game/portable.txt"
[ "$(setting volume "$game/settings.ini")" = 90 ] && [ "$(setting volume "$settings")" = 100 ] ||
  fail "portable.txt did not keep the settings beside the executable"
echo "ok: with portable.txt the settings live beside aura-tactics.exe"

# The editor on a copy of the content in a non-ASCII folder.
cp -r "$content" "$top/Karte ä"
cp "$top/Karte ä/map.txt" "$work/map-before.txt"
start_game --content "$top/Karte ä" --edit 0
sleep 1
click() {
  xdotool mousemove --window "$window" $(($1 * 2 + 1)) $(($2 * 2 + 1))
  sleep 0.15
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
  sleep 0.2
}
control() {
  xdotool keydown ctrl
  sleep 0.15
  press "$1"
  xdotool keyup ctrl
  sleep 0.3
}
saves() {
  for _ in $(seq 50); do
    [ "$(grep -c "saved stage 1" "$work/game.log")" -ge "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
click $((545 + 4 * 10 + 5)) $((60 + 4 * 10 + 5))
click $((2 * 30 + 15)) $((5 * 30 + 15 - 60))
control s
saves 1 || fail "Ctrl+S saved nothing: $(cat "$work/game.log")"
cmp -s "$work/map-before.txt" "$top/Karte ä/map.txt" && fail "the painted cell was not saved"
control z
control s
saves 2 || fail "the second Ctrl+S saved nothing"
cmp -s "$work/map-before.txt" "$top/Karte ä/map.txt" || fail "Ctrl+Z did not undo the painted cell"
echo "ok: the editor paints, saves with Ctrl+S and undoes with Ctrl+Z"
control l
clipboard_link() {
  python3 "$scripts_dir/x_clipboard.py" >"$work/clipboard.txt" 2>/dev/null &&
    grep -q '^index.html#pack=' "$work/clipboard.txt"
}
wait_until 15 "the link on the clipboard" clipboard_link
"$wine" "$game/aura-tactics.exe" --content "$top/Karte ä" --stage-link 0 >"$work/stage-link.txt" \
  2>&1 || fail "--stage-link 0 failed: $(cat "$work/stage-link.txt")"
[ "$(cat "$work/clipboard.txt")" = "$(cat "$work/stage-link.txt")" ] ||
  fail "the clipboard holds another link than --stage-link's: $(cut -c 1-80 "$work/clipboard.txt")"
grep -q "editor: link of stage 1 copied to the clipboard" "$work/game.log" ||
  fail "the editor did not say the link was copied: $(tail -n 2 "$work/game.log")"
echo "ok: Ctrl+L puts the stage's link on the clipboard"
press F5
sleep 1
grep -q "play-test of stage 1" "$work/game.log" || fail "F5 did not start the play-test"
press Escape
sleep 1
press Escape
ends_within 10 "Escape in the editor"
echo "ok: F5 play-tests the stage; Escape ends the play-test and leaves the editor"

# A double-clicked game without its content says so in a message box.
mkdir -p "$work/leer"
cp "$game/aura-tactics.exe" "$work/leer/"
"$wine" start /d "$(winepath -w "$work/leer")" aura-tactics.exe >/dev/null 2>&1 &
box=""
for _ in $(seq 100); do
  box=$(xdotool search --onlyvisible --name '^Aura Tactics$' 2>/dev/null | head -n 1)
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "no message box told of the missing content"
xdotool windowfocus --sync "$box" 2>/dev/null
xdotool key Return
echo "ok: a start-up fault without a console shows a message box"
echo "9 passed, 0 failed"
