#!/usr/bin/env bash
# The Windows game's child processes under Wine: a content folder, a pack and an --out path named
# with what the command processor or a shell would act on (&, ^, %VAR%, $(), backticks, quotes,
# spaces, non-ASCII letters) reach the solver's checking child and F6's solver as they are, and no
# file or folder is made by any name; an editor killed while F6 searches takes the solver with it.
set -u
. "$(dirname "$0")/common.sh"

# The solver's small stage: one screen walled round its edge, the leader and two carriers, the
# goal on the right (walled in, where no aura reaches it, when $2 is 1), three charges, two minutes.
make_stage() {
  local dir=$1 walled=$2 file row column tile map=""
  mkdir -p "$dir"
  for file in "$content"/*; do
    case "$(basename "$file")" in *.txt | alpha.dat) continue ;; esac
    [ -f "$file" ] && cp "$file" "$dir/"
  done
  printf '1,\nstage.txt\nmap.txt\nunit.txt\nspell.txt\nobject.txt\n' > "$dir/gamedata.txt"
  printf '0,0,0,0,120,1,\n' > "$dir/stage.txt"
  printf '45,45,0,\n75,135,1,\n135,75,3,\n-1,\n' > "$dir/unit.txt"
  printf '3,0,0,0,\n' > "$dir/spell.txt"
  printf '375,255,0,\n-1,\n' > "$dir/object.txt"
  for ((row = 0; row < 16; row++)); do
    for ((column = 0; column < 18; column++)); do
      tile=0
      if ((row == 0 || column == 0 || row == 15 || column == 17)); then
        tile=72
      elif ((walled && row >= 3 && row <= 13 && column >= 7 && !(row == 8 && column == 12))); then
        tile=72
      fi
      map+="$tile,"
    done
    map+=$'99,\n'
  done
  printf '%s99,\n' "$map" > "$dir/map.txt"
}

# Letters Windows allows in a name that cmd.exe or a shell would act on.
hostile='s$(mkdir PWNED) & mkdir PWNED2 & %OS% ^ '\''a'\'';b,c=d! ü漢 `mkdir PWNED3`'
cd "$work" || exit 1
make_stage "$hostile" 0
mkdir -p "out $hostile"

# The plan found is played once more by a child given the content folder and a script beside the
# out file: a name that did not reach it whole leaves the stage uncleared.
out="out $hostile/o $hostile.txt"
output=$(win --content "$hostile" --solve 0 --seconds 60 --out "$out" 2>&1)
if [[ $output == *"stage 1 cleared in "* ]] && head -1 "$out" | grep -q '^# Clears stage 1'; then
  pass "--solve with a hostile content folder and --out: the checking child cleared the stage"
else
  fail "--solve with hostile names: $(tail -c 300 <<<"$output")"
fi

# The pack holds the open stage, the folder a walled one: the child clears it only from the pack.
make_stage "pack source" 0
win --make-pack "pack source" "$hostile.zip" > /dev/null 2>&1
make_stage "$hostile" 1
output=$(win --content "$hostile" --pack "$hostile.zip" --solve 0 --seconds 60 \
  --out "out $hostile/p.txt" 2>&1)
if [[ $output == *"stage 1 cleared in "* ]] && [ -s "out $hostile/p.txt" ]; then
  pass "--solve on a hostile pack's stage: its checking child played the pack"
else
  fail "--solve with a hostile pack: $(tail -c 300 <<<"$output")"
fi

# F6 in an editor opened in the folder: the solver starts there in the background.
make_stage "$hostile" 0
printf '10 key F6 down\n12 key F6 up\n' > f6.txt
output=$(win --headless --content "$hostile" --edit 0 --input f6.txt --frames 60000 2>&1)
if [[ $output == *"editor: solver: stage 1 can be won"* ]]; then
  pass "F6 in a hostile content folder: the solver ran and cleared the stage"
else
  fail "F6 in a hostile content folder: $(tail -c 300 <<<"$output")"
fi

planted=$(find "$work" -name 'PWNED*')
if [ -z "$planted" ]; then
  pass "no file or folder made by any name"
else
  fail "made by a name: $planted"
fi

# The processes of Wine whose command line holds both words.
processes_with() {
  local id line
  for id in $(pgrep -f "aura-tactics.exe"); do
    line=$(tr '\0' ' ' < "/proc/$id/cmdline" 2>/dev/null)
    [[ $line == *"$1"* && $line == *"$2"* ]] && echo "$id"
  done
}
# Polls (a tenth of a second apart, at most the given tenths) until the command says yes.
poll() {
  local tenths=$1
  shift
  for ((turn = 0; turn < tenths; turn++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
solver_runs() { [ -n "$(processes_with "$marker" --solve)" ]; }
solver_gone() { ! solver_runs; }

# An editor killed (SIGKILL to its process) while F6 searches a stage no search clears.
marker="kill-$$-$RANDOM"
make_stage "$marker" 1
win --headless --content "$marker" --edit 0 --input f6.txt --frames 100000000 > editor.log 2>&1 &
if poll 600 solver_runs; then
  kill -KILL $(processes_with "$marker" --edit) 2> /dev/null
  if poll 100 solver_gone; then
    pass "the editor killed during F6: its solver ended with it"
  else
    fail "the solver still runs after its editor was killed"
    kill -KILL $(processes_with "$marker" --solve) 2> /dev/null
  fi
else
  fail "F6 started no solver: $(tail -c 300 editor.log)"
fi
wait
finish
