// The headless backend: a virtual clock that steps with flips and loop turns, captured frames and
// sound, and no input but what playback gives.
#include "platform/headless/headless.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/clock.h"
#include "platform/device_events.h"
#include "platform/devices.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/screenshot.h"
#include "platform/sound_device.h"
#include "platform/window.h"

namespace {


constexpr uint64_t microsPerSecond = 1000000;

// One object serves as all four drivers, so flips, sleeps, loop turns and sound share the single
// clock now_. Apart from setting the clock outright, time moves through advance, which also mixes
// the sound belonging to the step.
class HeadlessBackend : public DisplayDriver,
                        public InputDriver,
                        public ClockDriver,
                        public SoundDriver {
 public:
  explicit HeadlessBackend(const HeadlessOptions& options) : options_(options) {}

  bool openWindow(const char*) override { return true; }
  void closeWindow() override {}

  // Keeps a copy of the frame and palette, so they stay readable after the caller reuses its
  // buffers. Rows are copied one at a time because pitch may be larger than screenWidth. The flip
  // is counted before the screenshot test and the sink, so both see the first flip as 1.
  void present(const uint8_t* pixels, int32_t pitch, const PaletteEntry* palette) override {
    for (int32_t row = 0; row < screenHeight; row++)
      std::memcpy(frame_ + row * screenWidth, pixels + static_cast<size_t>(row) * pitch,
                  screenWidth);
    std::memcpy(framePalette_, palette, sizeof framePalette_);
    presented_++;
    if (std::find(options_.screenshotFlips.begin(), options_.screenshotFlips.end(), presented_) !=
        options_.screenshotFlips.end()) {
      std::string path = options_.screenshotDir + "/flip-" + std::to_string(presented_) + ".png";
      // A picture that was asked for and cannot be written ends the run with status 1.
      int error = 0;
      if (!writeFramePng(path, frame_, framePalette_, &error)) {
        std::fprintf(stderr, "aura-tactics: cannot write screenshot %s: %s\n", path.c_str(),
                     std::strerror(error));
        postQuitMessage(1);
      }
    }
    // The sink runs before the clock moves on, so it gets the frame before the sound that lasts
    // until the next refresh is mixed.
    if (frameSink_) frameSink_(presented_, frame_, framePalette_, frameSinkContext_);
    // Wait for the next refresh of a 60 Hz display.
    advance(nextRefreshMicros(now_) - now_);
  }

  // Each turn costs some time, so a loop that polls the clock without flipping still sees it move.
  void pumpEvents() override { advance(loopTurnMicros); }

  uint32_t milliseconds() override { return static_cast<uint32_t>(now_ / 1000); }
  // Widened before the multiplication: 5,000,000 ms are 5,000,000,000 microseconds, more than 32
  // bits hold.
  void sleep(uint32_t milliseconds) override { advance(uint64_t{milliseconds} * 1000); }
  bool virtualMicros(uint64_t* micros) const override {
    *micros = now_;
    return true;
  }
  // The time a snapshot held; the sound of the time between is not mixed.
  void setVirtualMicros(uint64_t micros) override { now_ = micros; }

  bool openOutput() override {
    audioOpen_ = true;
    return true;
  }
  void closeOutput() override { audioOpen_ = false; }

  // Moves the clock and mixes exactly the sample pairs that fall in the step. While the output is
  // closed time passes in silence, and that sound is not made up for after openOutput.
  void advance(uint64_t micros) {
    uint64_t before = now_;
    now_ += micros;
    if (!audioOpen_) return;
    // Both ends are converted from the absolute time, so rounding never adds up. At 44100 Hz three
    // steps of 10 microseconds reach 0.44, 0.88 and 1.32 pairs, giving 0, 0 and 1 new pairs;
    // converting each step by itself would give 0 every time.
    uint64_t framesBefore = before * outputRate / microsPerSecond;
    uint64_t framesAfter = now_ * outputRate / microsPerSecond;
    uint64_t frames = framesAfter - framesBefore;
    int16_t chunk[2 * 1024];
    // A long step is mixed in pieces that fit chunk: one second, 44100 pairs, takes 43 pieces of
    // 1024 and one of 68.
    while (frames > 0) {
      int32_t n = static_cast<int32_t>(std::min<uint64_t>(frames, 1024));
      // Mixed even when nothing is kept, so the mixer is driven the same way with and without
      // capture.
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
  HeadlessFrameSink frameSink_ = nullptr;
  void* frameSinkContext_ = nullptr;
};

// Owns the backend beyond stop, which is what keeps the captures readable; the next
// installHeadlessBackend destroys it together with them.
std::unique_ptr<HeadlessBackend> headless;
// Held apart from headless, so quiet runs touch neither its clock nor its captures.
std::unique_ptr<HeadlessBackend> quiet;

bool startFromSettings(const BackendSettings& settings) {
  HeadlessOptions options;
  options.screenshotFlips = settings.screenshotFlips;
  options.screenshotDir = settings.screenshotDir;
  options.audioOutPath = settings.audioOutPath;
  // Without a file to write, the samples would only pile up in memory.
  options.captureAudio = !settings.audioOutPath.empty();
  installHeadlessBackend(options);
  return true;
}

// Writes the captured sound if asked; the captures stay readable until the next start.
void stop() {
  // Uninstalled first, whether or not there is sound to write.
  installBackend(Backend{});
  if (!headless || headless->options_.audioOutPath.empty()) return;
  const std::string path = headless->options_.audioOutPath;
  // Cleared once copied, so a second stop does not write the file again.
  headless->options_.audioOutPath.clear();
  int error = 0;
  if (!writeCapturedAudio(path, &error)) {
    std::fprintf(stderr, "aura-tactics: cannot write the sound %s: %s\n", path.c_str(),
                 std::strerror(error));
    noteBackendWriteFault();
  }
}

// Low byte first, as WAV files need on every machine: 0x1234 becomes 34 12.
void put16(std::string* bytes, uint16_t v) {
  bytes->push_back(static_cast<char>(v & 0xff));
  bytes->push_back(static_cast<char>(v >> 8));
}

void put32(std::string* bytes, uint32_t v) {
  put16(bytes, static_cast<uint16_t>(v & 0xffff));
  put16(bytes, static_cast<uint16_t>(v >> 16));
}

}  // namespace

void registerHeadlessBackend() {
  registerBackend("headless", startFromSettings, stop);
}

// The order matters: the installed backend holds bare pointers to the old object, so it is taken
// out before the assignment to headless destroys that object. The new one goes in last, after the
// input state is cleared and the reset event posted.
void installHeadlessBackend(const HeadlessOptions& options) {
  installBackend(Backend{});
  headless = std::make_unique<HeadlessBackend>(options);
  inputReset();
  DeviceEvent reset;
  reset.kind = DeviceEvent::devicesReset;
  postDeviceEvent(reset);
  HeadlessBackend* all = headless.get();
  installBackend(Backend{"headless", all, all, all, all, nullptr});
}

// The quiet object is made once and reused: a later call sets its clock again, but its flip count
// and last frame carry over.
void installQuietBackend(uint64_t micros) {
  if (!quiet) {
    HeadlessOptions options;
    options.captureAudio = false;
    quiet = std::make_unique<HeadlessBackend>(options);
  }
  quiet->now_ = micros;
  // Set directly, so sound is mixed along with the clock without a call of openOutput.
  quiet->audioOpen_ = true;
  HeadlessBackend* all = quiet.get();
  installBackend(Backend{"headless", all, all, all, all, nullptr});
}

uint64_t quietBackendMicros() {
  return quiet ? quiet->now_ : 0;
}

const uint8_t* headlessFramePixels() {
  return headless ? headless->frame_ : nullptr;
}

const PaletteEntry* headlessFramePalette() {
  return headless ? headless->framePalette_ : nullptr;
}

// The empty vector is static so that the reference stays valid when there is no backend. A
// reference to real samples lasts only until the next installHeadlessBackend.
const std::vector<int16_t>& headlessAudio() {
  static const std::vector<int16_t> none;
  return headless ? headless->audio_ : none;
}

// Needs an installed headless backend, otherwise the call does nothing; a newly installed one
// starts without a sink. Passing null removes the sink but leaves the capture of sound on.
void setHeadlessFrameSink(HeadlessFrameSink sink, void* context) {
  if (!headless) return;
  headless->frameSink_ = sink;
  headless->frameSinkContext_ = context;
  if (sink) headless->options_.captureAudio = true;
}

void headlessAdvanceClock(uint64_t microseconds) {
  if (headless) headless->advance(microseconds);
}

// count is the number of single samples, not of pairs: two stereo pairs are count 4, giving 8 data
// bytes and a file of 52.
std::string waveFileBytes(const int16_t* samples, size_t count) {
  const uint32_t dataBytes = static_cast<uint32_t>(count * 2);
  std::string bytes;
  bytes.reserve(44 + dataBytes);
  bytes += "RIFF";
  // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36.
  put32(&bytes, 36 + dataBytes);
  bytes += "WAVEfmt ";
  put32(&bytes, 16);
  put16(&bytes, 1);
  put16(&bytes, 2);
  put32(&bytes, outputRate);
  // Bytes per second: two channels of two bytes make 4 bytes a pair, 176400 at 44100 Hz.
  put32(&bytes, outputRate * 4);
  put16(&bytes, 4);
  put16(&bytes, 16);
  bytes += "data";
  put32(&bytes, dataBytes);
  for (size_t i = 0; i < count; i++) put16(&bytes, static_cast<uint16_t>(samples[i]));
  return bytes;
}

// With no backend or no captured sound this still writes a valid file, made of the 44-byte header
// alone.
bool writeCapturedAudio(const std::string& path, int* error) {
  const std::vector<int16_t>& samples = headlessAudio();
  const std::string bytes = waveFileBytes(samples.data(), samples.size());
  return writeFileReplacing(path.c_str(), bytes.data(), bytes.size(), error);
}

void startHeadlessDevices(const HeadlessOptions& options) {
  installHeadlessBackend(options);
  createDevices();
}

void stopHeadlessDevices() {
  // Released before stop, while the backend they were created on is still installed.
  releaseDevices();
  stop();
}

uint64_t headlessClockMicros() {
  return headless ? headless->now_ : 0;
}
