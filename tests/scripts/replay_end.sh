#!/usr/bin/env bash
# A recording replayed past its end goes on with the normal clock: headless, --frames ends it and
# the first flips are the recorded ones; in the window (Xvfb) it goes on until Escape. A run
# killed in the middle keeps every trace line it wrote, whole.
# usage: replay_end.sh GAME CONTENT_DIR
set -u
game=$1
content=$2
source "$(dirname "$0")/real_common.sh"

"$game" --headless --content "$content" --frames 300 --seed 3 --record "$work/real.txt" \
  --trace "$work/recorded.jsonl" >"$work/run.log" 2>&1 || fail "the recorded run: $(cat "$work/run.log")"
grep -q ' clock ' "$work/real.txt" || fail "the recording has no clock lines"

timeout 30 "$game" --headless --content "$content" --replay "$work/real.txt" --frames 600 \
  --trace "$work/replayed.jsonl" >"$work/run.log" 2>&1 || fail "the headless replay past its end: status $?"
# A replay's lines also say where the replay stands; the rest is the recorded run's.
sed -i 's/,"replay":{[^}]*}//' "$work/replayed.jsonl"
[ "$(wc -l <"$work/replayed.jsonl")" -eq 600 ] || fail "the replay wrote $(wc -l <"$work/replayed.jsonl") flips, not 600"
cmp -s <(head -n 300 "$work/replayed.jsonl") "$work/recorded.jsonl" || fail "the replay's first 300 flips differ"

# Killed at a moment of its run: every line is whole and the flips run from 1 without a gap.
"$game" --headless --content "$content" --seed 3 --frames 10000000 --trace "$work/killed.jsonl" \
  >/dev/null 2>&1 &
killed=$!
# Once it has written some hundred lines.
for _ in $(seq 300); do
  [ -s "$work/killed.jsonl" ] && [ "$(wc -l <"$work/killed.jsonl")" -gt 100 ] && break
  sleep 0.01
done
kill -KILL "$killed"
wait "$killed" 2>/dev/null
lines=$(wc -l <"$work/killed.jsonl")
[ "$lines" -gt 10 ] || fail "the killed run wrote $lines lines"
[ "$(tail -c 1 "$work/killed.jsonl" | od -An -c | tr -d ' ')" = '\n' ] || fail "the last line is torn"
awk -F'[:,]' '$2 != NR { print "line " NR ": " $0; exit 1 }' "$work/killed.jsonl" >"$work/gap.txt" ||
  fail "a flip is missing: $(cut -c 1-80 "$work/gap.txt")"

# In the window (--frames is for headless runs): the replay goes on past its end and Escape ends it.
export XDG_CONFIG_HOME=$work/config
start_xvfb 800x600
trace=$work/escape.jsonl
"$game" --window=1 --content "$content" --replay "$work/real.txt" \
  --trace "$trace" >"$work/run.log" 2>&1 &
game_pid=$!
wait_window
# Past the recording's 300 flips, then Escape.
past_end() { [ "$(flips)" -gt 360 ]; }
wait_until 30 "the window replay past flip 360" past_end
press Escape
for _ in $(seq 100); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "Escape did not end the replay past its end"
wait "$game_pid" || fail "the window replay ended with status $?"
game_pid=""
echo "replays past their end go on and end: headless to --frames 600, the window to Escape"
