// The mixer through the headless capture: resampled lengths, the one-shot play rules, the
// primary buffer's volume and pan law, saturation, locks and the audio lock.
#include <gtest/gtest.h>

#include <vector>

#include "platform/devices.h"
#include "platform/headless/headless.h"
#include "sound/sound.h"
#include "tests/sound/wave_files.h"

namespace {

// Loads generated wave files into sound slots, plays them and compares the mixed output sample by
// sample with values worked out by hand. The fixture's tests run on the headless devices, where
// advancing the simulated clock by some microseconds appends that much 44100 Hz stereo output to a
// capture. The SoundDevice tests instead install a counting driver and call the mixer directly.
// Output is interleaved, so frame k is at 2k on the left and 2k + 1 on the right. Play positions
// and primary buffer settings carry over between steps of a test, which makes the order of plays
// and mixes matter.
constexpr uint64_t tenMs = 10000;  // 441 output frames

class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override { startHeadlessDevices(); }
  void TearDown() override { stopHeadlessDevices(); }

  // The slot is taken by reference because loadSound fills the global pointer itself; the return
  // value is read after that and is null when the load failed.
  SoundBuffer* load(SoundBuffer*& slot, const std::string& name, const Bytes& file) {
    loadSound(slot, writeTestFile(name, file).c_str());
    return slot;
  }

  // The interleaved output mixed over the next microseconds.
  std::vector<int16_t> mixFor(uint64_t micros) {
    // Only what is appended after this point is returned, as a copy that later mixing cannot
    // change. Ten milliseconds give 441 frames, so 882 values.
    size_t before = headlessAudio().size();
    headlessAdvanceClock(micros);
    const std::vector<int16_t>& all = headlessAudio();
    return std::vector<int16_t>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  }
};

// A 44100 Hz 16-bit stereo ramp: frame k holds k + 1 on the left and -(k + 1) on the right.
Bytes stereoRamp(int32_t frames) {
  // Each frame has its own value, so a sample tells which source frame it came from. Counting from
  // 1 keeps 0 free to mean silence, and the 44100 Hz rate means no resampling alters the values.
  std::vector<int16_t> values;
  for (int32_t k = 0; k < frames; k++) {
    values.push_back(static_cast<int16_t>(k + 1));
    values.push_back(static_cast<int16_t>(-(k + 1)));
  }
  return pcmWave(2, 44100, 16, samples16(values));
}

Bytes constantMono16(int16_t value, int32_t frames) {
  return pcmWave(1, 44100, 16, samples16(std::vector<int16_t>(frames, value)));
}

// The output length is the source length times 44100 / rate, rounded up: 80 frames at 8000 Hz give
// 441, and 96 at 48000 Hz give 88.2, so 89. An 8-bit byte b becomes (b - 128) * 256, which turns
// 200 into 18432 and 60 into -17408.
TEST_F(MixerTest, PlayedBufferLastsItsLengthAtTheOutputRate) {
  struct {
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
    uint32_t frames;
    size_t outputFrames;
    int16_t left, right;
  } cases[] = {
      {1, 11025, 8, 100, 400, 18432, 18432},  // byte 200
      {2, 22050, 16, 100, 200, 1234, -4321}, {1, 44100, 16, 100, 100, 1234, 1234},
      {2, 8000, 8, 80, 441, 18432, -17408},  // bytes 200 and 60
      {1, 48000, 16, 96, 89, 1234, 1234},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
    Bytes samples;
    for (uint32_t k = 0; k < c.frames; k++) {
      for (uint16_t channel = 0; channel < c.channels; channel++) {
        int16_t value = channel == 0 ? c.left : c.right;
        // The table holds the expected 16-bit output, so for 8-bit cases it is turned back into
        // the source byte, 200 or 60.
        if (c.bits == 8)
          samples.push_back(value == 18432 ? 200 : 60);
        else
          putLittle(samples, static_cast<uint16_t>(value), 2);
      }
    }
    SoundBuffer* buffer =
        load(soundSlotA, "length.wav", pcmWave(c.channels, c.rate, c.bits, samples));
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(playSoundBuffer(buffer, 0, 0, 0), soundOk);
    // 100 ms is far longer than any case lasts, so the zeros after outputFrames show that the
    // sound ends and does not loop.
    std::vector<int16_t> out = mixFor(10 * tenMs);
    ASSERT_EQ(out.size(), 2u * 4410);
    for (size_t k = 0; k < 4410; k++) {
      bool inside = k < c.outputFrames;
      ASSERT_EQ(out[2 * k], inside ? c.left : 0) << "frame " << k;
      ASSERT_EQ(out[2 * k + 1], inside ? c.right : 0) << "frame " << k;
    }
    EXPECT_FALSE(soundPlaying(buffer));
    releaseSlot(soundSlotA);
  }
}

