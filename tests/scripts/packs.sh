#!/usr/bin/env bash
# Stage packs and verified runs through the game's command line: every shipped stage reads the
# same from its pack; packs made by Python's zipfile (stored and deflated) and by the zip tool
# play; faults name the pack's entry, line and column; a hostile pack writes nothing; the whole
# game recorded, verified (undrawn, to the same trace), edited, and replayed on other stages.
# usage: packs.sh GAME CONTENT_DIR SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/headless_common.sh" packs "$@"

# The shipped stages packed twice give the same bytes, and every stage dumps the same as from
# the content folder.
run --make-pack "$source/content" shipped.zip >/dev/null || fail "--make-pack failed"
run --make-pack "$source/content" again.zip >/dev/null
cmp -s shipped.zip again.zip || fail "two packs of the same stages differ"
for stage in 0 1 2 3 4 5 6 7; do
  run --dump-stage $stage >folder.json
  run --pack shipped.zip --dump-stage $stage >pack.json
  cmp -s folder.json pack.json || fail "stage $stage dumps otherwise from the pack"
done

# Packs made by other tools: Python's zipfile stored and deflated, and Info-ZIP's zip.
mkdir tool && cp "$source"/content/{gamedata,stage,map,unit,spell,object}.txt tool/
printf '[pack]\nformat = 1\nname = tool\nstages = 8\n' >tool/pack.ini
python3 - <<'EOF'
import os, zipfile
for method, name in ((zipfile.ZIP_STORED, "stored.zip"), (zipfile.ZIP_DEFLATED, "deflated.zip")):
    with zipfile.ZipFile(name, "w", method) as z:
        for entry in sorted(os.listdir("tool")):
            z.write(os.path.join("tool", entry), entry)
EOF
if command -v zip >/dev/null; then
  (cd tool && zip -q -r ../infozip.zip .) || fail "zip could not pack"
fi
for made in stored.zip deflated.zip infozip.zip; do
  [ -f $made ] || continue
  out=$(run --check --pack $made 2>&1) || fail "$made does not check: $out"
  run --pack $made --dump-stage 5 >pack.json
  run --dump-stage 5 >folder.json
  cmp -s folder.json pack.json || fail "stage 5 of $made dumps otherwise"
done

