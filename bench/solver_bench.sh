#!/usr/bin/env bash
# The whole search per stage: `--solve N` for every stage of the content, once for each count of
# workers (by default a worker per core and one worker), each allowed SECONDS; prints the wall
# time to a checked solution (or "not found in S s") and the states the workers searched, as a
# table. Every solution found is one the game has already played to the stage's cleared screen
# (the solver's own check).
# usage: bench/solver_bench.sh [GAME [CONTENT_DIR [SECONDS [STAGES [WORKER_COUNTS]]]]]
#        (defaults: build/aura-tactics, build/content, 300, every stage, "CORES 1")
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
game=$(realpath "${1:-$root/build/aura-tactics}")
content=$(realpath "${2:-$root/build/content}")
seconds=${3:-300}
cores=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

stages=$(head -n 1 "$content/gamedata.txt" | tr -dc '0-9')
list=${4:-$(seq 0 $((stages - 1)))}

# solve STAGE THREADS: one cell of the table, "12.3 s (456789 states)" or "not found in S s".
solve() {
  local out="$work/stage$1-$2.txt" log="$work/stage$1-$2.log" start end states
  start=$(date +%s.%N)
  (cd "$content" && "$game" --content "$content" --solve "$1" --seconds "$seconds" \
      --threads "$2" --out "$out") >"$log" 2>&1
  local status=$?
  end=$(date +%s.%N)
  # The last progress line's count of states.
  states=$(tr '\r' '\n' <"$log" | grep -o '[0-9]* states' | tail -n 1 | cut -d' ' -f1)
  if [ $status -eq 0 ] && [ -s "$out" ]; then
    printf '%.1f s (%s states)' "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" "${states:-?}"
  else
    printf 'not found in %s s' "$seconds"
  fi
}

counts=${5:-$cores 1}
printf 'stage'
for count in $counts; do printf ' | %d workers' "$count"; done
printf '\n-----'
for count in $counts; do printf ' | ---------'; done
printf '\n'
for stage in $list; do
  printf '%5d' "$stage"
  for count in $counts; do printf ' | %s' "$(solve "$stage" "$count")"; done
  printf '\n'
done
