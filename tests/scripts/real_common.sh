#!/usr/bin/env bash
# Shared helpers of the real-window tests: a private Xvfb display, finding and photographing the
# game's window, pressing keys and playing gestures as a person would, small pixel checks on the
# photographs, and the end of the game. Sourced by the real_*.sh tests and tests/windows/window.sh;
# it is not a test of its own.

# This folder, for the helper programs beside this file (the tests change folders).
scripts_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# A scratch folder, removed at the end unless the test failed or AURA_KEEP_RUN is set.
work=$(mktemp -d "${TMPDIR:-/tmp}/aura-real.XXXXXX")
# A game in a window keeps its best runs in the data folder: the run's own, never the user's.
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
xvfb_pid=""
game_pid=""
failed=0

cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  if [ "$failed" -eq 0 ] && [ -z "${AURA_KEEP_RUN:-}" ]; then
    rm -rf "$work"
  else
    echo "files of the run: $work"
  fi
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  failed=1
  exit 1
}

# start_xvfb [WIDTHxHEIGHT]: starts Xvfb on a display of its own, by default large enough for the
# 1280 x 960 window. The server takes the first free display number and writes it to -displayfd
# once it accepts connections, so tests running side by side never share one.
start_xvfb() {
  local size=${1:-1600x1200}
  : >"$work/display"
  # -noreset: the server stays as it is when the game, its last client, ends (tests start it again).
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" \
    >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 200); do
    if grep -q '^[0-9][0-9]*$' "$work/display"; then
      export DISPLAY=:$(cat "$work/display")
      xdotool getmouselocation >/dev/null 2>&1 && return 0
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended before it took a display"
    sleep 0.05
  done
  fail "Xvfb did not start (display: $(cat "$work/display"))"
}

# The trace (--trace FILE) of the game now running, one line a flip: the helpers below pace their
# input by its flips rather than by the clock, so a slow frame on a loaded machine loses nothing.
trace=""

# flips: how many flips the running game has written to $trace.
flips() {
  if [ -s "$trace" ]; then wc -l <"$trace"; else echo 0; fi
}

# after_flips N [WHAT]: waits until the game has made N more flips; status 1 at once if the game
# ends meanwhile (as after the key that ends it: what follows checks how it ended). A flip sees
# the input sent before it began, so the second flip from now has seen all that was sent until now.
after_flips() {
  local until=$(($(flips) + $1)) deadline=$((SECONDS + 30))
  until [ "$(flips)" -ge "$until" ]; do
    kill -0 "$game_pid" 2>/dev/null || return 1
    [ $SECONDS -lt $deadline ] || fail "the game made no $1 flips within 30 s (${2:-input})"
    sleep 0.01
  done
}

# between_inputs [SECONDS]: lets the game see the input sent so far: two flips when it writes a
# trace, else (the Windows tests' runs without one) SECONDS, by default 0.12.
between_inputs() {
  if [ -n "$trace" ]; then after_flips 2; else sleep "${1:-0.12}"; fi
}

# trace_shows PATTERN: the last line of $trace matches the extended regular expression PATTERN.
trace_shows() {
  tail -n 1 "$trace" 2>/dev/null | grep -Eq "$1"
}

# wait_trace SECONDS DESCRIPTION PATTERN: waits until the last line of $trace matches PATTERN.
wait_trace() {
  local deadline=$((SECONDS + $1))
  until trace_shows "$3"; do
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $2"
    [ $SECONDS -lt $deadline ] || fail "$2 did not come within $1 s: $(tail -n 1 "$trace" | cut -c 1-200)"
    sleep 0.02
  done
}

# wait_until SECONDS DESCRIPTION COMMAND...: waits until COMMAND (which looks at the trace or the
# window) succeeds; fails after SECONDS or when the game ends first.
wait_until() {
  local seconds=$1 deadline=$((SECONDS + $1)) what=$2
  shift 2
  until "$@"; do
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $what"
    [ $SECONDS -lt $deadline ] || fail "$what did not come within $seconds s"
    sleep 0.05
  done
}

