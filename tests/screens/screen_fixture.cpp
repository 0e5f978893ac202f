// Test support for the front-end screens: content files, the logged main loop, fresh starts.
#include "tests/screens/screen_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/program_reset.h"
#include "app/run_loop.h"
#include "gfx/alpha.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/window.h"
#include "screens/screens.h"

std::vector<FlipRecord> flips;
std::function<void(FlipRecord&)> flipSampler;

namespace {

// The content directories made by this process, removed when it ends.
struct ContentDirectories {
  // Paths are added by makeScreenContent. They stay until the process ends, so one directory can
  // serve several startScreens calls.
  std::vector<std::string> paths;
  ~ContentDirectories() {
    std::error_code ignored;
    // The error_code overload reports a failed removal in the ignored value instead of throwing,
    // which inside a destructor would terminate the process.
    for (const std::string& path : paths) std::filesystem::remove_all(path, ignored);
  }
} contentDirectories;

// Set by runLoop before each turn. onFlip logs this rather than currentScene, because the routine
// may already have named its successor when the flip is presented.
SceneRoutine runningScene = nullptr;
uint32_t turnClock = 0;  // the clock as the scene routine of this turn read it
// The flip numbers here are absolute flipCount() values. scheduleKeys converts them from the
// relative numbers the tests write.
std::vector<KeyEvent> pendingKeys;

// Appends the low 16 bits, low byte first, as bitmap and wave files need: 0x1234 becomes the bytes
// 34 12. Higher bits are dropped.
void put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 255);
  out += static_cast<char>((v >> 8) & 255);
}
void put32(std::string& out, uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  // A failed assertion leaves just this function. The caller goes on, with the test already marked
  // as failed.
  ASSERT_NE(file, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

struct Fill {
  Rect rect;
  uint8_t index;
};

// An 8-bit bottom-up bitmap of index 254 with the given rectangles filled.
void writeBitmap(const std::string& path, int32_t width, int32_t height,
                 const std::vector<Fill>& fills) {
  // Bitmap rows are padded to a multiple of four bytes, so a width of 241 gives a stride of 244
  // and 464 stays 464.
  int32_t stride = (width + 3) & ~3;
  std::string out = "BM";
  // The pixels follow the 14-byte file header, the 40-byte info header and 256 palette entries of
  // four bytes, which puts them at byte 1078.
  uint32_t offset = 14 + 40 + 1024;
  put32(out, offset + static_cast<uint32_t>(stride * height));
  put32(out, 0);
  put32(out, offset);
  put32(out, 40);
  put32(out, static_cast<uint32_t>(width));
  // A positive height declares the rows as stored bottom to top, which the loop that writes the
  // pixels must match.
  put32(out, static_cast<uint32_t>(height));
  put16(out, 1);
  put16(out, 8);
  put32(out, 0);
  put32(out, static_cast<uint32_t>(stride * height));
  put32(out, 2835);
  put32(out, 2835);
  put32(out, 256);
  put32(out, 0);
  for (int32_t i = 0; i < 256; i++) {
    PaletteEntry e = contentColour(i);
    out += static_cast<char>(e.blue);
    out += static_cast<char>(e.green);
    out += static_cast<char>(e.red);
    out += '\0';
  }
  std::vector<uint8_t> pixels(static_cast<size_t>(width * height), 254);
  // Right and bottom are exclusive. Fills are painted in list order, so a later rectangle
  // overwrites an earlier one; the word sheet relies on this for its marked columns. Nothing is
  // clipped, so each rectangle must lie inside the picture.
  for (const Fill& f : fills)
    for (int32_t y = f.rect.top; y < f.rect.bottom; y++)
      for (int32_t x = f.rect.left; x < f.rect.right; x++) pixels[y * width + x] = f.index;
  // Pixels are held top row first in memory and written last row first, each followed by its
  // padding.
  for (int32_t y = height - 1; y >= 0; y--) {
    out.append(reinterpret_cast<const char*>(&pixels[y * width]), width);
    out.append(static_cast<size_t>(stride - width), '\0');
  }
  writeFile(path, out);
}

// A mono 16-bit 11025 Hz sound of constant level.
void writeSound(const std::string& path, int32_t milliseconds, int16_t level) {
  // Integer division drops a part frame: 100 ms gives 1102 frames and 40 ms gives 441.
  uint32_t frames = static_cast<uint32_t>(11025 * milliseconds / 1000);
  std::string out = "RIFF";
  // The RIFF size leaves out its own first eight bytes: 4 for the WAVE tag, 24 for the format
  // chunk and 8 for the data header make 36, plus two bytes a frame.
  put32(out, 36 + frames * 2);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);
  put16(out, 1);
  put32(out, 11025);
  put32(out, 22050);
  put16(out, 2);
  put16(out, 16);
  out += "data";
  put32(out, frames * 2);
  for (uint32_t i = 0; i < frames; i++) put16(out, static_cast<uint16_t>(level));
  writeFile(path, out);
}

// Runs as the flip hook. The record is completed and stored before any key is applied, so a key
// scheduled for flip n cannot affect what is logged for flip n and acts from the next frame on.
void onFlip() {
  FlipRecord record;
  record.scene = runningScene;
  record.clockMs = turnClock;
  std::memcpy(record.palette, installedPaletteEntries(primarySurface), sizeof record.palette);
  record.pan = soundPan(primarySoundBuffer);
  record.volume = soundVolume(primarySoundBuffer);
  // Marks a position in the growing capture. channelLevel later uses two such marks to cut out the
  // sound between two flips.
  record.audioSamples = headlessAudio().size();
  if (flipSampler) flipSampler(record);
  flips.push_back(std::move(record));
  uint64_t presented = flipCount();
  for (const KeyEvent& key : pendingKeys) {
    if (key.flip != presented) continue;
    // The pointer moves before the button goes down, so a click lands at the event's own position.
    // A key of 0 leaves just the motion.
    if (key.x >= 0) inputMouseMotion(key.x, key.y);
    if (key.key != 0) inputKeyEvent(key.key, key.down);
  }
}

}  // namespace

