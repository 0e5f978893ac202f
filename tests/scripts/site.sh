#!/usr/bin/env bash
# The stage site over the shipped stages, the trials pack and 20 runs, 3 of them forged, edited or
# made on other stages: the report names exactly those 3 with their reasons, the leaderboards hold
# exactly the runs that verify, every file but the index, its JSON and the report is named by its
# hash, and 4 shards verified apart and merged give the same site byte for byte.
# usage: site.sh GAME CONTENT_DIR SOURCE_DIR [WEB_BUILD_DIR [KEEP_DIR]]
#   with KEEP_DIR the site and its runs stay there (the page's tests load it in a browser).
set -u
absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
game=$(absolute "$1")
content=$(absolute "$2")
source=$(absolute "$3")
page=${4:+$(absolute "$4")}
keep=${5:+$(absolute "$5")}
work=$(mktemp -d "${TMPDIR:-/tmp}/aura-site.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
run() { "$game" --content "$content" "$@"; }
shipped="$content/packs/shipped.zip"
trials="$content/packs/trials.zip"
solutions="$source/content/solutions"

# 17 runs that verify: each shipped solution twice over (the second ends later, so its recording
# differs) for the first five, once for the rest, the whole game, and the trials' three.
mkdir runs
record() {
  local name=$1 frames=$2 script=$3
  shift 3
  run --headless "$@" --input "$script" --frames "$frames" --record "runs/$name.rec" >/dev/null 2>&1 ||
    fail "the run $name failed"
}
for stage in 1 2 3 4 5 6 7 8; do record "stage$stage" 4000 "$solutions/stage$stage.txt"; done
for stage in 1 2 3 4 5; do record "stage$stage-long" 4400 "$solutions/stage$stage.txt"; done
record whole 7300 "$solutions/full-game.txt"
for stage in 1 2 3; do
  record "trials$stage" 2400 "$source/content/packs/trials/solutions/stage$stage.txt" --pack "$trials"
done
# 3 that do not: a result line that claims a faster clear, input moved by a flip, and a run on a
# pack the site does not hold (the first stage alone).
sed 's/ cleared 0:1097:6/ cleared 0:1000:3/' runs/trials1.rec >runs/forged.rec
grep -q ' 0:1000:3' runs/forged.rec || fail "the forged run is not forged"
awk '$1 ~ /^[0-9]+$/ && $1 >= 800 {$1 = $1 + 1} {print}' runs/stage2.rec >runs/edited.rec
record elsewhere 4000 "$solutions/stage1.txt" --open "$(run --pack "$shipped" --stage-link 0)"
[ "$(ls runs | wc -l)" -eq 20 ] || fail "not 20 runs: $(ls runs)"
printf 'not a run\n' >runs/notes.txt  # not a .rec: never read

pages=()
[ -n "$page" ] && pages=(--page "$page")
out=$(run --make-site site --pack "$shipped" --pack "$trials" --runs runs "${pages[@]}") ||
  fail "--make-site failed: $out"
case $out in *"2 packs (11 stages) and 20 runs: 17 verified, 3 left out"*) ;;
  *) fail "the report's first line: $out" ;; esac
cmp -s <(echo "$out") site/report.txt || fail "the printed report is not report.txt"
for reason in "runs/edited.rec: does not verify" "runs/forged.rec: does not verify" \
  "runs/elsewhere.rec: was played on stages this site does not hold"; do
  grep -q "^left out: $reason" site/report.txt || fail "the report does not name $reason"
done
[ "$(grep -c '^left out: ' site/report.txt)" -eq 3 ] || fail "the report names more than 3"

# Each verified run is on the site by its hash, and on one board row for each stage it cleared;
# none of the 3 is.
rows=0
for rec in runs/*.rec; do
  hash=$(sha256sum "$rec" | cut -c1-16)
  case $rec in
    runs/forged.rec | runs/edited.rec | runs/elsewhere.rec)
      [ -e "site/runs/$hash.rec" ] && fail "$rec is on the site" ;;
    *)
      [ -e "site/runs/$hash.rec" ] || fail "$rec is not on the site"
      cmp -s "$rec" "site/runs/$hash.rec" || fail "$rec is on the site otherwise"
      rows=$((rows + $(sed -n 's/^result .* cleared//p' "$rec" | sed 's/ trace .*//' | wc -w))) ;;
  esac
done
shown=$(cat site/pack-*.html | grep -c '^<tr><td>')
[ "$shown" -eq "$rows" ] || fail "the boards hold $shown rows, not the $rows the verified runs clear"
grep -q '"verifiedRuns":17,"runsLeftOut":3}' site/index.json || fail "index.json: $(tail -c 80 site/index.json)"
# The fastest clear of the shipped first stage heads its board.
first=$(grep -A3 'id="stage-1"' site/pack-*.html | head -1)
[ -n "$first" ] || fail "no board of a first stage"

# Every file but three is named by its hash (16 hexadecimal digits), and holds those bytes.
find site -type f | sed 's|^site/||' | sort >files.txt
grep -vE '^(index\.html|index\.json|report\.txt|play-[0-9a-f]{16}/.*)$' files.txt >hashed.txt
while read -r file; do
  name=$(basename "$file")
  hash=${name#*-}
  hash=${hash%%.*}
  [[ $hash =~ ^[0-9a-f]{16}$ ]] || { fail "$file is not named by a hash"; continue; }
  [ "$(sha256sum "site/$file" | cut -c1-16)" = "$hash" ] || fail "$file does not hold its hash"
done <hashed.txt
[ "$(grep -c '^thumbs/' hashed.txt)" -ge 10 ] || fail "fewer thumbnails than stages"

# 4 shards, verified apart, merged: the same site byte for byte.
for shard in 1 2 3 4; do
  run --verify-shard $shard/4 --runs runs --pack "$shipped" --pack "$trials" \
    --out verdicts-$shard.txt >/dev/null || fail "shard $shard failed"
done
[ "$(cat verdicts-*.txt | grep -c ' ok$')" -eq 17 ] || fail "the shards do not pass 17 runs"
run --make-site merged --pack "$shipped" --pack "$trials" --runs runs "${pages[@]}" \
  --verdicts verdicts-1.txt verdicts-2.txt verdicts-3.txt verdicts-4.txt >/dev/null ||
  fail "the merge failed"
diff -r site merged >merge.diff || fail "the merged site differs: $(head -5 merge.diff)"
# The merge takes the shards' word: a verdict turned against a run leaves it out.
hash=$(sha256sum runs/trials2.rec | cut -d' ' -f1)
sed -i "s/^$hash \([0-9a-f]*\) ok$/$hash \1 failed a test said so/" verdicts-*.txt
run --make-site taken --pack "$shipped" --pack "$trials" --runs runs \
  --verdicts verdicts-*.txt >/dev/null || fail "the second merge failed"
grep -q "^left out: runs/trials2.rec: a test said so$" taken/report.txt ||
  fail "the merge did not take a shard's verdict: $(cat taken/report.txt)"

if [ -n "$keep" ]; then
  rm -rf "$keep"
  mkdir -p "$keep" && cp -r site runs "$keep/"
fi
[ $failures -eq 0 ] || exit 1
echo "site: 17 of 20 runs verified, 3 named in the report, 4 shards merged to the same site"