# A fault in an entry is named by the pack, the entry, the line and the column.
sed '1s/180,1,$/180,x,/' tool/stage.txt >tool/stage.bad && mv tool/stage.bad tool/stage.txt
grep -q '180,x,' tool/stage.txt || fail "the broken stage file is not broken"
(cd tool && zip -q ../broken.zip ./*) 2>/dev/null ||
  python3 -c "import zipfile,os; z=zipfile.ZipFile('broken.zip','w',zipfile.ZIP_DEFLATED); [z.write('tool/'+n,n) for n in os.listdir('tool')]"
out=$(run --check --pack broken.zip 2>&1) && fail "a broken pack checks"
case $out in
  *"broken.zip/stage.txt:1:18: expected an integer"*) ;;
  *) fail "the fault of a broken pack does not name entry, line and column: $out" ;;
esac

# A hostile pack is refused with its reason, and nothing lands outside.
python3 - <<'EOF'
import zipfile
with zipfile.ZipFile("hostile.zip", "w") as z:
    z.writestr("pack.ini", "[pack]\nformat = 1\nstages = 1\n")
    z.writestr("gamedata.txt", "1,\nstage.txt\nmap.txt\nunit.txt\nspell.txt\nobject.txt\n")
    z.writestr("../escaped.txt", "x")
EOF
out=$(run --pack hostile.zip --check 2>&1) && fail "a hostile pack was taken"
case $out in *'entry "../escaped.txt": a ".." part'*) ;; *) fail "hostile pack message: $out" ;; esac
[ -e ../escaped.txt ] && fail "a hostile pack wrote outside"

# The whole game recorded, then verified: a match, and the undrawn replay's trace is the drawn
# run's.
run --headless --input "$source/content/solutions/full-game.txt" --frames 7300 \
  --record full.rec --trace drawn.jsonl >/dev/null 2>&1 || fail "the recorded run failed"
grep -q '^version ' full.rec && grep -q '^content [0-9a-f]\{64\} ' full.rec ||
  fail "the recording lacks its version or content line"
grep -q '^result flips 7300 ended .* cleared 0:[0-9]*:[0-9]* .* 7:' full.rec ||
  fail "the result line does not name the eight stages: $(grep '^result' full.rec)"
out=$(run --verify full.rec --trace undrawn.jsonl) || fail "the recording does not verify: $out"
case $out in *'"verdict":"match"'*) ;; *) fail "verify: $out" ;; esac
cmp -s drawn.jsonl undrawn.jsonl || fail "the undrawn replay's trace differs from the drawn run's"
out=$(run --verify full.rec --pack shipped.zip) || fail "the recording does not verify on its pack: $out"

# Edited: the player's input from flip 700 on comes one flip later; or the result line says
# otherwise. Both are mismatches.
awk '$1 ~ /^[0-9]+$/ && $1 >= 700 {$1 = $1 + 1} {print}' full.rec >late.rec
out=$(run --verify late.rec) && fail "a recording edited by one flip verifies: $out"
case $out in *'"verdict":"mismatch"'*) ;; *) fail "verify of an edited recording: $out" ;; esac
sed 's/ 0:\([0-9]*\):/ 0:1\1:/' full.rec >claims.rec
out=$(run --verify claims.rec) && fail "a recording with an edited result verifies: $out"

# Other stages: the first stage alone.
python3 - <<'EOF'
import re, zipfile
src = zipfile.ZipFile("shipped.zip")
with zipfile.ZipFile("first.zip", "w", zipfile.ZIP_DEFLATED) as out:
    for name in src.namelist():
        data = src.read(name)
        # One stage of the eight, without the pars of the eight.
        if name == "pack.ini":
            data = re.sub(rb"\npar = [^\n]*", b"", data.replace(b"stages = 8", b"stages = 1"))
        if name == "gamedata.txt": data = data.replace(b"8,", b"1,", 1)
        out.writestr(name, data)
EOF
out=$(run --verify full.rec --pack first.zip) && fail "a recording verifies on other stages"
case $out in *'"verdict":"other stages"'*) ;; *) fail "verify on other stages: $out" ;; esac
out=$(run --headless --replay full.rec --pack first.zip --frames 10 2>&1) &&
  fail "a replay on other stages ran"
case $out in *"recorded on other stages"*first.zip*) ;; *) fail "replay message: $out" ;; esac
run --headless --replay full.rec --pack first.zip --frames 10 --force >/dev/null 2>&1 ||
  fail "--force does not replay on other stages"

# A recording of before (no version, content or result line) replays as before; --verify has no
# result to hold it to: its own verdict and status 1, with nothing replayed.
grep -v '^version \|^content \|^result ' full.rec >old.rec
run --headless --replay old.rec --frames 7300 --trace old.jsonl >/dev/null 2>&1 ||
  fail "an old recording does not replay"
# A replay's lines also say where the replay stands; the rest is the recorded run's.
sed -i 's/,"replay":{[^}]*}//' old.jsonl
cmp -s drawn.jsonl old.jsonl || fail "an old recording replays otherwise"
out=$(run --verify old.rec --trace unverified.jsonl) && fail "an old recording verifies: $out"
case $out in *'"verdict":"no result line"'*) ;; *) fail "verify of an old recording: $out" ;; esac
[ -s unverified.jsonl ] && fail "--verify replayed a recording without a result line"

# The trials pack as the build made it: each solution clears its stage, and its recording
# verifies on the pack.
trials="$content/packs/trials.zip"
[ -f "$trials" ] || fail "the build made no trials pack"
for stage in 1 2 3; do
  run --headless --pack "$trials" --input "$source/content/packs/trials/solutions/stage$stage.txt" \
    --frames 2400 --record trials$stage.rec >/dev/null 2>&1 || fail "trials stage $stage: the run failed"
  grep -q "^result .* cleared $((stage - 1)):" trials$stage.rec ||
    fail "trials stage $stage is not cleared: $(grep '^result' trials$stage.rec)"
  run --verify trials$stage.rec --pack "$trials" >/dev/null || fail "trials stage $stage does not verify"
done

# The pond needs the guard: the same moves and charge given to the striker leave the goal whole.
sed -e 's/^744 mouse 165 255/744 mouse 165 195/' -e 's/^745 mouse 290 255/745 mouse 290 195/' \
  -e 's/^840 mouse 276 255/840 mouse 276 195/' \
  "$source/content/packs/trials/solutions/stage1.txt" >striker.txt
run --headless --pack "$trials" --input striker.txt --frames 3000 --trace striker.jsonl \
  >/dev/null 2>&1 || fail "the striker's run on the pond failed"
grep -q '"units":\[[^]]*\],\[276,195,10,' striker.jsonl || fail "the striker was not charged on the shore"
grep -q '"stageClearFrame"' striker.jsonl && fail "the striker's aura cleared the pond"

# A pack dropped onto the window during the title: the game plays it from its first stage, the
# recording says so with a drop line, and replayed with that pack it gives the same trace.
{
  printf 'seed 1\n210 key Space down\n212 key Space up\n300 drop\n'
  printf '562 mouse 165 255\n562 button left down\n563 mouse 290 255\n563 button left up\n'
  printf '658 mouse 276 255\n658 button right down\n659 button right up\n1400 key Escape down\n'
} >drop.txt
run --headless --pack "$trials" --input drop.txt --record drop.rec --trace dropped.jsonl \
  >/dev/null 2>&1 || fail "the run with a dropped pack failed"
grep -q '^300 drop$' drop.rec || fail "the recording has no drop line"
grep -q '^result .* cleared 0:' drop.rec || fail "the dropped pack's first stage is not cleared"
run --headless --pack "$trials" --replay drop.rec --trace replayed.jsonl >/dev/null 2>&1 ||
  fail "the replay of the dropped pack failed"
cmp -s dropped.jsonl replayed.jsonl || fail "the replay of a dropped pack differs"
run --verify drop.rec --pack "$trials" >/dev/null || fail "the run with a dropped pack does not verify"

# The editor on a pack: a tile placed and saved lands in the pack (one file replaced whole), which
# still checks, and nothing is written beside it.
cp "$trials" edit.zip
printf '2 mouse 610 125\n3 button left down\n4 button left up\n10 mouse 200 200\n' >edit.txt
printf '11 button left down\n12 button left up\n20 key Control down\n21 key S down\n' >>edit.txt
printf '22 key S up\n23 key Control up\n30 key Escape down\n31 key Escape up\n' >>edit.txt
ls >before.list
run --headless --pack edit.zip --edit 0 --input edit.txt --frames 200 >/dev/null 2>&1 ||
  fail "the editor on a pack failed"
cmp -s edit.zip "$trials" && fail "the editor did not save into the pack"
out=$(run --check --pack edit.zip 2>&1) || fail "the edited pack does not check: $out"
ls | grep -v '\.list$' >after.list
grep -v '\.list$' before.list | cmp -s - after.list ||
  fail "the editor wrote beside the pack: $(diff before.list after.list)"

[ $failures -eq 0 ] || exit 1
echo "packs and verified runs: all cases pass"