TEST_F(MixerTest, ResamplingInterpolatesBetweenSourceFrames) {
  // 11025 Hz: four output frames per source frame, stepping a quarter of the way each.
  SoundBuffer* buffer =
      load(soundSlotA, "interpolate.wav", pcmWave(1, 11025, 16, samples16({0, 4000, -4000})));
  playSoundBuffer(buffer, 0, 0, 0);
  std::vector<int16_t> out = mixFor(tenMs);
  // From 4000 to -4000 each quarter step is -2000. The last source frame has nothing after it to
  // blend with, so it is held for its four output frames, and then comes silence.
  const int16_t expected[] = {0,     1000,  2000,  3000,  4000,  2000, 0,
                              -2000, -4000, -4000, -4000, -4000, 0};
  for (size_t k = 0; k < std::size(expected); k++) EXPECT_EQ(out[2 * k], expected[k]) << k;
}

TEST_F(MixerTest, PlayIsOneShotAndStopKeepsThePosition) {
  SoundBuffer* buffer = load(soundSlotA, "ramp.wav", stereoRamp(882));
  ASSERT_NE(buffer, nullptr);
  // Takes the ramp value due in the first frame; values past 882 lie beyond the buffer and must be
  // 0. A failed ASSERT in here leaves only the lambda, and the test goes on.
  auto expectRamp = [](const std::vector<int16_t>& out, size_t frames, int32_t first) {
    for (size_t k = 0; k < frames; k++) {
      int32_t value = first + static_cast<int32_t>(k);
      if (value > 882) value = 0;  // past the end
      ASSERT_EQ(out[2 * k], value) << "frame " << k;
      ASSERT_EQ(out[2 * k + 1], -value) << "frame " << k;
    }
  };
  playSoundBuffer(buffer, 0, 0, 0);
  expectRamp(mixFor(tenMs), 441, 1);
  // A play while it plays changes nothing: the ramp goes on and ends at its length.
  playSoundBuffer(buffer, 0, 0, 0);
  EXPECT_TRUE(soundPlaying(buffer));
  // The 882 frames hold the remaining values 442 to 882 and then 441 frames of silence. Had the
  // second play restarted the buffer, the first value would be 1.
  expectRamp(mixFor(2 * tenMs), 882, 442);
  EXPECT_FALSE(soundPlaying(buffer));
  // After its end the next play starts from the beginning.
  playSoundBuffer(buffer, 0, 0, 0);
  expectRamp(mixFor(tenMs), 441, 1);
  // Stop keeps the position: silence, then the next play goes on from there.
  stopSoundBuffer(buffer);
  EXPECT_FALSE(soundPlaying(buffer));
  std::vector<int16_t> stopped = mixFor(tenMs);
  EXPECT_EQ(stopped, std::vector<int16_t>(stopped.size(), 0));
  playSoundBuffer(buffer, 0, 0, 0);
  // The stop came after 441 frames, so the sound resumes at 442 even though 10 ms of silence have
  // been mixed in between.
  expectRamp(mixFor(2 * tenMs), 882, 442);
}

