#!/usr/bin/env bash
# The solver's fastest clear against the hand-made solutions: for each stage, the flips from the
# first flip of the stage's play to its cleared screen when the game plays content/solutions'
# script and when it plays what `--solve N --best --seconds S` found (checked by the solver).
# usage: bench/par_flips.sh [GAME [CONTENT_DIR [SECONDS [STAGES [THREADS]]]]]
#        (defaults: build/aura-tactics, build/content, 60, every stage, one worker per core)
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
game=$(realpath "${1:-$root/build/aura-tactics}")
content=$(realpath "${2:-$root/build/content}")
seconds=${3:-60}
threads=${5:-$(nproc)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stages=$(head -n 1 "$content/gamedata.txt" | tr -dc '0-9')
list=${4:-$(seq 0 $((stages - 1)))}

# flips SCRIPT STAGE: the stage's play flips up to its cleared screen, or "-".
flips() {
  "$game" --headless --content "$content" --input "$1" --frames 60000 --trace "$work/trace" \
    >/dev/null 2>&1
  awk -v stage="$2" '
    index($0, "\"scene\":\"playFrame\",\"stage\":" stage ",") && !start {
      match($0, /"flip":[0-9]+/); start = substr($0, RSTART + 7, RLENGTH - 7) }
    index($0, "\"scene\":\"stageClearFrame\",\"stage\":" stage ",") && start {
      match($0, /"flip":[0-9]+/); print substr($0, RSTART + 7, RLENGTH - 7) - start; found = 1; exit }
    END { if (!found) print "-" }' "$work/trace"
}

printf 'stage | hand-made | solver (--best, %s s) | solver / hand\n' "$seconds"
printf -- '----- | --------- | ---------------------- | -------------\n'
for stage in $list; do
  hand=-
  [ -f "$root/content/solutions/stage$((stage + 1)).txt" ] &&
    hand=$(flips "$root/content/solutions/stage$((stage + 1)).txt" "$stage")
  (cd "$content" && "$game" --content "$content" --solve "$stage" --best --seconds "$seconds" \
    --threads "$threads" --out "$work/best$stage.txt") >"$work/log$stage" 2>&1
  solved=-
  [ -s "$work/best$stage.txt" ] && solved=$(flips "$work/best$stage.txt" "$stage")
  ratio=$(awk -v a="$solved" -v b="$hand" 'BEGIN { if (a + 0 > 0 && b + 0 > 0) printf "%.2f", a / b; else print "-" }')
  printf '%5d | %9s | %22s | %13s\n' "$stage" "$hand" "$solved" "$ratio"
done