# Waits for the game's window (title "Direct X") and focuses it; sets $window. With a trace, the
# window is looked for once the first flip is written: by then the window that was first mapped
# may have been replaced by the one the renderer needs, and the game reads its input.
wait_window() {
  window=""
  [ -z "$trace" ] || after_flips 1 "its first flip" || fail "the game ended before its first flip"
  for _ in $(seq 150); do
    window=$(xdotool search --onlyvisible --name '^Direct X$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window appeared"
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window titled 'Direct X' appeared within 15 s"
  xdotool windowfocus --sync "$window" 2>/dev/null
}

# shoot NAME: photographs the real window into $work/NAME.ppm.
shoot() {
  import -window "$window" -depth 8 "ppm:$work/$1.ppm" 2>/dev/null
}

# A key held and released, as a person presses it: down until the game has seen it in a frame
# (it reads its keys once a frame), then up until it has seen that too.
press() {
  xdotool keydown "$1"
  between_inputs
  xdotool keyup "$1"
  between_inputs
}

# The pixel checks, on binary PPM photographs of the window (scale: window pixels per game pixel).
# pixels.py black FILE                       -> status 0 when the picture is all black
# pixels.py lit FILE SCALE X Y               -> status 0 when game pixel X Y is not black
# pixels.py fill FILE SCALE R G B            -> status 0 when the side panel's gaps (rows 40, 41,
#                                               313, 314, 439 of x 540..639) show colour R G B
# pixels.py same FILE SCALE REF X0 Y0 X1 Y1  -> status 0 when the game rectangle matches REF (a
#                                               640 x 480 PPM of the same frame) pixel for pixel
# pixels.py colour BMP INDEX                 -> prints the palette entry INDEX of an 8-bit BMP
cat >"$work/pixels.py" <<'EOF'
import struct, sys

def ppm(path):
    data = open(path, 'rb').read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace(): pos += 1
        if data[pos:pos + 1] == b'#':
            pos = data.index(b'\n', pos)
            continue
        end = pos
        while not data[end:end + 1].isspace(): end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b'P6' or fields[3] != b'255':
        sys.exit('not an 8-bit P6 picture: ' + path)
    w, h = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:pos + 1 + 3 * w * h]
    return w, h, lambda x, y: tuple(pixels[3 * (y * w + x):3 * (y * w + x) + 3])

cmd = sys.argv[1]
if cmd == 'colour':
    data = open(sys.argv[2], 'rb').read()
    header, = struct.unpack_from('<I', data, 14)
    b, g, r = data[14 + header + 4 * int(sys.argv[3]):][:3]
    print(r, g, b)
    sys.exit(0)
w, h, px = ppm(sys.argv[2])
if cmd == 'black':
    sys.exit(0 if all(px(x, y) == (0, 0, 0) for y in range(0, h, 4) for x in range(0, w, 4)) else 1)
scale = int(sys.argv[3])
if (w, h) != (640 * scale, 480 * scale):
    sys.exit('the window shows %d x %d, not %d x %d' % (w, h, 640 * scale, 480 * scale))
game = lambda x, y: px(x * scale, y * scale)
if cmd == 'lit':
    sys.exit(0 if game(int(sys.argv[4]), int(sys.argv[5])) != (0, 0, 0) else 1)
if cmd == 'fill':
    want = tuple(int(v) for v in sys.argv[4:7])
    bad = [(x, y, game(x, y)) for y in (40, 41, 313, 314, 439) for x in range(540, 640)
           if game(x, y) != want]
    if bad: print('side panel gap pixels not in the fill colour, first:', bad[:3])
    sys.exit(1 if bad else 0)
if cmd == 'same':
    _, _, ref = ppm(sys.argv[4])
    x0, y0, x1, y1 = (int(v) for v in sys.argv[5:9])
    bad = [(x, y) for y in range(y0, y1) for x in range(x0, x1) if game(x, y) != ref(x, y)]
    sys.exit(1 if bad else 0)
sys.exit('unknown check ' + cmd)
EOF

pixels() {
  python3 "$work/pixels.py" "$@"
}

# wait_for SECONDS DESCRIPTION COMMAND...: photographs the window into $work/poll.ppm until
# COMMAND (which looks at that photograph) succeeds; fails after SECONDS.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $what"
    shoot poll && "$@" && return 0
    sleep 0.2
  done
  fail "$what did not appear within $seconds s"
}

# A headless reference frame of the first stage in play (Space through the title), as a PPM.
make_play_reference() {
  local game=$1 content=$2
  printf '450 key Space down\n455 key Space up\n490 key Space down\n495 key Space up\n' \
    >"$work/reference-input.txt"
  "$game" --headless --content "$content" --seed 1 --input "$work/reference-input.txt" \
    --frames 900 --trace "$work/reference-trace.jsonl" --screenshot-at 900 \
    --screenshot-dir "$work" >/dev/null || fail "the headless reference run failed"
  tail -n 1 "$work/reference-trace.jsonl" | grep -q '"scene":"playFrame"' ||
    fail "the headless reference run is not in play at flip 900"
  convert "$work/flip-900.png" -depth 8 "ppm:$work/play-reference.ppm" ||
    fail "cannot convert the reference frame"
}

