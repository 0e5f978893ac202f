#!/usr/bin/env bash
# The Windows game in its real window under Wine and Xvfb, driven with xdotool as a person would:
# the window's title and size, Space through the title into play, a drag that moves a unit and a
# right click that charges one (the trace shows both), F12 writing a PNG, Alt+Enter going full
# screen and back, Escape ending with status 0; then full screen by default with its sound through
# waveOut (Wine's ALSA output written to a file holds our mixer's very bytes), and closing the
# window ending with status 0.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
native="$root/build/aura-tactics"
content="$root/build/content"
# shellcheck source=tests/scripts/real_common.sh
. "$root/tests/scripts/real_common.sh"
under_wine "$root"

start_xvfb
watch_screens "$native" "$content"

cd "$work" || fail "cannot enter $work"
"$wine" "$exe" --window --content "$content" --trace "$work/window-trace.jsonl" \
  --screenshot-dir "$work/shots" >"$work/game.log" 2>&1 &
game_pid=$!
wait_window
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -eq 1280 ] && [ "$HEIGHT" -eq 960 ] ||
  fail "the window's picture is $WIDTH x $HEIGHT, not 1280 x 960"
echo "ok: a window titled \"Direct X\" showing 1280 x 960"

wait_for 20 "the team logo" logo_shown
wait_for 40 "the title" title_shown
space_to_first_stage
echo "ok: Space leads through the title into play"

# Drag the kind-1 unit (game pixel 195, 225) to game pixel 140, 240; charge the kind-3 unit (game
# pixel 195, 315) with the right button; then Z for the next spell.
drag_and_charge 0.2
press z
sleep 0.5
import -window root "$root/build-win/window-screenshot.png" 2>/dev/null

press F12
for _ in $(seq 50); do
  [ -s "$work/shots/shot-00001.png" ] && break
  sleep 0.1
done
[ "$(identify -format '%w %h' "$work/shots/shot-00001.png" 2>/dev/null)" = "640 480" ] ||
  fail "F12 wrote no 640 x 480 PNG into the screenshot directory"
echo "ok: F12 wrote $(basename "$work/shots/shot-00001.png")"

# Alt+Enter: full screen over the whole screen, and back to the window.
geometry() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  echo "$WIDTH x $HEIGHT"
}
xdotool key alt+Return
sleep 1
[ "$(geometry)" = "1600 x 1200" ] || fail "Alt+Enter did not go full screen: $(geometry)"
xdotool key alt+Return
sleep 1
[ "$(geometry)" = "1280 x 960" ] || fail "a second Alt+Enter did not bring back the window: $(geometry)"
echo "ok: Alt+Enter goes full screen and back"

press Escape
ends_within 10 Escape

python3 - "$work/window-trace.jsonl" <<'PY' || fail "the window run's trace does not show the gestures"
import json, sys
play = [json.loads(l) for l in open(sys.argv[1]) if '"playFrame"' in l]
if not play: sys.exit('no play frames')
moved = any(f['units'][1][0] != 195 for f in play)
charged = any(f['units'][2][2] == 10 for f in play)
last = play[-1]
used = play[0]['stocks'][0] - last['stocks'][0]
print('ok: play frames %d, unit moved %s, unit charged %s, spell %d, charges used %d' %
      (len(play), moved, charged, last['spell'], used))
sys.exit(0 if moved and charged and last['spell'] == 1 and used == 1 else 1)
PY

# Full screen by default: the window covers the screen; closing it (as the window manager's close
# button does, a WM_DELETE_WINDOW request) ends the game.
mkdir -p "$work/home"
printf 'pcm.!default {\n type file\n slave.pcm "null"\n file "%s"\n format "raw"\n}\n' \
  "$work/audio.raw" >"$work/home/.asoundrc"
HOME="$work/home" "$wine" "$exe" --content "$content" >"$work/game.log" 2>&1 &
game_pid=$!
wait_window
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -eq 1600 ] && [ "$HEIGHT" -eq 1200 ] ||
  fail "full screen shows $WIDTH x $HEIGHT, not the screen's 1600 x 1200"
echo "ok: full screen covers the 1600 x 1200 screen"
"$native" --headless --content "$content" --seed 1 --frames 600 --audio-out "$work/title.wav"
# A stretch of the real output after its first sound is found in the headless capture.
heard() {
  python3 - "$work/audio.raw" "$work/title.wav" <<'PY'
import sys
out, capture = open(sys.argv[1], 'rb').read(), open(sys.argv[2], 'rb').read()[44:]
start = next((i for i in range(0, len(out) - 3, 4) if out[i:i + 4] != bytes(4)), None)
sys.exit(0 if start is not None and len(out) >= start + 24000 and
         capture.find(out[start + 8000:start + 24000]) >= 0 else 1)
PY
}
for _ in $(seq 100); do
  heard && break
  sleep 0.2
done
heard || fail "the wave output does not carry the title's sound"
echo "ok: the wave output carries the title's sound as mixed"
python3 - "$window" <<'PY' || fail "cannot send the close request"
import ctypes, sys
x = ctypes.cdll.LoadLibrary('libX11.so.6')
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                         ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('window', ctypes.c_ulong),
                ('message_type', ctypes.c_ulong), ('format', ctypes.c_int),
                ('data', ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [('message', ClientMessage), ('pad', ctypes.c_long * 24)]
display = x.XOpenDisplay(None)
if not display: sys.exit('no display')
window = int(sys.argv[1])
event = Event()
event.message.type = 33  # ClientMessage
event.message.window = window
event.message.message_type = x.XInternAtom(display, b'WM_PROTOCOLS', 0)
event.message.format = 32
event.message.data[0] = x.XInternAtom(display, b'WM_DELETE_WINDOW', 0)
event.message.data[1] = 0  # CurrentTime
x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
x.XFlush(display)
x.XCloseDisplay(display)
PY
ends_within 10 "closing the window"
echo "9 passed, 0 failed"
