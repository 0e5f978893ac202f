#!/usr/bin/env bash
# A stage pack dropped onto the Windows game's real window under Wine and Xvfb, as a file manager
# drops it (XDND, which Wine hands to the window as WM_DROPFILES): the game plays the pack's first
# stage at once, the recording notes the drop, and the native game's headless replay of that
# recording with --pack gives the window's trace line for line.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
exe="${AURA_WINDOWS_EXE:-$root/build-win/aura-tactics.exe}"
native="$root/build/aura-tactics"
content="$root/build/content"
pack="$content/packs/trials.zip"
wine=/usr/lib/wine/wine64
export WINEPREFIX="$root/build-win/wine-prefix" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
# shellcheck source=tests/scripts/real_common.sh
. "$root/tests/scripts/real_common.sh"
trap '/usr/lib/wine/wineserver -k 2>/dev/null; cleanup' EXIT

start_xvfb
watch_screens "$native" "$content"

cd "$work" || fail "cannot enter $work"
"$wine" "$exe" --window --content "$content" --seed 1 --record "$work/run.rec" \
  --trace "$work/window.jsonl" >"$work/game.log" 2>&1 &
game_pid=$!
wait_window
wait_for 20 "the team logo" logo_shown
wait_for 40 "the title" title_shown

/usr/bin/python3 "$root/tests/scripts/xdnd_drop.py" "$window" "$pack" 640 480 >"$work/drop.log" 2>&1 ||
  fail "the drop was not taken: $(cat "$work/drop.log")"
deadline=$((SECONDS + 30))
until tail -n 1 "$work/window.jsonl" 2>/dev/null | grep -q '"scene":"playFrame"'; do
  [ $SECONDS -lt $deadline ] || fail "no play after the drop: $(tail -n 1 "$work/window.jsonl")"
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended after the drop: $(cat "$work/game.log")"
  sleep 0.2
done
sleep 1
press Escape
ends_within 15 Escape

tr -d '\r' <"$work/run.rec" >"$work/run.txt"
grep -Eq '^[0-9]+ drop( |$)' "$work/run.txt" || fail "the recording has no drop line"
grep -q '^content [0-9a-f]* the pack ' "$work/run.txt" || fail "the recording names no pack"
tr -d '\r' <"$work/window.jsonl" >"$work/window.txt"
"$native" --headless --content "$content" --pack "$pack" --replay "$work/run.txt" \
  --trace "$work/replayed.jsonl" --frames "$(wc -l <"$work/window.txt")" >"$work/replay.log" 2>&1 ||
  fail "the replay failed: $(cat "$work/replay.log")"
if ! cmp -s "$work/window.txt" "$work/replayed.jsonl"; then
  diff "$work/window.txt" "$work/replayed.jsonl" | head -n 4 | cut -c 1-240
  fail "the native replay differs from the Windows window's run"
fi
echo "the pack dropped onto the Windows window played; its native replay agrees over $(wc -l <"$work/window.txt") flips"
