#!/usr/bin/env bash
# Sound through the real SDL2 audio path: the game runs in a window under Xvfb with SDL's
# file-writing audio driver, and the raw output (44100 Hz, 16-bit stereo) is checked for the
# title's background sound and for the ending's pan moving the sound from the right to the left.
# usage: real_audio.sh GAME CONTENT_DIR
set -u
game=$(realpath "$1")
content=$(realpath "$2")
# shellcheck source=tests/scripts/real_common.sh
. "$(dirname "$0")/real_common.sh"

bytes_per_second=176400
start_xvfb
watch_screens "$game" "$content"
ending_shown() { ! panel_shown; }
audio_bytes() { stat -c %s "$work/audio.raw" 2>/dev/null || echo 0; }

cd "$work" || fail "cannot enter $work"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" "$game" --window --content "$content" \
  >"$work/game.log" 2>&1 &
game_pid=$!
wait_window

wait_for 30 "the title" title_shown
title_at=$(audio_bytes)
# Stay a while on the title so that its background sound is heard.
deadline=$((SECONDS + 10))
while [ "$(audio_bytes)" -lt $((title_at + 2 * bytes_per_second)) ] && [ $SECONDS -lt $deadline ]; do
  sleep 0.1
done

space_to_first_stage

# Key 0 in play goes to the final message and then the ending.
press 0
quiet_at=$(audio_bytes)
wait_for 20 "the ending" ending_shown
ending_at=$(audio_bytes)
# Pages 0 to 2 take 501 frames of 33 ms; wait for that much sound and a little more.
deadline=$((SECONDS + 40))
while [ "$(audio_bytes)" -lt $((ending_at + 18 * bytes_per_second)) ]; do
  [ $SECONDS -lt $deadline ] || fail "the sound output stopped growing during the ending"
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended during the ending"
  sleep 0.2
done
press Escape
ends_within 10 Escape

python3 - "$work/audio.raw" "$title_at" "$quiet_at" <<'EOF' || fail "the sound output is not as expected"
import array, sys
rate = 44100
samples = array.array('h')
with open(sys.argv[1], 'rb') as f:
    samples.frombytes(f.read())
if sys.byteorder == 'big':
    samples.byteswap()
title_at, quiet_at = int(sys.argv[2]) // 4, int(sys.argv[3]) // 4
frames = len(samples) // 2

def energy(start, end, channel):
    return sum(v * v for v in samples[2 * start + channel:2 * end:2])

def loud(start, end):
    return max((abs(v) for v in samples[2 * start:2 * end]), default=0)

ok = True
# The team logo is silent; the title's background sound starts with the title.
before = loud(rate // 2, max(rate // 2, title_at - rate))
after = loud(title_at, title_at + 2 * rate)
print('peak before the title %d, in its first 2 s %d' % (before, after))
if before > 0 or after < 1000:
    ok = False
# The ending's sound starts after the silence of play and the final message.
onset = next((i for i in range(quiet_at, frames) if samples[2 * i] or samples[2 * i + 1]), None)
if onset is None:
    sys.exit('no sound after key 0')
window = rate // 4
balance = []
for start in range(onset, min(frames, onset + 17 * rate) - window, window):
    left, right = energy(start, start + window, 0), energy(start, start + window, 1)
    if left + right > 0:
        balance.append(((start - onset) / rate, (right - left) / (right + left)))
if not balance:
    sys.exit('the ending is silent')
right_time, right_most = max(balance, key=lambda b: b[1])
left_time, left_most = min(balance, key=lambda b: b[1])
print('ending from %.2f s: most to the right %.2f at %.2f s, most to the left %.2f at %.2f s' %
      (onset / rate, right_most, right_time, left_most, left_time))
# Page 0 pans to the right (the left channel falls by up to 16.7 dB), pages 1 and 2 to the left.
if not (right_most > 0.8 and left_most < -0.8 and right_time + 5 < left_time):
    ok = False
sys.exit(0 if ok else 1)
EOF
echo "the title's sound and the ending's pan came through the SDL2 audio path"