PaletteEntry contentColour(int32_t index) {
  // Entry 100, for example, is {100, 155, 188}, since 700 mod 256 is 188.
  return PaletteEntry{static_cast<uint8_t>(index), static_cast<uint8_t>(255 - index),
                      static_cast<uint8_t>((index * 7) & 255), 0};
}

// Returns an empty string when the directory cannot be made, which startScreens then rejects.
std::string makeScreenContent() {
  std::string dir = std::filesystem::temp_directory_path() / "aura-screens-XXXXXX";
  // mkdtemp replaces the six X characters in place, so it needs a writable copy that ends in a
  // null byte.
  std::vector<char> name(dir.begin(), dir.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) return "";
  dir = name.data();
  contentDirectories.paths.push_back(dir);
  writeBitmap(dir + "/team.BMP", 464, 122, {{{0, 0, 464, 122}, 7}});
  // Each part of the title sheet gets its own index, so a single pixel on the screen tells the
  // title tests which part was drawn there.
  writeBitmap(dir + "/title.BMP", 430, 410,
              {{{1, 388, 21, 408}, 10},
               {{1, 1, 421, 253}, 20},
               {{1, 329, 427, 366}, 30},
               {{1, 254, 190, 278}, 40},
               {{1, 279, 107, 303}, 50},
               {{1, 304, 166, 328}, 60},
               {{1, 367, 20, 387}, 70}});
  // Each ending line is filled with 200 + its number.
  const Rect lines[9] = {{1, 1, 304, 49},    {1, 51, 372, 101},  {1, 103, 243, 152},
                         {1, 154, 323, 211}, {1, 213, 308, 270}, {1, 272, 494, 307},
                         {1, 309, 120, 368}, {1, 370, 291, 431}, {1, 433, 100, 478}};
  std::vector<Fill> lineFills;
  for (int32_t i = 0; i < 9; i++) lineFills.push_back({lines[i], static_cast<uint8_t>(200 + i)});
  writeBitmap(dir + "/EndBack.BMP", 500, 480, lineFills);
  // Word sheet: captions 20..26, large digit d 150 + d (with the columns 95..96 marked 140),
  // small digit d 170 + d.
  std::vector<Fill> words = {{{0, 61, 84, 96}, 20},     {{85, 61, 165, 96}, 21},
                             {{0, 97, 73, 132}, 22},    {{74, 97, 148, 132}, 23},
                             {{149, 97, 222, 132}, 24}, {{0, 156, 183, 177}, 25},
                             {{0, 236, 96, 257}, 26}};
  // Digit d covers the columns from entry d up to, but not including, entry d + 1. Digit 5
  // therefore runs from 95 to 113.
  const int32_t largeEdges[11] = {0, 19, 38, 57, 76, 95, 114, 133, 152, 171, 190};
  for (int32_t d = 0; d < 10; d++)
    words.push_back({{largeEdges[d], 30, largeEdges[d + 1], 60}, static_cast<uint8_t>(150 + d)});
  // Must come after the digits, because it overwrites the first two columns of the 5 and so shows
  // which left edge a screen copies from.
  words.push_back({{95, 30, 97, 60}, 140});
  // The small digits have gaps between some of them, so each has its own left edge and exclusive
  // right edge.
  const int32_t smallEdges[10][2] = {{0, 14},  {16, 28},  {29, 44},   {45, 60},   {60, 75},
                                     {75, 89}, {90, 104}, {105, 119}, {120, 134}, {135, 148}};
  for (int32_t d = 0; d < 10; d++)
    words.push_back(
        {{smallEdges[d][0], 200, smallEdges[d][1], 217}, static_cast<uint8_t>(170 + d)});
  writeBitmap(dir + "/word.BMP", 241, 300, words);
  writeBitmap(dir + "/char.BMP", 640, 600, {{{0, 0, 640, 600}, 3}});
  writeBitmap(dir + "/back.BMP", 540, 150, {{{0, 0, 540, 150}, 1}});
  writeSound(dir + "/@Beep005@22St.wav", 100, 4000);
  writeSound(dir + "/pochi01@11.wav", 40, 3000);
  writeSound(dir + "/@MagicC@11.wav", 100, 8000);
  writeSound(dir + "/Beep001@11.wav", 200, 10000);
  // Blend level k draws every picture pixel as index 100 + k, so a frame shows the level.
  std::string tables(static_cast<size_t>(alphaTablesSize), '\0');
  for (int32_t k = 0; k < alphaLevels; k++)
    std::memset(&tables[static_cast<size_t>(k * alphaTableSize)], 100 + k, alphaTableSize);
  writeFile(dir + "/alpha.dat", tables);
  return dir;
}

