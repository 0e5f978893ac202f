#!/usr/bin/env bash
# Records a scripted headless run in which the game moves the cursor itself (a stage jump reloads
# the stage, which centres the cursor) and the player moves it back to where it was before, then
# charges the unit there without moving; the replay of the recording must give the same trace.
# usage: real_record_replay.sh GAME CONTENT_DIR
set -u
game=$1
content=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/aura-replay.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Space through the title; in play the cursor goes onto the kind-3 unit (game pixel 195, 315);
# key 1 restarts the first stage; the cursor comes back to the same pixel during its start message
# and the right button is pressed there once play has begun again.
cat >"$work/input.txt" <<'EOF'
450 key Space down
455 key Space up
490 key Space down
495 key Space up
800 mouse 195 315
810 key 1 down
815 key 1 up
900 mouse 195 315
1200 button right down
1205 button right up
1300 key Escape down
EOF

"$game" --headless --content "$content" --seed 1 --input "$work/input.txt" \
  --record "$work/recording.txt" --trace "$work/recorded.jsonl" >"$work/run.log" 2>&1 || {
  echo "FAIL: the recorded run failed: $(cat "$work/run.log")"
  exit 1
}
"$game" --headless --content "$content" --replay "$work/recording.txt" \
  --trace "$work/replayed.jsonl" >"$work/run.log" 2>&1 || {
  echo "FAIL: the replay failed: $(cat "$work/run.log")"
  exit 1
}
tail -n 1 "$work/recorded.jsonl" | grep -q '"units":\[\[[^]]*\],\[[^]]*\],\[[^,]*,[^,]*,10,' || {
  echo "FAIL: the recorded run did not charge the unit under the cursor"
  exit 1
}
# A replay's lines also say where the replay stands; the rest is the recorded run's.
sed -i 's/,"replay":{[^}]*}//' "$work/replayed.jsonl"
if ! cmp -s "$work/recorded.jsonl" "$work/replayed.jsonl"; then
  echo "FAIL: the replay differs from the recorded run; first difference:"
  diff "$work/recorded.jsonl" "$work/replayed.jsonl" | head -n 4 | cut -c 1-240
  echo "recording without clock lines:"
  grep -v ' clock ' "$work/recording.txt"
  exit 1
fi
echo "recorded run and replay agree over $(wc -l <"$work/recorded.jsonl") flips"