# watch_screens GAME CONTENT: the play reference and the side panel's fill colour, and the checks of
# the photograph $work/poll.ppm of a window at scale 2 that wait_for and space_to_first_stage use.
watch_screens() {
  make_play_reference "$1" "$2"
  read -r fill_r fill_g fill_b < <(pixels colour "$2/area.BMP" 255)
}
logo_shown() { ! pixels black "$work/poll.ppm" && ! pixels lit "$work/poll.ppm" 2 5 5; }
title_shown() { pixels lit "$work/poll.ppm" 2 5 5; }
panel_shown() { pixels fill "$work/poll.ppm" 2 "$fill_r" "$fill_g" "$fill_b" >/dev/null; }
# Only play highlights the current spell's plate (spell 0 at the start of a stage).
play_shown() { pixels same "$work/poll.ppm" 2 "$work/play-reference.ppm" 540 315 552 355; }

# Space through the prompt and the menu's start item until a stage message screen shows the
# panel, then wait for play of the first stage.
space_to_first_stage() {
  local started=0
  for _ in $(seq 8); do
    press space
    shoot poll
    if panel_shown; then
      started=1
      break
    fi
  done
  [ $started -eq 1 ] || fail "Space did not lead from the title to the first stage"
  wait_for 20 "play of the first stage" play_shown
}

# drag_and_charge [PAUSE]: in play of the first stage at scale 2, drags the kind-1 unit (game
# pixel 195, 225) to game pixel 140, 240 and charges the kind-3 unit (game pixel 195, 315) with the
# right button, each step of the mouse seen by the game before the next (see between_inputs).
drag_and_charge() {
  xdotool mousemove --window "$window" 390 450
  between_inputs "${1:-}"
  xdotool mousedown 1
  between_inputs "${1:-}"
  xdotool mousemove --window "$window" 280 480
  between_inputs "${1:-}"
  xdotool mouseup 1
  between_inputs "${1:-}"
  xdotool mousemove --window "$window" 390 630
  between_inputs "${1:-}"
  xdotool mousedown 3
  between_inputs "${1:-}"
  xdotool mouseup 3
  between_inputs "${1:-}"
}

# ends_within SECONDS WHAT [LOG]: waits for the game to end and checks that its status is 0; a
# failure shows the end of LOG (default: $work/game.log).
ends_within() {
  local log=${3:-$work/game.log}
  for _ in $(seq $(($1 * 10))); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$game_pid" 2>/dev/null && fail "the game did not end within $1 s of $2"
  wait "$game_pid"
  local status=$?
  game_pid=""
  [ $status -eq 0 ] || fail "after $2 the game ended with status $status: $(tail -3 "$log")"
  echo "ok: $2 ends the game with status 0"
}

# under_wine ROOT: the Windows game of ROOT's build-win/ ($exe) run by $wine in the tests' own
# prefix; the Wine server is stopped at the end with the rest.
under_wine() {
  exe="${AURA_WINDOWS_EXE:-$1/build-win/aura-tactics.exe}"
  wine=/usr/lib/wine/wine64
  export WINEPREFIX="$1/build-win/wine-prefix" WINEDEBUG=-all
  # No desktop integration or Mono/Gecko installers in the test prefix.
  export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
  trap '/usr/lib/wine/wineserver -k 2>/dev/null; cleanup' EXIT
}

# drop_into_play PACK TRACE SECONDS: drops PACK onto the game's window as a file manager does
# (XDND) and waits until the game's trace TRACE shows play, then ends the game with Escape.
drop_into_play() {
  /usr/bin/python3 "$scripts_dir/xdnd_drop.py" "$window" "$1" 640 480 \
    >"$work/drop.log" 2>&1 || fail "the drop was not taken: $(cat "$work/drop.log")"
  trace=$2
  wait_trace "$3" "play after the drop" '"scene":"playFrame"'
  # A second of play, then Escape.
  after_flips 60 "a second of play" || fail "the game ended in play after the drop"
  press Escape
  ends_within 15 Escape
}

# replays_alike GAME CONTENT PACK RECORDING TRACE: the recording of a run that had PACK dropped
# onto its window names the drop, and GAME's headless replay of it with --pack gives TRACE.
replays_alike() {
  grep -Eq '^[0-9]+ drop( |$)' "$4" || fail "the recording has no drop line"
  grep -q '^content [0-9a-f]* the pack ' "$4" || fail "the recording names no pack"
  "$1" --headless --content "$2" --pack "$3" --replay "$4" --trace "$work/replayed.jsonl" \
    --frames "$(wc -l <"$5")" >"$work/replay.log" 2>&1 ||
    fail "the replay failed: $(cat "$work/replay.log")"
  if ! cmp -s "$5" "$work/replayed.jsonl"; then
    diff "$5" "$work/replayed.jsonl" | head -n 4 | cut -c 1-240
    fail "the headless replay differs from the window's run"
  fi
}
