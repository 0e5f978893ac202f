#!/usr/bin/env bash
# The Windows game headless under Wine against the native Linux game: the same traces for every
# solution (the whole game reaching the ending), the same title sound byte for byte, the same
# stage dump, screenshot pixels and blend cache, the unpacked zip running from its folder, and the
# same message and status for missing content.
set -u
. "$(dirname "$0")/common.sh"

# Long enough for the whole-game script to go round every stage to the ending.
stages=$("$native" --headless --content "$content" --check | grep -c '^stage')
# The solutions, and the first stage played by touch and by pad through the shared mapping.
for script in "$root"/content/solutions/*.txt "$root"/tests/solutions/devices/*.txt; do
  name=$(basename "$script" .txt)
  "$native" --headless --content "$content" --seed 1 --input "$script" --frames 9000 \
    --trace "$work/linux-$name.trace"
  win --headless --content "$content" --seed 1 --input "$script" --frames 9000 \
    --trace "$work/windows-$name.trace"
  if [ -s "$work/linux-$name.trace" ] && cmp -s "$work/linux-$name.trace" "$work/windows-$name.trace"; then
    pass "$name: $(wc -l < "$work/windows-$name.trace") trace lines the same"
  else
    fail "$name: the traces differ"
    diff "$work/linux-$name.trace" "$work/windows-$name.trace" | head -4
  fi
done
# A hint asked twice in the first stage (H, and H again for the move after it): the search behind
# it is a fixed amount of work with a fixed seed, so Wine shows the hints Linux shows.
{ awk '$1 ~ /^[0-9]+$/ && $1 < 744' "$root/content/solutions/stage1.txt"
  printf '760 key H down\n762 key H up\n800 key H down\n802 key H up\n'; } >"$work/hint.txt"
"$native" --headless --content "$content" --seed 1 --input "$work/hint.txt" --frames 1100 \
  --trace "$work/linux-hint.trace"
win --headless --content "$content" --seed 1 --input "$work/hint.txt" --frames 1100 \
  --trace "$work/windows-hint.trace"
if grep -q '"hint":\[' "$work/linux-hint.trace" &&
  cmp -s "$work/linux-hint.trace" "$work/windows-hint.trace"; then
  pass "hint: $(grep -c '"hint":\[' "$work/windows-hint.trace") flips of hints the same"
else
  fail "hint: the traces differ or show no hint"
fi

scenes=$(grep -o '"scene":"[A-Za-z]*"' "$work/windows-full-game.trace" | uniq |
  grep -c -e stageClearFrame -e endingFrame)
if [ "$scenes" -eq $((stages + 1)) ] && ! grep -q stageFailedFrame "$work/windows-full-game.trace"; then
  pass "full-game: all $stages stages cleared and the ending reached"
else
  fail "full-game: the whole game did not reach the ending"
fi

"$native" --headless --content "$content" --seed 1 --frames 400 --audio-out "$work/linux-title.wav"
win --headless --content "$content" --seed 1 --frames 400 --audio-out "$work/windows-title.wav"
if [ -s "$work/linux-title.wav" ] && cmp -s "$work/linux-title.wav" "$work/windows-title.wav"; then
  pass "title sound: $(stat -c %s "$work/windows-title.wav") bytes the same"
else
  fail "title sound differs"
fi

"$native" --content "$content" --dump-stage 2 > "$work/linux-dump.json"
win --content "$content" --dump-stage 2 > "$work/windows-dump.json"
if [ -s "$work/linux-dump.json" ] && cmp -s "$work/linux-dump.json" "$work/windows-dump.json"; then
  pass "stage dump the same"
else
  fail "stage dump differs"
fi

# A screenshot of play: the Windows build writes its own PNG; the pixels must be the native ones.
mkdir -p "$work/linux-shots" "$work/windows-shots"
"$native" --headless --content "$content" --seed 1 --input "$root/content/solutions/stage1.txt" \
  --frames 700 --screenshot-at 700 --screenshot-dir "$work/linux-shots"
win --headless --content "$content" --seed 1 --input "$root/content/solutions/stage1.txt" \
  --frames 700 --screenshot-at 700 --screenshot-dir "$work/windows-shots"
if [ -s "$work/windows-shots/flip-700.png" ] &&
  cmp -s <(convert "$work/linux-shots/flip-700.png" rgb:-) \
    <(convert "$work/windows-shots/flip-700.png" rgb:-); then
  pass "screenshot pixels the same"
else
  fail "screenshot differs or is missing"
fi

# The blend cache: made anew over a stale one (a rename over an existing file), equal to Linux's.
cp -r "$content" "$work/content"
printf 'stale' > "$work/content/alpha.dat"
win --headless --content "$work/content" --seed 1 --frames 400 2> /dev/null
if [ -f "$content/alpha.dat" ] && cmp -s "$content/alpha.dat" "$work/content/alpha.dat" &&
  [ -z "$(ls "$work/content" | grep -v -x -f <(ls "$content"))" ]; then
  pass "alpha.dat replaced by the native one's bytes, no temporary file left"
else
  fail "alpha.dat not replaced as on Linux"
fi

# The zip as a player unpacks it: "Aura Tactics\" with the program, its content subfolder and
# README.txt, nothing of Linux; the game started in its folder finds the content by itself.
zip="$root/build-win/aura-tactics-windows.zip"
if [ -f "$zip" ]; then
  unzip -q "$zip" -d "$work/unpacked"
  folder="$work/unpacked/Aura Tactics"
  cp "$exe" "$folder/aura-tactics.exe"  # this build's (the zip may be older than the last rebuild)
  layout=$(ls "$work/unpacked"; ls "$folder"; ls "$folder/content" | grep -e '\.png$' -e '^alpha')
  (cd "$folder" && "$wine" "$folder/aura-tactics.exe" --headless --seed 1 --frames 400 \
    --trace "$work/zip.trace")
  "$native" --headless --content "$content" --seed 1 --frames 400 --trace "$work/linux-zip.trace"
  if [ "$(echo $layout)" = "Aura Tactics README.txt aura-tactics.exe content" ] &&
    [ -s "$work/zip.trace" ] && cmp -s "$work/zip.trace" "$work/linux-zip.trace"; then
    pass "the unpacked zip (Aura Tactics\\ with the program, content\\ and README.txt) runs from its own folder"
  else
    fail "the unpacked zip is not laid out as a Windows game's or does not run as the native game"
  fi
fi

# Missing content: the same message on the error output and the same status.
cp -r "$content" "$work/missing"
rm "$work/missing/unit.txt"
for case in "--content $work/missing --headless --frames 10" "--content $work/none --headless"; do
  # shellcheck disable=SC2086
  "$native" $case > /dev/null 2> "$work/linux.err"
  linux_status=$?
  # shellcheck disable=SC2086
  win $case > /dev/null 2> "$work/windows.err"
  windows_status=$?
  if [ "$linux_status" -ne 0 ] && [ "$linux_status" -eq "$windows_status" ] &&
    cmp -s "$work/linux.err" "$work/windows.err"; then
    pass "missing content ($case): status $windows_status, \"$(cat "$work/windows.err")\""
  else
    fail "missing content ($case): status $linux_status / $windows_status"
    diff "$work/linux.err" "$work/windows.err" | od -c | head -5
  fi
done
finish
