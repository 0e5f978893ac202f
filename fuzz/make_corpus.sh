#!/usr/bin/env bash
# Makes the starting corpus of every fuzz target from the game's content, small crafted files, the
# files the sound tests write, and the kept regression inputs.
#
#   fuzz/make_corpus.sh CONTENT_DIR OUT_DIR      (CONTENT_DIR: build/content after a build)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
content=${1:?content directory}
out=${2:?output directory}
build=$(dirname "$content")
[ -f "$content/gamedata.txt" ] || { echo "no content in $content (build the content target)" >&2; exit 1; }
for target in bitmap wave stage script alpha pack link; do mkdir -p "$out/$target"; done

# Little-endian numbers as bytes.
u16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
u32() { u16 $(($1 & 65535)); u16 $(($1 >> 16 & 65535)); }

# An 8-bit bitmap: width, height (negative: top-down), compression, colours, then pixel bytes.
bitmap() {
  local width=$1 height=$2 compression=$3 colours=$4 pixels=$5
  local offset=$((14 + 40 + 4 * colours))
  local size=$((offset + ${#pixels} / 4))
  printf 'BM'; u32 $size; u32 0; u32 $offset
  u32 40; u32 $width; u32 $((height & 0xffffffff)); u16 1; u16 8; u32 $compression
  u32 $((${#pixels} / 4)); u32 2835; u32 2835; u32 $colours; u32 0
  for ((i = 0; i < colours; i++)); do u32 $((i * 0x010203 & 0xffffff)); done
  printf "$pixels"
}

# A RIFF WAVE file: format tag, channels, rate, bits, then the sample bytes.
wave() {
  local tag=$1 channels=$2 rate=$3 bits=$4 samples=$5
  local align=$((channels * bits / 8)) bytes=$((${#samples} / 4))
  printf 'RIFF'; u32 $((4 + 8 + 16 + 8 + bytes)); printf 'WAVE'
  printf 'fmt '; u32 16; u16 $tag; u16 $channels; u32 $rate; u32 $((rate * align)); u16 $align
  u16 $bits
  printf 'data'; u32 $bytes; printf "$samples"
}

# Pictures and sounds of the content (libFuzzer cuts the large ones to its largest input).
cp "$content"/*.BMP "$content"/*.bmp "$out/bitmap/" 2>/dev/null || true
cp "$content"/*.wav "$out/wave/"
bitmap 4 2 0 4 '\x00\x01\x02\x03\x03\x02\x01\x00' >"$out/bitmap/plain-4x2.bmp"
bitmap 3 -2 0 256 '\x00\x01\x02\x00\xfe\xfe\xfe\x00' >"$out/bitmap/top-down-3x2.bmp"
bitmap 8 4 1 16 '\x04\x05\x00\x03\x01\x02\x03\x00\x00\x00\x02\x01\x01\x02\x07\x00\x01' \
  >"$out/bitmap/rle8-8x4.bmp"
wave 1 1 11025 8 '\x80\x90\xa0\xb0\xc0\xd0' >"$out/wave/mono8.wav"
wave 1 2 22050 16 '\x00\x10\x00\xf0\xff\x7f\x00\x80' >"$out/wave/stereo16.wav"
wave 2 1 8000 4 '\x12\x34' >"$out/wave/adpcm.wav"
if [ -d "$build/sound-test-files" ]; then cp "$build"/sound-test-files/*.wav "$out/wave/"; fi

# The stage files joined in the order the target splits them.
join_stages() {
  local dir=$1 config=$2
  cat "$dir/$config"
  for name in $(tail -n +2 "$dir/$config" | head -5); do
    printf '\n@@\n'
    cat "$dir/$name"
  done
}
join_stages "$content" gamedata.txt >"$out/stage/content"
printf '1\np\nm\nu\ns\no\n\n@@\n0,0,1860,2220,300,1,\n@@\n5,5,99,\n99,\n@@\n100,100,0,200,100,1,-1,\n@@\n5,5,5,5,\n@@\n1000,1000,0,-1,\n' \
  >"$out/stage/one-stage"
printf '2 p m u s o\n@@\n0 0 0 0 10 1\n1 1 1 1 20 0\n@@\n99\n99\n@@\n-1\n1.5e1 2 4 -1.0\n@@\n1 2 3 4 5 6 7 8\n@@\n-1 -1\n' \
  >"$out/stage/two-stages"

# Input scripts and recordings.
printf '0 mouse 270 240\n215 key Space down\n216 key Space up\n230 key Space down\n231 key Space up\n521 button left down\n525 mouse 300 200\n526 button left up\n541 button right down\n542 button right up\n600 key Z down\n601 key Z up\n700 key Escape down\n' \
  >"$out/script/play"
printf 'seed 7\n1 clock 16\n2 clock 33\n2 mouse 10 -5\n3 key 1 down # stage jump\n4 key X up\n5 close\n' \
  >"$out/script/recording"
printf '# comment only\n\n3 key Left down\n1 key Right down\n' >"$out/script/unordered"

# Palettes for the blend tables, with and without a cache file after them.
palette_of() { tail -c +55 "$1" | head -c 1024 | xxd -p -c 4 | cut -c1-6 |
  sed 's/\(..\)\(..\)\(..\)/\3\2\1/' | xxd -r -p; }
palette_of "$content/title.BMP" >"$out/alpha/title-palette"
{ palette_of "$content/title.BMP"; head -c 4096 /dev/zero; } >"$out/alpha/title-short-cache"
{ palette_of "$content/team.BMP"; head -c 655360 /dev/zero; } >"$out/alpha/team-full-cache"
head -c 768 /dev/zero >"$out/alpha/black-empty-cache"
printf '\xff\x00\x00\x00\xff\x00\x00\x00\xff' >"$out/alpha/three-colours"

# Stage packs made by Python's zipfile, stored and deflated: the eight stages, and the first.
python3 - "$root/content" "$out/pack" <<'PYTHON'
import sys, zipfile
content, out = sys.argv[1], sys.argv[2]
names = ["stage.txt", "map.txt", "unit.txt", "spell.txt", "object.txt"]
for method, label, count in ((zipfile.ZIP_STORED, "stored", 1), (zipfile.ZIP_DEFLATED, "deflated", 1),
                             (zipfile.ZIP_DEFLATED, "shipped", 8)):
    with zipfile.ZipFile(f"{out}/{label}.zip", "w", method) as z:
        z.writestr("pack.ini", f"[pack]\nformat = 1\nname = {label}\nstages = {count}\n")
        z.writestr("gamedata.txt", f"{count},\n" + "\n".join(names) + "\n")
        for name in names:
            z.writestr(name, open(f"{content}/{name}").read())
PYTHON

# Links: the first byte 'P' for a pack's entries as a link carries them, 'R' for a recording with
# its clock steps, anything else for a link's text (of the stages, a recording, or both).
python3 - "$root/content" "$out/link" <<'PYTHON'
import base64, struct, sys, zlib
content, out = sys.argv[1], sys.argv[2]
names = ["stage.txt", "map.txt", "unit.txt", "spell.txt", "object.txt"]
def entries(count):
    files = [("pack.ini", f"[pack]\nformat = 1\nname = seed\nstages = {count}\n"),
             ("gamedata.txt", f"{count},\n" + "\n".join(names) + "\n")]
    files += [(name, open(f"{content}/{name}").read()) for name in names]
    return "".join(f"{name}\n{len(text.encode())}\n{text}" for name, text in files).encode()
recording = "seed 1\n"
for flip in range(240):
    recording += f"{flip} clock {flip * 33 + 33}\n"
    recording += {215: "215 key Space down\n", 216: "216 key Space up\n"}.get(flip, "")
steps, last = ["~clock"], None
for line in recording.splitlines():
    words = line.split(" ")
    if len(words) == 3 and words[1] == "clock" and last and int(words[0]) == last[0] + 1:
        steps.append(f"~{int(words[2]) - last[1]}")
    else:
        steps.append(line)
    if len(words) == 3 and words[1] == "clock":
        last = (int(words[0]), int(words[2]))
compact = ("\n".join(steps) + "\n").encode()
def value(data):
    packer = zlib.compressobj(9, zlib.DEFLATED, -15, 9)
    raw = bytes([1]) + struct.pack("<I", zlib.crc32(data)) + packer.compress(data) + packer.flush()
    return base64.urlsafe_b64encode(raw).decode().rstrip("=")
seeds = {"pack-entries": b"P" + entries(8), "recording-steps": b"R" + compact,
         "stages-link": ("index.html#pack=" + value(entries(8))).encode(),
         "run-link": ("run=" + value(compact)).encode(),
         "both-link": ("#pack=" + value(entries(1)) + "&run=" + value(compact)).encode()}
for name, data in seeds.items():
    open(f"{out}/{name}", "wb").write(data)
PYTHON

# Every input that ever failed.
for target in bitmap wave stage script alpha pack link; do
  if [ -d "$root/tests/fuzz_regressions/$target" ]; then
    find "$root/tests/fuzz_regressions/$target" -type f -exec cp {} "$out/$target/" \;
  fi
done
for target in bitmap wave stage script alpha pack link; do
  echo "$target: $(find "$out/$target" -type f | wc -l) seeds"
done
