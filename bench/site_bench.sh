#!/usr/bin/env bash
# What the stage site costs: RUNS recordings (the shipped solutions and the whole game, each made
# distinct by a comment line) verified by --make-site with one worker and with one per core; prints
# the runs one core verifies an hour, the wall time with every core, and the site's size per
# thousand runs (the recordings, the pages and index.json; the page's build is counted apart).
# usage: bench/site_bench.sh [GAME [CONTENT_DIR [RUNS]]]   (defaults: build/aura-tactics,
#        build/content, 400)
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
game=$(realpath "${1:-$root/build/aura-tactics}")
content=$(realpath "${2:-$root/build/content}")
count=${3:-400}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

mkdir made runs
for script in "$root"/content/solutions/*.txt; do
  name=$(basename "$script" .txt)
  frames=4000
  [ "$name" = full-game ] && frames=7300
  "$game" --content "$content" --headless --input "$script" --frames $frames \
    --record "made/$name.rec" >/dev/null 2>&1
done
made=(made/*.rec)
flips=0
for ((i = 0; i < count; i++)); do
  source=${made[i % ${#made[@]}]}
  { cat "$source"; echo "# copy $i"; } >"runs/run-$i.rec"
  flips=$((flips + $(sed -n 's/^result flips \([0-9]*\).*/\1/p' "$source")))
done

# build THREADS: the wall seconds of a site of the runs on the shipped stages.
build() {
  rm -rf "site-$1"
  local start end
  start=$(date +%s.%N)
  "$game" --content "$content" --make-site "site-$1" --pack "$content/packs/shipped.zip" \
    --runs runs --threads "$1" >"site-$1.log" || { echo "the site failed: $(cat "site-$1.log")" >&2; exit 1; }
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
one=$(build 1)
cores=$(nproc)
all=$(build "$cores")
grep -q "$count verified" "site-1.log" || echo "warning: $(head -1 site-1.log)" >&2
size=$(du -sk --apparent-size --exclude='play-*' "site-1" | cut -f1)
printf 'runs verified: %d (%d flips, %.1f hours of play)\n' "$count" "$flips" \
  "$(echo "$flips / 60 / 3600" | bc -l)"
printf 'one worker:   %.1f s, %.0f runs an hour (%.0f hours of play an hour)\n' "$one" \
  "$(echo "$count * 3600 / $one" | bc -l)" "$(echo "$flips / 60 / $one" | bc -l)"
printf '%d workers: %.1f s\n' "$cores" "$all"
printf 'the site: %d KiB, %.0f KiB per thousand runs on one pack\n' "$size" \
  "$(echo "$size * 1000 / $count" | bc -l)"