// Tests set their sampler and keys after this call, because it clears both. The assertions return
// from this function alone, so the calling test continues even when the set-up failed.
void startScreens(const std::string& contentDir) {
  resetProgram();
  clearFlips();
  flipSampler = nullptr;
  pendingKeys.clear();
  runningScene = nullptr;
  ASSERT_FALSE(contentDir.empty());
  // The working directory belongs to the whole process and stays changed until the next scenario
  // enters its own.
  ASSERT_EQ(chdir(contentDir.c_str()), 0);
  startHeadlessDevices();
  installScenes();
  ASSERT_TRUE(registerWindowClass("Generic Game SDK Window", gameWindowProc));
  gameWindow = createWindow("Generic Game SDK Window", "Direct X", screenWidth, screenHeight);
  ASSERT_NE(gameWindow, nullptr);
  setFlipHook(onFlip);
}

// The condition is tested after a turn, so at least one turn runs even if it already holds. A quit
// returns at once without testing it. Reaching the limit fails the test but still returns, with
// quit false.
LoopResult runLoop(const std::function<bool()>& until, uint64_t maxTurns) {
  for (uint64_t turn = 0; turn < maxTurns; turn++) {
    // What a flip of this turn is logged with, should the turn run the scene routine.
    runningScene = currentScene;
    turnClock = millisecondClock();
    if (!loopTurn()) return {true, gameExitStatus()};
    if (until()) return {false, 0};
  }
  ADD_FAILURE() << "the loop did not reach its end in " << maxTurns << " turns";
  return {false, 0};
}

void clearFlips() {
  flips.clear();
}

// Replaces whatever was still pending. With 209 flips already presented, an event for flip 3 is
// stored as 212, while an event for flip 0 is applied here and now.
void scheduleKeys(const std::vector<KeyEvent>& events) {
  pendingKeys.clear();
  uint64_t presented = flipCount();
  for (KeyEvent key : events) {
    key.flip += presented;  // counted from now
    if (key.flip == presented)
      inputKeyEvent(key.key, key.down);
    else
      pendingKeys.push_back(key);
  }
}

int32_t framePixel(int32_t x, int32_t y) {
  // The frame is stored row by row, one palette index per pixel. Both coordinates must lie on the
  // screen, as nothing is checked here.
  return headlessFramePixels()[y * screenWidth + x];
}

int64_t flipsOf(SceneRoutine scene) {
  int64_t n = 0;
  for (const FlipRecord& f : flips) n += f.scene == scene;
  return n;
}

// Covers the sound captured after the first flip and up to the last one. A flip number beyond the
// log makes at() throw.
double channelLevel(uint64_t firstFlip, uint64_t lastFlip, int channel) {
  const std::vector<int16_t>& audio = headlessAudio();
  size_t from = flips.at(firstFlip - 1).audioSamples;
  size_t to = flips.at(lastFlip - 1).audioSamples;
  double sum = 0;
  size_t n = 0;
  // Left and right samples alternate, so the channel number picks the start and steps of two stay
  // on that channel.
  for (size_t i = from + static_cast<size_t>(channel); i + 1 < to; i += 2, n++)
    sum += static_cast<double>(audio[i]) * audio[i];
  // With no samples between the two flips the level is 0 rather than a division by zero.
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
}
