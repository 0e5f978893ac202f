#!/usr/bin/env bash
# The Windows game unpacked into a folder whose name has non-ASCII letters and started from
# another such folder, under Wine: it finds its content beside the executable, plays a solution
# with relative --input, --trace, --record and --screenshot-dir paths to the native game's very
# trace, replays its recording, writes its blend cache, the editor saves the same map file as on
# Linux, and a start as a double-click makes (start /d) runs too.
set -u
. "$(dirname "$0")/common.sh"

zip="$root/build-win/aura-tactics-windows.zip"
[ -f "$zip" ] || { echo "missing $zip (run tools/windows)" >&2; exit 1; }
top="$work/Grüße Ünïcödé 日本"
mkdir -p "$top"
unzip -q "$zip" -d "$top"
game="$top/Aura Tactics"
# The executable of this build (the zip may be older than the last rebuild).
cp "$exe" "$game/aura-tactics.exe"
here="$work/Spielstände ñ"
mkdir -p "$here"
cp "$root/content/solutions/stage1.txt" "$here/lösung.txt"

# Linux in plain folders, for comparison.
mkdir -p "$work/linux/shots" "$here/bilder ß"
(cd "$work/linux" && "$native" --headless --content "$content" --seed 1 --input \
  "$root/content/solutions/stage1.txt" --frames 800 --trace trace.jsonl --screenshot-at 800 \
  --screenshot-dir shots)

(cd "$here" && "$wine" "$game/aura-tactics.exe" --headless --seed 1 --input lösung.txt \
  --frames 800 --trace spur.jsonl --record aufnahme.txt --screenshot-at 800 \
  --screenshot-dir "bilder ß" 2> "$work/run.err")
if [ -s "$here/spur.jsonl" ] && cmp -s "$work/linux/trace.jsonl" "$here/spur.jsonl"; then
  pass "content beside the executable found from another folder; the trace of a relative path the same as Linux's"
else
  fail "the run from the non-ASCII folders: $(head -c 300 "$work/run.err")"
fi
if [ -s "$here/bilder ß/flip-800.png" ] &&
  cmp -s <(convert "$work/linux/shots/flip-800.png" rgb:-) <(convert "$here/bilder ß/flip-800.png" rgb:-); then
  pass "--screenshot-dir into a non-ASCII folder: the native pixels"
else
  fail "no screenshot in the non-ASCII folder"
fi
if [ -f "$game/content/alpha.dat" ] && cmp -s "$content/alpha.dat" "$game/content/alpha.dat"; then
  pass "the blend cache written into the non-ASCII content folder"
else
  fail "no blend cache in the non-ASCII content folder"
fi

(cd "$here" && "$wine" "$game/aura-tactics.exe" --headless --replay aufnahme.txt --frames 800 \
  --trace wieder.jsonl 2> /dev/null)
# A replay's lines also say where the replay stands; the rest is the recorded run's.
[ -f "$here/wieder.jsonl" ] && sed -i 's/,"replay":{[^}]*}//' "$here/wieder.jsonl"
if [ -s "$here/aufnahme.txt" ] && cmp -s "$here/spur.jsonl" "$here/wieder.jsonl"; then
  pass "--record into a non-ASCII folder replays to the same trace"
else
  fail "the recording does not replay"
fi

# The editor paints one cell and saves with Ctrl+S into a content copy in a non-ASCII folder.
cat > "$work/edit.txt" <<'SCRIPT'
10 mouse 590 105
12 button left down
14 button left up
16 mouse 75 105
18 button left down
20 button left up
24 key Control down
26 key S down
28 key S up
30 key Control up
SCRIPT
cp -r "$content" "$work/linux-edit"
cp -r "$content" "$top/Karte ä"
"$native" --headless --content "$work/linux-edit" --edit 0 --input "$work/edit.txt" --frames 60 \
  > /dev/null 2>&1
(cd "$top" && "$wine" "$game/aura-tactics.exe" --headless --content "Karte ä" --edit 0 \
  --input "$(winepath -w "$work/edit.txt" 2>/dev/null)" --frames 60 > /dev/null 2> "$work/edit.err")
if ! cmp -s "$content/map.txt" "$work/linux-edit/map.txt" &&
  cmp -s "$work/linux-edit/map.txt" "$top/Karte ä/map.txt"; then
  pass "the editor's Ctrl+S saves the map into a non-ASCII folder as on Linux"
else
  fail "the editor's save differs: $(head -c 300 "$work/edit.err")"
fi

# As a double-click starts it: no console, the working folder the program's own.
"$wine" start /wait /d "$(winepath -w "$game")" aura-tactics.exe --headless --seed 1 --frames 300 \
  --trace doppelklick.jsonl > /dev/null 2>&1
"$native" --headless --content "$content" --seed 1 --frames 300 --trace "$work/linux-300.jsonl"
if cmp -s "$work/linux-300.jsonl" "$game/doppelklick.jsonl"; then
  pass "started as a double-click (start /d) in the non-ASCII folder: the native trace"
else
  fail "a start as a double-click did not run"
fi
finish
