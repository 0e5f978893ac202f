#!/usr/bin/env bash
# Sound. Headless, the game's mixed output (--audio-out: 44100 Hz, 16-bit stereo) is checked for
# the team logo's silence, the title's background sound from the title's first frame, and the
# ending's pan moving the sound from the right to the left. Then the real SDL2 audio path: the game
# in a window under Xvfb with SDL's file-writing audio driver plays the title's sound after a
# silent logo.
# usage: real_audio.sh GAME CONTENT_DIR
set -u
game=$(realpath "$1")
content=$(realpath "$2")
# shellcheck source=tests/scripts/real_common.sh
. "$(dirname "$0")/real_common.sh"

cd "$work" || fail "cannot enter $work"
# 1. Headless: Space through the title into play of the first stage (flip 753), key 0 at flip 800
# to the final message and the ending, then pages 0 to 2 of the ending (17 s of sound).
printf '450 key Space down\n455 key Space up\n490 key Space down\n495 key Space up\n%s\n' \
  '800 key 0 down' '805 key 0 up' >"$work/ending-input.txt"
# headless FLIPS NAME: the run to flip FLIPS, its sound in NAME.wav and its trace in NAME.jsonl.
# Runs are alike flip for flip, so a shorter run's sound is the start of a longer one's.
headless() {
  "$game" --headless --content "$content" --seed 1 --input "$work/ending-input.txt" \
    --frames "$1" --trace "$work/$2.jsonl" --audio-out "$work/$2.wav" >"$work/$2.log" 2>&1 ||
    fail "the headless run to flip $1 failed: $(cat "$work/$2.log")"
}
headless 1600 ending
title_flip=$(grep -n -m 1 '"scene":"titleFrame"' "$work/ending.jsonl" | cut -d: -f1)
grep -q '"flip":1043,"scene":"endingFrame"' "$work/ending.jsonl" ||
  fail "key 0 in play did not lead to the ending at flip 1043"
headless $((title_flip - 1)) logo
headless 800 play

python3 - "$work/ending.wav" "$work/logo.wav" "$work/play.wav" <<'EOF' || fail "the headless sound is not as expected"
import array, os, sys
rate = 44100

def samples(path):
    data = open(path, 'rb').read()
    if data[:4] != b'RIFF' or data[8:16] != b'WAVEfmt ' or data[36:40] != b'data':
        sys.exit('not the WAV file of --audio-out: ' + path)
    values = array.array('h')
    values.frombytes(data[44:])
    if sys.byteorder == 'big':
        values.byteswap()
    return values

sound = samples(sys.argv[1])
frames = len(sound) // 2
title_at = (os.path.getsize(sys.argv[2]) - 44) // 4
quiet_at = (os.path.getsize(sys.argv[3]) - 44) // 4
ok = True
# The team logo is silent; the title's background sound starts in its first frame.
first = next((i for i in range(frames) if sound[2 * i] or sound[2 * i + 1]), frames)
peak = max((abs(v) for v in sound[2 * title_at:2 * (title_at + 2 * rate)]), default=0)
print('logo silent for %.2f s, first sound at %.2f s, peak in the title\'s first 2 s %d' %
      (title_at / rate, first / rate, peak))
if not (title_at <= first < title_at + rate // 10 and peak >= 1000):
    ok = False

def energy(start, end, channel):
    return sum(v * v for v in sound[2 * start + channel:2 * end:2])

# The ending's sound starts after the silence of play and the final message.
onset = next((i for i in range(quiet_at, frames) if sound[2 * i] or sound[2 * i + 1]), None)
if onset is None:
    sys.exit('no sound after key 0')
if onset + 17 * rate > frames:
    sys.exit('the run ends %.2f s into the ending, not 17 s' % ((frames - onset) / rate))
window = rate // 4
balance = []
for start in range(onset, onset + 17 * rate - window, window):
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

# 2. The real audio path: the title's sound reaches SDL's audio driver after a silent logo.
bytes_per_second=176400
audio_bytes() { stat -c %s "$work/audio.raw" 2>/dev/null || echo 0; }
start_xvfb
trace=$work/window.jsonl
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" "$game" --window --content "$content" \
  --trace "$trace" >"$work/game.log" 2>&1 &
game_pid=$!
wait_window
wait_trace 30 "the title" '"scene":"titleFrame"'
title_at=$(audio_bytes)
deadline=$((SECONDS + 20))
while [ "$(audio_bytes)" -lt $((title_at + 2 * bytes_per_second)) ]; do
  [ $SECONDS -lt $deadline ] || fail "the sound output stopped growing on the title"
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended on the title"
  sleep 0.05
done
press Escape
ends_within 10 Escape

python3 - "$work/audio.raw" "$title_at" <<'EOF' || fail "the sound device's output is not as expected"
import array, sys
rate = 44100
samples = array.array('h')
with open(sys.argv[1], 'rb') as f:
    samples.frombytes(f.read())
if sys.byteorder == 'big':
    samples.byteswap()
title_at = int(sys.argv[2]) // 4

def loud(start, end):
    return max((abs(v) for v in samples[2 * start:2 * end]), default=0)

# A second's leeway either side of the moment the trace showed the title: the driver's buffers.
before = loud(rate // 2, max(rate // 2, title_at - rate))
after = loud(title_at, title_at + 2 * rate)
print('the sound device: peak before the title %d, in its first 2 s %d' % (before, after))
sys.exit(0 if before == 0 and after >= 1000 else 1)
EOF
echo "the title's sound and the ending's pan as mixed, and the title's sound through SDL2's audio"