// Volume and pan are in hundredths of a decibel, so the gain is 10^(v / 2000) and -2000 turns
// 10000 into 1000. A positive pan lowers the left side and a negative one the right. For volume
// -600 and pan 600 the right gets -600, giving 5012, and the left -1200, giving 2512.
TEST_F(MixerTest, PrimaryVolumeAndPanFollowTheDecibelLaw) {
  SoundBuffer* buffer = load(soundSlotA, "level.wav", constantMono16(10000, 441));
  ASSERT_NE(buffer, nullptr);
  // A secondary buffer's own volume and pan are stored and do not change the output.
  EXPECT_EQ(setSoundVolume(buffer, -5000), soundOk);
  EXPECT_EQ(setSoundPan(buffer, 3000), soundOk);
  EXPECT_EQ(soundVolume(buffer), -5000);
  EXPECT_EQ(soundPan(buffer), 3000);
  struct {
    int32_t volume, pan;
    int16_t left, right;
  } cases[] = {
      {0, 0, 10000, 10000},    {0, panLeft, 10000, 0}, {0, panRight, 0, 10000},
      {volumeSilent, 0, 0, 0}, {-2000, 0, 1000, 1000}, {0, -2000, 10000, 1000},
      {-600, 600, 2512, 5012}, {-9999, 0, 0, 0},       {-5000, -5000, 32, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
    // Primary settings outlast a case, so both are set each time. The buffer is 441 frames long,
    // just what one case mixes, so the next play starts it anew.
    ASSERT_EQ(setSoundVolume(primarySoundBuffer, c.volume), soundOk);
    ASSERT_EQ(setSoundPan(primarySoundBuffer, c.pan), soundOk);
    playSoundBuffer(buffer, 0, 0, 0);
    std::vector<int16_t> out = mixFor(tenMs);
    for (size_t k = 0; k < 441; k++) {
      // Full level and silence must be exact; the scaled values between may differ by one through
      // rounding.
      ASSERT_NEAR(out[2 * k], c.left, c.left % 10000 ? 1 : 0);
      ASSERT_NEAR(out[2 * k + 1], c.right, c.right % 10000 ? 1 : 0);
    }
  }
  // Out of range values are refused and the last good ones stay.
  EXPECT_EQ(setSoundVolume(primarySoundBuffer, 990), soundInvalidParam);
  EXPECT_EQ(setSoundVolume(primarySoundBuffer, -10001), soundInvalidParam);
  EXPECT_EQ(setSoundPan(primarySoundBuffer, 10001), soundInvalidParam);
  // These are the values of the last table row, untouched by the three refused calls.
  EXPECT_EQ(soundVolume(primarySoundBuffer), -5000);
  EXPECT_EQ(soundPan(primarySoundBuffer), -5000);
}

// The sum is clamped to the 16-bit range: 60000 becomes 32767, where plain wrapping would give
// -5536. The third case stays in range and must come out unclamped.
TEST_F(MixerTest, SumSaturates) {
  struct {
    int16_t a, b, sum;
  } cases[] = {{30000, 30000, 32767}, {-30000, -30000, -32768}, {30000, -29000, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sum);
    SoundBuffer* one = load(soundSlotA, "a.wav", constantMono16(c.a, 441));
    SoundBuffer* two = load(soundSlotB, "b.wav", constantMono16(c.b, 441));
    playSoundBuffer(one, 0, 0, 0);
    playSoundBuffer(two, 0, 0, 0);
    std::vector<int16_t> out = mixFor(tenMs);
    EXPECT_EQ(out[0], c.sum);
    // Index 881 is the right sample of the last frame, so both ends and both channels are covered.
    EXPECT_EQ(out[881], c.sum);
  }
}

// A lock that runs past the end continues at the start as a second region: 8 bytes from offset 96
// are 4 at the end and 4 at the base. Starting at or past the end, asking for more than the whole
// buffer, or asking for nothing is refused.
TEST_F(MixerTest, LockGivesOneOrTwoRegionsInsideTheBuffer) {
  SoundBuffer* buffer = load(soundSlotA, "lock.wav", constantMono16(0, 50));  // 100 bytes
  ASSERT_NE(buffer, nullptr);
  uint8_t* base = nullptr;
  {
    void* region = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(
        lockSoundBuffer(buffer, 0, 0, &region, &length, nullptr, nullptr, soundLockEntireBuffer),
        soundOk);
    EXPECT_EQ(length, 100u);
    // Kept to compare with the pointers later locks return, which must point into this same
    // memory.
    base = static_cast<uint8_t*>(region);
  }
  struct {
    uint32_t offset, bytes;
    int32_t result;
    uint32_t first, second;
  } cases[] = {
      {0, 100, soundOk, 100, 0},
      {10, 20, soundOk, 20, 0},
      {96, 8, soundOk, 4, 4},
      {99, 100, soundOk, 1, 99},
      {0, 101, soundInvalidParam, 0, 0},
      {100, 1, soundInvalidParam, 0, 0},
      {0, 0, soundInvalidParam, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << " + " << c.bytes);
    void* region1 = nullptr;
    void* region2 = nullptr;
    // Preset to a value no case expects, so a refused lock has to zero the lengths itself to pass.
    uint32_t length1 = 7, length2 = 7;
    ASSERT_EQ(lockSoundBuffer(buffer, c.offset, c.bytes, &region1, &length1, &region2, &length2, 0),
              c.result);
    EXPECT_EQ(length1, c.first);
    EXPECT_EQ(length2, c.second);
    if (c.result != soundOk) continue;
    EXPECT_EQ(region1, base + c.offset);
    EXPECT_EQ(region2, c.second ? base : nullptr);
    EXPECT_EQ(unlockSoundBuffer(buffer, region1, length1, region2, length2), soundOk);
  }
  // A region that the buffer does not hold is refused.
  uint8_t elsewhere[4];
  EXPECT_EQ(unlockSoundBuffer(buffer, elsewhere, 4, nullptr, 0), soundInvalidParam);
  // The region starts inside the 100 bytes but would end at 110.
  EXPECT_EQ(unlockSoundBuffer(buffer, base + 90, 20, nullptr, 0), soundInvalidParam);
}

// A sound driver that counts its lock and can refuse to open its output.
class CountingSound : public SoundDriver {
 public:
  bool openOutput() override { return audio; }
  void closeOutput() override { closed++; }
  // depth comes back to 0 only when each lock has been matched by an unlock, while locks keeps the
  // running total.
  void lockOutput() override { depth++, locks++; }
  void unlockOutput() override { depth--; }
  bool audio = true;
  int32_t depth = 0, locks = 0, closed = 0;
};

// There is no device without a driver, and none when the driver cannot open its output.
TEST(SoundDevice, NeedsABackendWithAudio) {
  installBackend(Backend{});
  EXPECT_EQ(createSoundDevice(), nullptr);
  CountingSound sound;
  sound.audio = false;
  installSoundDriver(&sound);
  EXPECT_EQ(createSoundDevice(), nullptr);
  // The driver is a local of this test, so an empty backend replaces it before it goes out of
  // scope.
  installBackend(Backend{});
}

TEST(SoundDevice, PlayStateChangesHoldTheAudioLock) {
  CountingSound backend;
  installSoundDriver(&backend);
  SoundDevice* device = createSoundDevice();
  ASSERT_NE(device, nullptr);
  // One channel of 16 bits makes 2 bytes a frame, so the 64-byte buffer described below holds 32
  // frames.
  WaveFormat format{waveFormatPcm, 1, 44100, 88200, 2, 16, 0};
  SoundBufferDescription description{20, 0x180E0, 64, 0, &format};
  SoundBuffer* buffer = nullptr;
  ASSERT_EQ(createSoundBuffer(device, &description, &buffer), soundOk);
  struct {
    const char* name;
    // Lambdas without captures convert to this plain function pointer. The release entry has to
    // stay last, since the buffer is gone after it.
    int32_t (*change)(SoundBuffer*);
  } changes[] = {
      {"play", [](SoundBuffer* b) -> int32_t { return playSoundBuffer(b, 0, 0, 0); }},
      {"stop", [](SoundBuffer* b) -> int32_t { return stopSoundBuffer(b); }},
      {"volume", [](SoundBuffer* b) -> int32_t { return setSoundVolume(b, -100); }},
      {"pan", [](SoundBuffer* b) -> int32_t { return setSoundPan(b, 100); }},
      {"release", [](SoundBuffer* b) -> int32_t { return releaseSoundBuffer(b), soundOk; }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    int32_t before = backend.locks;
    EXPECT_EQ(c.change(buffer), soundOk);
    // The number of locks a change takes is left open; it must take at least one and give back all
    // of them.
    EXPECT_GT(backend.locks, before);
    EXPECT_EQ(backend.depth, 0);
  }
  // A playing buffer is heard until the device goes; a released device mixes silence.
  SoundBuffer* sounding = nullptr;
  ASSERT_EQ(createSoundBuffer(device, &description, &sounding), soundOk);
  void* region = nullptr;
  uint32_t length = 0;
  ASSERT_EQ(lockSoundBuffer(sounding, 0, 64, &region, &length, nullptr, nullptr, 0), soundOk);
  // 32 samples of 1000 fill the 64 bytes exactly. The mono level should reach both output channels
  // unchanged.
  std::vector<uint8_t> level = samples16(std::vector<int16_t>(32, 1000));
  std::copy(level.begin(), level.end(), static_cast<uint8_t*>(region));
  unlockSoundBuffer(sounding, region, length, nullptr, 0);
  playSoundBuffer(sounding, 0, 0, 0);
  int16_t out[8] = {};
  mixSound(out, 4);
  EXPECT_EQ(std::vector<int16_t>(out, out + 8), std::vector<int16_t>(8, 1000));
  releaseSoundDevice(device);
  EXPECT_EQ(backend.closed, 1);
  // out still holds 1000 from the mix before, so the zeros show that mixSound writes silence and
  // does not just leave the array alone.
  mixSound(out, 4);
  EXPECT_EQ(std::vector<int16_t>(out, out + 8), std::vector<int16_t>(8, 0));
  // The buffer outlives its device and is still released by the code that created it.
  releaseSoundBuffer(sounding);
  installBackend(Backend{});
}

}  // namespace
