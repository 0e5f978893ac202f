// The headless backend: a virtual clock that steps with flips and loop turns, scripted input,
// captured frames and sound.
#include "platform/headless/headless.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

#include "platform/devices.h"
#include "platform/input.h"
#include "platform/sound_device.h"
#include "platform/window.h"

namespace {

// Runs the game on virtual time: in this code the clock moves only through advance(), reached from
// present(), pumpEvents() and headlessAdvanceClock(). Each present() stores the frame, steps to
// the next refresh, which also mixes the sound for that span while audio is open, then applies the
// script events now due. The events are kept sorted by flip, with an index splitting applied from
// pending ones. The free functions reach one backend owned here, so installHeadlessBackend() comes
// first; before it the getters give null, zero or an empty list.
constexpr uint64_t microsPerSecond = 1000000;
constexpr uint64_t refreshRate = 60;
constexpr uint64_t spinMicros = 1000;  // one idle turn of the main loop

}  // namespace

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(const HeadlessOptions& options) : options_(options) {
    // A stable sort keeps script order within a flip, so a key pressed and released on the same
    // flip stays in that order. applyEvents() and queue() both rely on the list being sorted.
    std::stable_sort(options_.events.begin(), options_.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.flip < b.flip; });
  }

  const char* name() const override { return "headless"; }
  bool openDisplay(const char*) override {
    // Events of flip 0 take effect here, before any frame has been presented.
    applyEvents(0);
    return true;
  }
  void closeDisplay() override {}

  // Rows are copied one by one because pitch may be wider than the screen, while frame_ has no
  // gaps between rows. The palette must hold 256 entries.
  void present(const uint8_t* pixels, int32_t pitch, const PaletteEntry* palette) override {
    for (int32_t row = 0; row < screenHeight; row++)
      std::memcpy(frame_ + row * screenWidth, pixels + static_cast<size_t>(row) * pitch,
                  screenWidth);
    std::memcpy(framePalette_, palette, sizeof framePalette_);
    presented_++;
    // The count has already gone up, so the first frame is flip 1 in screenshot lists and file
    // names.
    if (std::find(options_.screenshotFlips.begin(), options_.screenshotFlips.end(), presented_) !=
        options_.screenshotFlips.end()) {
      std::string path = options_.screenshotDir + "/flip-" + std::to_string(presented_) + ".png";
      if (!writeFramePng(path, frame_, framePalette_))
        std::fprintf(stderr, "aura-tactics: warning: cannot write screenshot %s\n", path.c_str());
    }
    // Wait for the next refresh of a 60 Hz display.
    uint64_t tick = now_ * refreshRate / microsPerSecond + 1;
    // Division rounds down, so the computed refresh may equal the current time. At 16666 the tick
    // comes out as 1 and next as 16666 again; the loop moves on to tick 2, 33333. Without it the
    // clock would stand still.
    uint64_t next = tick * microsPerSecond / refreshRate;
    while (next <= now_) next = ++tick * microsPerSecond / refreshRate;
    // The clock and the sound move first, so events of this flip affect only sound mixed from the
    // new time on.
    advance(next - now_);
    applyEvents(presented_);
  }

  // Each turn costs virtual time, so a loop that polls the clock while waiting comes to an end.
  void pumpEvents() override { advance(spinMicros); }
  // Part milliseconds are dropped, and the value wraps to 0 after 2^32 milliseconds, about 49 days
  // of virtual time.
  uint32_t clockMs() override { return static_cast<uint32_t>(now_ / 1000); }
  bool openAudio() override {
    audioOpen_ = true;
    return true;
  }
  void closeAudio() override { audioOpen_ = false; }

  // The search starts at nextEvent_, so applied events keep their places and the index stays
  // valid. The new event goes after pending ones of the same flip.
  void queue(const ScriptEvent& event) {
    auto at = std::upper_bound(
        options_.events.begin() + static_cast<std::ptrdiff_t>(nextEvent_), options_.events.end(),
        event.flip, [](uint64_t flip, const ScriptEvent& e) { return flip < e.flip; });
    options_.events.insert(at, event);
    // An event for a flip already presented takes effect at once.
    if (event.flip <= presented_) applyEvents(presented_);
  }

  // Sound frames come from the difference of two absolute positions, so rounding does not add up.
  // At a rate of 44100, ten steps of 1000 microseconds give nine times 44 frames and once 45, 441
  // in all; converting each step alone would give 440.
  void advance(uint64_t micros) {
    uint64_t before = now_;
    now_ += micros;
    // Time passed while audio is closed is not made up later, since the next call starts counting
    // from its own start time.
    if (!audioOpen_) return;
    uint64_t framesBefore = before * outputRate / microsPerSecond;
    uint64_t framesAfter = now_ * outputRate / microsPerSecond;
    uint64_t frames = framesAfter - framesBefore;
    int16_t chunk[2 * 1024];
    while (frames > 0) {
      int32_t n = static_cast<int32_t>(std::min<uint64_t>(frames, 1024));
      // Mixing happens whether or not the sound is captured; only keeping the samples is optional.
      // Each frame is two samples, hence the factor 2 in the buffer and the insert.
      mixSound(chunk, n);
      if (options_.captureAudio) audio_.insert(audio_.end(), chunk, chunk + 2 * n);
      frames -= static_cast<uint64_t>(n);
    }
  }

  HeadlessOptions options_;
  // Index of the first pending event; those below it have been applied.
  size_t nextEvent_ = 0;
  uint64_t presented_ = 0;
  // Virtual time in microseconds since the backend was made.
  uint64_t now_ = 0;
  bool audioOpen_ = false;
  uint8_t frame_[screenWidth * screenHeight] = {};
  PaletteEntry framePalette_[256] = {};
  // Interleaved left and right samples, growing for as long as capture is on.
  std::vector<int16_t> audio_;

 private:
  // Applies pending events up to and including the given flip, so an event queued late is still
  // caught.
  void applyEvents(uint64_t flip) {
    while (nextEvent_ < options_.events.size() && options_.events[nextEvent_].flip <= flip) {
      const ScriptEvent& event = options_.events[nextEvent_++];
      switch (event.type) {
        case ScriptEvent::keyEvent:
          inputKeyEvent(event.key, event.down);
          // A key press is both recorded as input state and posted as a message; releases and
          // mouse buttons change the state only.
          if (event.down) postWindowMessage(messageKeyDown, static_cast<uintptr_t>(event.key));
          break;
        case ScriptEvent::buttonEvent:
          inputKeyEvent(event.key, event.down);
          break;
        case ScriptEvent::mouseEvent:
          inputMouseMotion(event.x, event.y);
          break;
        case ScriptEvent::closeEvent:
          postWindowMessage(messageClose, 0);
          break;
      }
    }
  }
};

