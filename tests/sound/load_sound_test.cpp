// loadSound: a buffer in the file's own format holding its "data" chunk, and what each failure
// leaves behind (an empty or silent slot and one warning naming the file).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/devices.h"
#include "platform/headless/headless.h"
#include "sound/sound.h"
#include "tests/sound/wave_files.h"

namespace {

// Each test writes a small wave file, loads it into soundSlotA while stderr is captured, and then
// looks at the slot, the warnings and the buffer. Stored bytes are read back through a lock, and
// what is heard is judged from the headless audio capture as the simulated clock advances. The
// fixture starts the headless devices for each test and stops them afterwards, so slot, clock and
// capture are shared only within a test. The loss switches are global and have to be set before
// the load they are meant to affect.
class LoadSoundTest : public ::testing::Test {
 protected:
  void SetUp() override { startHeadlessDevices(); }
  void TearDown() override {
    // Both loss switches go off even when a failed ASSERT left a test early, so that the next test
    // does not load into lost buffers.
    simulateLostSoundBuffers(false, false);
    stopHeadlessDevices();
  }

  // Loads into soundSlotA and returns the warnings printed meanwhile.
  std::string loadCapturingWarnings(const std::string& path) {
    testing::internal::CaptureStderr();
    loadSound(soundSlotA, path.c_str());
    return testing::internal::GetCapturedStderr();
  }

  Bytes contents(SoundBuffer* buffer) {
    void* region = nullptr;
    uint32_t length = 0;
    // The flag makes the lock cover the whole buffer whatever the zero offset and size say. Such a
    // lock never wraps, so no second region is asked for. A refused lock gives empty contents,
    // which then fail the caller's comparison.
    if (lockSoundBuffer(buffer, 0, 0, &region, &length, nullptr, nullptr, soundLockEntireBuffer) !=
        soundOk)
      return {};
    Bytes out(static_cast<uint8_t*>(region), static_cast<uint8_t*>(region) + length);
    unlockSoundBuffer(buffer, region, 0, nullptr, 0);
    return out;
  }

