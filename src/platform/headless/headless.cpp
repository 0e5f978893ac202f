// The headless backend: a virtual clock that steps with flips and loop turns, scripted input,
// captured frames and sound.
#include "platform/headless/headless.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/devices.h"
#include "platform/input.h"
#include "platform/sound_device.h"
#include "platform/window.h"

namespace {

constexpr uint64_t microsPerSecond = 1000000;
constexpr uint64_t refreshRate = 60;
constexpr uint64_t spinMicros = 1000;  // one idle turn of the main loop

}  // namespace

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(const HeadlessOptions& options) : options_(options) {}

  const char* name() const override { return "headless"; }
  bool openDisplay(const char*) override { return true; }
  void closeDisplay() override {}

  void present(const uint8_t* pixels, int32_t pitch, const PaletteEntry* palette) override {
    for (int32_t row = 0; row < screenHeight; row++)
      std::memcpy(frame_ + row * screenWidth, pixels + static_cast<size_t>(row) * pitch,
                  screenWidth);
    std::memcpy(framePalette_, palette, sizeof framePalette_);
    presented_++;
    if (std::find(options_.screenshotFlips.begin(), options_.screenshotFlips.end(), presented_) !=
        options_.screenshotFlips.end()) {
      std::string path = options_.screenshotDir + "/flip-" + std::to_string(presented_) + ".png";
      if (!writeFramePng(path, frame_, framePalette_))
        std::fprintf(stderr, "aura-tactics: warning: cannot write screenshot %s\n", path.c_str());
    }
    // Wait for the next refresh of a 60 Hz display.
    uint64_t tick = now_ * refreshRate / microsPerSecond + 1;
    uint64_t next = tick * microsPerSecond / refreshRate;
    while (next <= now_) next = ++tick * microsPerSecond / refreshRate;
    advance(next - now_);
  }

  void pumpEvents() override { advance(spinMicros); }
  uint32_t clockMs() override { return static_cast<uint32_t>(now_ / 1000); }
  bool openAudio() override {
    audioOpen_ = true;
    return true;
  }
  void closeAudio() override { audioOpen_ = false; }

  void advance(uint64_t micros) {
    uint64_t before = now_;
    now_ += micros;
    if (!audioOpen_) return;
    uint64_t framesBefore = before * outputRate / microsPerSecond;
    uint64_t framesAfter = now_ * outputRate / microsPerSecond;
    uint64_t frames = framesAfter - framesBefore;
    int16_t chunk[2 * 1024];
    while (frames > 0) {
      int32_t n = static_cast<int32_t>(std::min<uint64_t>(frames, 1024));
      mixSound(chunk, n);
      if (options_.captureAudio) audio_.insert(audio_.end(), chunk, chunk + 2 * n);
      frames -= static_cast<uint64_t>(n);
    }
  }

  HeadlessOptions options_;
  uint64_t presented_ = 0;
  uint64_t now_ = 0;
  bool audioOpen_ = false;
  uint8_t frame_[screenWidth * screenHeight] = {};
  PaletteEntry framePalette_[256] = {};
  std::vector<int16_t> audio_;
};

namespace {

std::unique_ptr<HeadlessBackend> headless;

}  // namespace

HeadlessBackend* installHeadlessBackend(const HeadlessOptions& options) {
  installBackend(nullptr);
  headless = std::make_unique<HeadlessBackend>(options);
  inputReset();
  installBackend(headless.get());
  ParsedScript script = options.script;
  script.events.insert(script.events.end(), options.events.begin(), options.events.end());
  std::stable_sort(script.events.begin(), script.events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.flip < b.flip; });
  if (script.events.empty() && !script.hasClock) {
    stopScript();
  } else {
    startScript(script);
  }
  return headless.get();
}

void headlessQueueEvent(const ScriptEvent& event) {
  queueScriptEvent(event);
  // An event for a flip already presented takes effect at once.
  if (event.flip <= flipCount()) applyScriptEvents(flipCount());
}

const uint8_t* headlessFramePixels() {
  return headless ? headless->frame_ : nullptr;
}

const PaletteEntry* headlessFramePalette() {
  return headless ? headless->framePalette_ : nullptr;
}

const std::vector<int16_t>& headlessAudio() {
  static const std::vector<int16_t> none;
  return headless ? headless->audio_ : none;
}

void headlessAdvanceClock(uint64_t microseconds) {
  if (headless) headless->advance(microseconds);
}

uint64_t headlessClockMicroseconds() {
  return headless ? headless->now_ : 0;
}

bool writeCapturedAudio(const std::string& path) {
  const std::vector<int16_t>& samples = headlessAudio();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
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
  put32(36 + dataBytes);
  std::fwrite("WAVEfmt ", 1, 8, file);
  put32(16);
  put16(1);
  put16(2);
  put32(outputRate);
  put32(outputRate * 4);
  put16(4);
  put16(16);
  std::fwrite("data", 1, 4, file);
  put32(dataBytes);
  for (int16_t s : samples) put16(static_cast<uint16_t>(s));
  return std::fclose(file) == 0;
}

void startHeadlessDevices(const HeadlessOptions& options) {
  installHeadlessBackend(options);
  directDraw = createDisplayDevice();
  setDisplayMode(directDraw, screenWidth, screenHeight, 8);
  primarySurface = createPrimarySurface(directDraw);
  backBuffer = attachedBackBuffer(primarySurface);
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
  if (primarySurface) releaseSurface(primarySurface);
  primarySurface = nullptr;
  backBuffer = nullptr;
  releaseDisplayDevice(directDraw);
  directDraw = nullptr;
  releaseSlot(primarySoundBuffer);
  releaseSoundDevice(directSound);
  directSound = nullptr;
  installBackend(nullptr);
}