namespace {

// The owner of the backend. stopHeadlessDevices() does not reset it, so the last frame and the
// captured sound can still be read after a stop.
std::unique_ptr<HeadlessBackend> headless;

// Names match by exact case. The key is left untouched when the name is unknown.
bool keyByName(const std::string& name, int32_t* key) {
  static const struct {
    const char* name;
    int32_t key;
  } names[] = {{"Escape", keyEscape}, {"Space", keySpace}, {"Up", keyUp},       {"Down", keyDown},
               {"Left", keyLeft},     {"Right", keyRight}, {"Z", keyZ},         {"X", keyX},
               {"Return", keyReturn}};
  for (const auto& entry : names) {
    if (name == entry.name) {
      *key = entry.key;
      return true;
    }
  }
  // Digit keys follow each other from key0, so "7" gives key0 + 7.
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
    *key = key0 + (name[0] - '0');
    return true;
  }
  return false;
}

bool parseUnsigned(const std::string& word, uint64_t* value) {
  // Eighteen digits stay below 2^64, so the sum below cannot overflow.
  if (word.empty() || word.size() > 18) return false;
  uint64_t v = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  *value = v;
  return true;
}

// Accepts -100000 to 100000: "-12" is read as 12 and negated. A lone "-" leaves an empty word,
// which parseUnsigned() refuses.
bool parseInt(const std::string& word, int32_t* value) {
  bool negative = !word.empty() && word[0] == '-';
  uint64_t v;
  if (!parseUnsigned(negative ? word.substr(1) : word, &v) || v > 100000) return false;
  *value = negative ? -static_cast<int32_t>(v) : static_cast<int32_t>(v);
  return true;
}

bool parseDirection(const std::string& word, bool* down) {
  // The comma operator stores the direction, then returns true.
  if (word == "down") return *down = true, true;
  if (word == "up") return *down = false, true;
  return false;
}

}  // namespace

// All or nothing: the caller's events are replaced only after the last line has been read. A line
// such as "12 key Space down" presses Space at flip 12. Lines need not be in flip order, and error
// may be null.
bool parseInputScript(const std::string& text, std::vector<ScriptEvent>* events,
                      std::string* error) {
  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  std::vector<ScriptEvent> parsed;
  while (std::getline(lines, line)) {
    lineNumber++;
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    ScriptEvent event{};
    bool ok = w.size() >= 2 && parseUnsigned(w[0], &event.flip);
    if (ok && w[1] == "key") {
      event.type = ScriptEvent::keyEvent;
      ok = w.size() == 4 && keyByName(w[2], &event.key) && parseDirection(w[3], &event.down);
    } else if (ok && w[1] == "mouse") {
      event.type = ScriptEvent::mouseEvent;
      ok = w.size() == 4 && parseInt(w[2], &event.x) && parseInt(w[3], &event.y);
    } else if (ok && w[1] == "button") {
      event.type = ScriptEvent::buttonEvent;
      ok = w.size() == 4 && (w[2] == "left" || w[2] == "right") && parseDirection(w[3], &event.down);
      // This runs even when the checks above failed, so the word count is tested again before w[2]
      // is read.
      event.key = w.size() > 2 && w[2] == "right" ? keyRightButton : keyLeftButton;
    } else if (ok && w[1] == "close") {
      event.type = ScriptEvent::closeEvent;
      ok = w.size() == 2;
    } else {
      ok = false;
    }
    if (!ok) {
      if (error) *error = "line " + std::to_string(lineNumber) + ": cannot read \"" + line + "\"";
      return false;
    }
    parsed.push_back(event);
  }
  *events = std::move(parsed);
  return true;
}

