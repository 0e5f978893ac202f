#!/usr/bin/env bash
# Plays the whole-game solution headless (with the random seed its own script names) and compares
# a summary of its trace (each stretch of one scene and stage with its flips; for play, the stage
# clock and the result at its end) with the stored tests/expected/full-game-summary.txt, so that
# any change in the rules shows as a diff.
# usage: real_full_game.sh GAME CONTENT_DIR SOURCE_DIR
# After an intended change of the rules, regenerate the stored summary with
#   AURA_UPDATE_EXPECTED=1 tests/scripts/real_full_game.sh GAME CONTENT_DIR SOURCE_DIR
# and review its diff before committing it.
set -u
game=$1
content=$2
source=$3
script=$source/content/solutions/full-game.txt
expected=$source/tests/expected/full-game-summary.txt
flips=8600

work=$(mktemp -d "${TMPDIR:-/tmp}/aura-full.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$game" --headless --content "$content" --input "$script" --frames $flips \
  --trace "$work/trace.jsonl" >"$work/game.log" 2>&1 || {
  echo "FAIL: the headless run of $script failed:"
  cat "$work/game.log"
  exit 1
}

# One line per stretch: first and last flip, scene, stage, flips; play adds seconds and result.
awk '
  function field(name,   tag, rest) {
    tag = "\"" name "\":"
    if (!match($0, tag "(\"[^\"]*\"|-?[0-9]+)")) return ""
    rest = substr($0, RSTART + length(tag), RLENGTH - length(tag))
    gsub(/"/, "", rest)
    return rest
  }
  function emit() {
    if (count == 0) return
    line = sprintf("%5d-%-5d %-17s stage %s flips %d", first, last, scene, stage, count)
    if (scene == "playFrame") line = line sprintf(" seconds %s result %s", seconds, result)
    print line
  }
  {
    s = field("scene"); st = field("stage")
    if (s != scene || st != stage) { emit(); scene = s; stage = st; first = field("flip"); count = 0 }
    last = field("flip"); count++
    seconds = field("seconds"); result = field("result")
  }
  END { emit() }
' "$work/trace.jsonl" >"$work/summary.txt"

if [ -n "${AURA_UPDATE_EXPECTED:-}" ]; then
  mkdir -p "$(dirname "$expected")"
  cp "$work/summary.txt" "$expected"
  echo "wrote $expected"
  exit 0
fi
if ! diff -u "$expected" "$work/summary.txt"; then
  echo "FAIL: the whole-game run differs from $expected (diff above: - stored, + this run)"
  exit 1
fi
echo "the whole-game run matches $expected ($(wc -l <"$expected") stretches over $flips flips)"
