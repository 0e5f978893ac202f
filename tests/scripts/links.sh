#!/usr/bin/env bash
# Stages and runs as links through the command line: the link of each shipped stage and of the
# trials pack carries its stages exactly; a run's link replays as its recording does; --open and a
# file named alone take a link, a pack (also named .aurapack), a recording or a file holding a
# link; a cut or altered link is refused with status 1 and plays nothing.
# usage: links.sh GAME CONTENT_DIR SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/headless_common.sh" links "$@"
shipped="$content/packs/shipped.zip"
trials="$content/packs/trials.zip"

# Each shipped stage alone in a link: its one stage dumps as the stage does in the whole pack
# (but for its number and the count of stages).
unnumbered() { sed 's/"stageIndex":[0-9]*,"stageCount":[0-9]*,//'; }
for stage in 0 1 2 3 4 5 6 7; do
  link=$(run --pack "$shipped" --stage-link $stage) || fail "no link of stage $stage"
  run --pack "$shipped" --dump-stage $stage | unnumbered >whole.json
  run --open "$link" --dump-stage 0 2>&1 | unnumbered >alone.json
  grep -q '"stageIndex":0,"stageCount":1,' <(run --open "$link" --dump-stage 0) ||
    fail "stage $stage's link holds more than the stage"
  cmp -s whole.json alone.json || fail "stage $stage's link holds another stage"
done
link=$(run --link "$trials")
for stage in 0 1 2; do
  run --pack "$trials" --dump-stage $stage >whole.json
  run --open "$link" --dump-stage $stage >linked.json 2>&1
  cmp -s whole.json linked.json || fail "the trials pack's link holds another stage $stage"
done

# A run on its pack in one link replays as the recording on the pack does, and names the pack it
# came from in the recording it makes.
run --headless --pack "$trials" --input "$source/content/packs/trials/solutions/stage1.txt" \
  --frames 1500 --record pond.rec >/dev/null 2>&1 || fail "the pond's run failed"
link=$(run --link pond.rec --pack "$trials")
case $link in index.html#pack=*'&run='*) ;; *) fail "the run's link: ${link:0:60}" ;; esac
run --headless --frames 1500 --pack "$trials" --replay pond.rec --trace file.jsonl >/dev/null 2>&1
run --headless --frames 1500 --open "$link" --trace link.jsonl --record again.rec >/dev/null 2>&1 ||
  fail "the run's link does not replay"
[ -s file.jsonl ] || fail "the replay of the recording wrote no trace"
cmp -s file.jsonl link.jsonl || fail "the run's link replays otherwise than its recording"
grep -q '^content [0-9a-f]* the pack from a link ("Trials")' again.rec ||
  fail "the replay names its stages: $(grep '^content' again.rec)"

# --open and a file named alone: a pack (as .aurapack too), a recording, a file holding a link.
cp "$trials" trials.aurapack
echo "https://example.org/aura/$link" >link.txt
run --pack "$trials" --dump-stage 2 >whole.json
for opened in "--open $trials" "trials.aurapack" "--open link.txt"; do
  # shellcheck disable=SC2086
  run $opened --dump-stage 2 >opened.json 2>&1 || fail "$opened does not open"
  cmp -s whole.json opened.json || fail "$opened opens other stages"
done
run --headless --frames 1500 --pack "$trials" pond.rec --trace bare.jsonl >/dev/null 2>&1 &&
  fail "a recording named alone beside --pack was taken"
run --headless --frames 1500 --open link.txt --trace linkfile.jsonl >/dev/null 2>&1
cmp -s file.jsonl linkfile.jsonl || fail "a file holding the link replays otherwise"
run --headless --frames 200 --open pond.rec --trace rec.jsonl >/dev/null 2>&1 &&
  fail "a recording made on the trials pack replayed on the shipped stages"

# Refused: a link cut short, one with a changed character, a name that is neither file nor link.
value=${link#*run=}
at=$((${#link} - 40))
changed=A
[ "${link:at:1}" = A ] && changed=B
altered=${link:0:at}$changed${link:at+1}
for bad in "${link:0:${#link}-30}" "$altered" "no-such-file.zip"; do
  out=$(run --headless --frames 10 --open "$bad" --trace bad.jsonl 2>&1)
  status=$?
  [ $status -eq 1 ] || fail "a bad link gives status $status: $out"
  case $out in *"cut short"*|*altered*|*"no such file"*) ;; *) fail "a bad link's message: $out" ;; esac
  [ -s bad.jsonl ] && fail "a bad link played"
  rm -f bad.jsonl
done
[ ${#value} -gt 100 ] || fail "the run's value is too short"

[ $failures -eq 0 ] || exit 1
echo "links: all cases pass"
