#!/usr/bin/env bash
# Clips of a replay (--export): a folder's frame N is byte for byte the --screenshot-at N of the
# same replay, a whole scale repeats each pixel, the sound covers the span's flips, a video name
# without ffmpeg falls back to a folder with a message, bad spans are refused; with ffmpeg
# installed, a .webm has the span's frame count and length in ffprobe.
# usage: clip_export.sh GAME CONTENT_DIR SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/headless_common.sh" clip "$@"

# Stage 1 cleared, as a recording.
run --headless --input "$source/content/solutions/stage1.txt" --frames 950 --record s1.rec \
  >record.log 2>&1 || fail "the recorded run: $(cat record.log)"

# A folder of frames: each equals the screenshot of its flip, and nothing outside the span.
run --replay s1.rec --export frames/ --from 700 --to 760 >export.log 2>&1 ||
  fail "the export: $(cat export.log)"
mkdir -p shots
run --headless --replay s1.rec --frames 761 --screenshot-at 700,731,760 --screenshot-dir shots \
  >shots.log 2>&1 || fail "the screenshots: $(cat shots.log)"
for flip in 700 731 760; do
  cmp -s "shots/flip-$flip.png" "frames/frame-000$flip.png" ||
    fail "frame $flip of the clip is not the screenshot of flip $flip"
done
count=$(ls frames | grep -c '^frame-.*\.png$')
[ "$count" -eq 61 ] || fail "the clip of flips 700 to 760 holds $count frames"
[ -e frames/frame-000699.png ] || [ -e frames/frame-000761.png ] &&
  fail "the clip holds a frame outside its span"
# 44100 Hz at 60 flips a second: 735 sample pairs of 4 bytes a flip.
wav=$(stat -c %s frames/sound.wav 2>/dev/null || echo 0)
expected=$((44 + 61 * 735 * 4))
[ $((wav - expected)) -le 8 ] && [ $((expected - wav)) -le 8 ] ||
  fail "sound.wav has $wav bytes, about $expected expected"

# A whole scale repeats each pixel N x N.
run --replay s1.rec --export scaled --from 731 --to 731 --scale 3 >scaled.log 2>&1 ||
  fail "the scaled export: $(cat scaled.log)"
if command -v convert >/dev/null 2>&1; then
  convert shots/flip-731.png -scale 300% ppm:- >expected.ppm
  convert scaled/frame-000731.png ppm:- >scaled.ppm
  cmp -s expected.ppm scaled.ppm || fail "the frame at scale 3 is not flip 731's pixels tripled"
fi

# A video name with no ffmpeg on PATH: a folder named like it, and a message saying why.
PATH=/nonexistent "$game" --content "$content" --replay s1.rec --export clip.webm --from 1 \
  --to 3 >fallback.log 2>&1 || fail "the export without ffmpeg: $(cat fallback.log)"
grep -q "ffmpeg was not found" fallback.log || fail "no message that ffmpeg was not found"
[ -f clip/frame-000003.png ] && [ -f clip/sound.wav ] && [ ! -e clip.webm ] ||
  fail "without ffmpeg the clip is not the folder clip/"

# Refused, with status 2 and nothing written.
for words in "--export x" "--export x --replay s1.rec --from 9 --to 3" \
  "--export x --replay s1.rec --scale 0" "--from 3" "--export x --replay s1.rec --seek 5"; do
  # shellcheck disable=SC2086
  run $words >refused.log 2>&1
  status=$?
  [ $status -eq 2 ] || fail "'$words' ended with status $status, not 2"
done
[ -e x ] && fail "a refused export wrote x"

# The pipe into the encoder, through a stand-in ffmpeg that keeps what it is given: the first run
# takes the raw frames on its input, the second joins the picture and the sound into the clip.
mkdir -p bin
cat >bin/ffmpeg <<'FAKE'
#!/bin/bash
for last; do :; done
previous=
for word; do
  [ "$previous" = -i ] && [ "$word" != pipe:0 ] && [ -z "${picture:-}" ] && picture=$word
  previous=$word
done
echo "$*" >>"${0%/*}/calls"
if [ "${picture:-}" ]; then cat "$picture" >"$last"; else cat >"$last"; fi
FAKE
chmod +x bin/ffmpeg
PATH="$work/bin:$PATH" "$game" --content "$content" --replay s1.rec --export piped.mp4 --from 730 \
  --to 731 >piped.log 2>&1 || fail "the export into the stand-in ffmpeg: $(cat piped.log)"
grep -q -- '-f rawvideo -pixel_format rgb24 -video_size 640x480 -framerate 60 -i pipe:0' bin/calls ||
  fail "the encoder was not asked for 640 x 480 raw RGB at 60 frames a second"
[ "$(grep -c . bin/calls)" -eq 2 ] || fail "the stand-in ffmpeg ran $(grep -c . bin/calls) times, not 2"
if command -v convert >/dev/null 2>&1; then
  convert frames/frame-000730.png frames/frame-000731.png rgb:- >expected.rgb
  cmp -s expected.rgb piped.mp4 || fail "the piped frames are not flips 730 and 731's pixels"
fi
ls | grep -q '\.tmp' && fail "temporary files were left beside the clip"

# Through ffmpeg: the frame count and the length of the span.
if command -v ffmpeg >/dev/null 2>&1 && command -v ffprobe >/dev/null 2>&1; then
  run --replay s1.rec --export clip.webm --from 700 --to 819 >video.log 2>&1 ||
    fail "the video export: $(cat video.log)"
  frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries \
    stream=nb_read_frames -of csv=p=0 clip.webm)
  [ "$frames" = 120 ] || fail "clip.webm has $frames frames, not 120"
  length=$(ffprobe -v error -show_entries format=duration -of csv=p=0 clip.webm)
  awk -v l="$length" 'BEGIN { exit !(l >= 1.95 && l <= 2.1) }' ||
    fail "clip.webm lasts $length s, not 2"
  ffprobe -v error -select_streams a:0 -show_entries stream=codec_type -of csv=p=0 clip.webm |
    grep -q audio || fail "clip.webm has no sound"
else
  echo "SKIP: ffmpeg/ffprobe not installed: the video export is not tested"
fi

[ $failures -eq 0 ] && echo "clip export: all passed"
exit $((failures > 0))