  bool mixesSilence() {
    // The capture keeps growing, so its length is noted first and only samples mixed after this
    // point are judged. 20000 microseconds are 882 output frames.
    size_t before = headlessAudio().size();
    headlessAdvanceClock(20000);
    const std::vector<int16_t>& all = headlessAudio();
    return std::all_of(all.begin() + static_cast<std::ptrdiff_t>(before), all.end(),
                       [](int16_t s) { return s == 0; });
  }
};

size_t lineCount(const std::string& text) {
  return std::count(text.begin(), text.end(), '\n');
}

Bytes noise(size_t count) {
  Bytes out(count);
  // The bytes run 11, 48, 85 and so on modulo 256. As 37 is odd, no value repeats within 256
  // bytes, so shifted or cut data shows up in a comparison.
  for (size_t i = 0; i < count; i++) out[i] = static_cast<uint8_t>(i * 37 + 11);
  return out;
}

TEST_F(LoadSoundTest, FillsABufferOfTheFilesFormatAndDataSize) {
  Bytes samples = noise(300);
  // The loader must step over a chunk it has no use for before it reaches "fmt ". Three bytes is
  // an odd size, the case where RIFF calls for a pad byte.
  Bytes file = riffFile(chunk("junk", noise(3)) + chunk("fmt ", basicFormat(1, 2, 22050, 16)) +
                        chunk("data", samples));
  std::string warnings = loadCapturingWarnings(writeTestFile("stereo.wav", file));
  EXPECT_EQ(warnings, "");
  ASSERT_NE(soundSlotA, nullptr);
  uint32_t flags = 0, bytes = 0;
  WaveFormat format{};
  ASSERT_TRUE(soundBufferDetails(soundSlotA, &flags, &format, &bytes));
  EXPECT_EQ(flags, 0x180E0u);
  EXPECT_EQ(bytes, 300u);
  EXPECT_EQ(format.formatTag, 1);
  EXPECT_EQ(format.channels, 2);
  EXPECT_EQ(format.samplesPerSec, 22050u);
  // Derived from the other fields: 2 channels of 16 bits are 4 bytes a frame, and 22050 frames of
  // 4 bytes are 88200 bytes a second.
  EXPECT_EQ(format.avgBytesPerSec, 88200u);
  EXPECT_EQ(format.blockAlign, 4);
  EXPECT_EQ(format.bitsPerSample, 16);
  EXPECT_EQ(format.extraSize, 0);
  EXPECT_EQ(contents(soundSlotA), samples);
  EXPECT_FALSE(soundPlaying(soundSlotA));  // loaded, not started
}

TEST_F(LoadSoundTest, FailuresLeaveTheSlotEmptyWithOneWarning) {
  Bytes fmt = chunk("fmt ", basicFormat(1, 1, 11025, 8));
  struct {
    const char* name;
    bool write;
    Bytes file;
    const char* reason;
  } cases[] = {
      {"missing.wav", false, {}, "cannot open the file"},
      {"notwave.wav", true, riffFile(fmt + chunk("data", noise(8)), "AVI "), "not a RIFF WAVE"},
      {"nodata.wav", true, riffFile(fmt), "no \"data\" chunk"},
      {"emptydata.wav", true, riffFile(fmt + chunk("data", {})), "cannot create a sound buffer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = writeTestFile(c.name, c.file);
    // The helper supplies the path by writing the file, so the missing file is one written and
    // then removed.
    if (!c.write) std::filesystem::remove(path);
    // A buffer left in the slot goes first, so a failure leaves the slot empty.
    loadSound(soundSlotA, writeTestFile("earlier.wav", pcmWave(1, 11025, 8, noise(8))).c_str());
    // Without a filled slot here, the null check after the failing load would prove nothing.
    ASSERT_NE(soundSlotA, nullptr);
    std::string warnings = loadCapturingWarnings(path);
    EXPECT_EQ(soundSlotA, nullptr);
    EXPECT_EQ(lineCount(warnings), 1u) << warnings;
    EXPECT_NE(warnings.find(path), std::string::npos) << warnings;
    EXPECT_NE(warnings.find(c.reason), std::string::npos) << warnings;
  }
  // Without a sound device nothing is created, and nothing more is said: start-up has warned once.
  SoundDevice* device = directSound;
  directSound = nullptr;
  std::string warnings =
      loadCapturingWarnings(writeTestFile("fine.wav", pcmWave(1, 11025, 8, noise(8))));
  // Put back before the checks, so that teardown finds the device again.
  directSound = device;
  EXPECT_EQ(soundSlotA, nullptr);
  EXPECT_EQ(lineCount(warnings), 0u) << warnings;
}

// A format the mixer cannot play is not a failed load: the buffer exists, keeps its bytes and
// accepts a play, but adds nothing to the output. Callers therefore need no special case for it.
TEST_F(LoadSoundTest, UnplayableFormatsStayLoadedAndSilent) {
  struct {
    const char* name;
    uint16_t tag, channels, bits;
    uint32_t rate;
  } cases[] = {
      {"adpcm", 2, 1, 4, 11025},
      {"24-bit", 1, 2, 24, 44100},
      {"six channels", 1, 6, 16, 44100},
      {"rate 50", 1, 1, 16, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes format = basicFormat(c.tag, c.channels, c.rate, c.bits);
    // A format other than PCM has a two-byte extra size after the basic fields, here zero.
    if (c.tag != 1) putLittle(format, 0, 2);
    Bytes file = riffFile(chunk("fmt ", format) + chunk("data", noise(240)));
    std::string warnings = loadCapturingWarnings(writeTestFile("odd.wav", file));
    ASSERT_NE(soundSlotA, nullptr);
    EXPECT_FALSE(soundBufferAudible(soundSlotA));
    EXPECT_EQ(contents(soundSlotA), noise(240));
    EXPECT_EQ(lineCount(warnings), 1u) << warnings;
    EXPECT_NE(warnings.find("cannot be played"), std::string::npos) << warnings;
    EXPECT_EQ(playSoundBuffer(soundSlotA, 0, 0, 0), soundOk);
    EXPECT_TRUE(mixesSilence());
    releaseSlot(soundSlotA);
  }
}

TEST_F(LoadSoundTest, LostBufferIsRestoredOnceOrStaysSilent) {
  // In 8-bit sound 128 is the zero level, so a steady 220 is clearly audible. 200 bytes at 11025
  // Hz last about 18 ms, within the 20 ms that mixesSilence listens to.
  Bytes samples(200, 220);
  std::string path = writeTestFile("lost.wav", pcmWave(1, 11025, 8, samples));
  struct {
    bool restoreFails;
    size_t warningLines;
    bool filled;
  } cases[] = {{false, 0, true}, {true, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.restoreFails ? "restore fails" : "restored");
    simulateLostSoundBuffers(true, c.restoreFails);
    std::string warnings = loadCapturingWarnings(path);
    // Switched off straight after the load, so the checks below meet only what the load left
    // behind. In the second case the play is still refused: the loss stays with the buffer.
    simulateLostSoundBuffers(false, false);
    ASSERT_NE(soundSlotA, nullptr);
    EXPECT_EQ(lineCount(warnings), c.warningLines) << warnings;
    if (c.filled) {
      EXPECT_EQ(contents(soundSlotA), samples);
      playSoundBuffer(soundSlotA, 0, 0, 0);
      EXPECT_FALSE(mixesSilence());
    } else {
      EXPECT_NE(playSoundBuffer(soundSlotA, 0, 0, 0), soundOk);
      EXPECT_TRUE(mixesSilence());
    }
    releaseSlot(soundSlotA);
  }
}

}  // namespace
