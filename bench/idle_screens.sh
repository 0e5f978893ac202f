# The screens both idle benchmarks measure, sourced by bench/idle_cpu.sh and bench/idle_cpu_wine.sh
# once the game runs ($game_pid) with its trace in $work/trace.jsonl: the window found and focused
# (within TENTHS tenths of a second), then the title, play of the first stage, and play while the
# view scrolls, each through the caller's `measure NAME`.
# usage: measure_screens TENTHS
measure_screens() {
  local window=""
  for _ in $(seq "$1"); do
    window=$(xdotool search --onlyvisible --name '^Direct X$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "no window appeared"; exit 1; }
  xdotool windowfocus --sync "$window" 2>/dev/null
  # The title, once its opening has begun (after the team logo).
  for _ in $(seq 200); do grep -q '"titleFrame"' "$work/trace.jsonl" && break; sleep 0.1; done
  sleep 2
  measure title
  # Space through the title into play of the first stage.
  for _ in $(seq 30); do
    grep -q '"playFrame"' "$work/trace.jsonl" && break
    xdotool key space
    sleep 0.5
  done
  grep -q '"playFrame"' "$work/trace.jsonl" || { echo "did not reach play"; exit 1; }
  sleep 1
  measure play
  # The view scrolls right and left (0.4 s each, within the first stage's 180 pixels) for the
  # whole measurement: nearly every frame differs.
  (
    end=$((SECONDS + seconds + 1))
    while [ $SECONDS -lt $end ]; do
      for key in Right Left; do
        xdotool keydown $key
        sleep 0.4
        xdotool keyup $key
      done
    done
  ) &
  local scroller=$!
  measure scroll
  wait $scroller
}