HeadlessBackend* installHeadlessBackend(const HeadlessOptions& options) {
  // The old backend is uninstalled before the assignment below destroys it; otherwise the current
  // backend would point to freed memory for a while.
  installBackend(nullptr);
  headless = std::make_unique<HeadlessBackend>(options);
  inputReset();
  installBackend(headless.get());
  return headless.get();
}

void headlessQueueEvent(const ScriptEvent& event) {
  if (headless) headless->queue(event);
}

const uint8_t* headlessFramePixels() { return headless ? headless->frame_ : nullptr; }

const PaletteEntry* headlessFramePalette() { return headless ? headless->framePalette_ : nullptr; }

const std::vector<int16_t>& headlessAudio() {
  // Gives the returned reference something lasting to refer to when no backend exists.
  static const std::vector<int16_t> none;
  return headless ? headless->audio_ : none;
}

void headlessAdvanceClock(uint64_t microseconds) {
  if (headless) headless->advance(microseconds);
}

uint64_t headlessClockMicroseconds() { return headless ? headless->now_ : 0; }

bool writeCapturedAudio(const std::string& path) {
  const std::vector<int16_t>& samples = headlessAudio();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  // Bytes are written low first by shifting, as WAV needs, whatever the byte order of the machine.
  auto put32 = [&](uint32_t v) {
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, file);
  };
  auto put16 = [&](uint16_t v) {
    uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, file);
  };
  uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::fwrite("RIFF", 1, 4, file);
  // The RIFF size leaves out its own first 8 bytes: 1000 stereo frames are 4000 data bytes, and
  // 4036 is written here.
  put32(36 + dataBytes);
  std::fwrite("WAVEfmt ", 1, 8, file);
  put32(16);
  put16(1);
  put16(2);
  put32(outputRate);
  // Bytes a second: two channels of two bytes make 4 bytes a frame.
  put32(outputRate * 4);
  put16(4);
  put16(16);
  std::fwrite("data", 1, 4, file);
  put32(dataBytes);
  for (int16_t s : samples) put16(static_cast<uint16_t>(s));
  return std::fclose(file) == 0;
}

bool writeFramePng(const std::string& path, const uint8_t* pixels, const PaletteEntry* palette) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by jumping back to this setjmp, so a failure in a png call below also
  // ends in this branch, which frees the structures and closes the file.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, screenWidth, screenHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  static uint8_t row[screenWidth * 3];
  for (int32_t y = 0; y < screenHeight; y++) {
    for (int32_t x = 0; x < screenWidth; x++) {
      const PaletteEntry& e = palette[pixels[y * screenWidth + x]];
      row[x * 3] = e.red;
      row[x * 3 + 1] = e.green;
      row[x * 3 + 2] = e.blue;
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Closing flushes the last buffered bytes, so a failure at that point also returns false.
  return std::fclose(file) == 0;
}

void startHeadlessDevices(const HeadlessOptions& options) {
  installHeadlessBackend(options);
  directDraw = createDisplayDevice();
  setDisplayMode(directDraw, screenWidth, screenHeight, 8);
  primarySurface = createPrimarySurface(directDraw);
  backBuffer = attachedBackBuffer(primarySurface);
  // Called after the surfaces exist; it applies the script's flip 0 events.
  headless->openDisplay("");
  directSound = createSoundDevice();
  SoundBufferDescription description{20, soundPrimaryBuffer | soundControlPan | soundControlVolume,
                                     0, 0, nullptr};
  createSoundBuffer(directSound, &description, &primarySoundBuffer);
  WaveFormat format{waveFormatPcm, 2, 44100, 176400, 4, 16, 0};
  setSoundFormat(primarySoundBuffer, &format);
}

void stopHeadlessDevices() {
  releaseSlot(surfaceSlotA);
  releaseSlot(surfaceSlotB);
  releaseSlot(surfaceSlotC);
  releaseSlot(soundSlotA);
  releaseSlot(soundSlotB);
  // The back buffer was obtained from the primary surface and is only cleared, not released by
  // itself.
  if (primarySurface) releaseSurface(primarySurface);
  primarySurface = nullptr;
  backBuffer = nullptr;
  releaseDisplayDevice(directDraw);
  directDraw = nullptr;
  releaseSlot(primarySoundBuffer);
  releaseSoundDevice(directSound);
  directSound = nullptr;
  // The backend goes last, so it is still installed during the releases above.
  installBackend(nullptr);
}
