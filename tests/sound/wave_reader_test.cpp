// The WAV reader on crafted files: format blocks, skipped chunks, clamped sizes and failures.
#include "sound/wave_reader.h"

#include <gtest/gtest.h>

#include "tests/sound/wave_files.h"

namespace {

// The step of 7 shares no factor with 256, so the first 256 bytes all differ and a shifted, lost
// or repeated byte shows up in a comparison. ramp(3) gives 1, 8, 15; the byte at index 37 wraps
// round, 37 * 7 + 1 = 260 being stored as 4.
Bytes ramp(size_t count) {
  Bytes out(count);
  for (size_t i = 0; i < count; i++) out[i] = static_cast<uint8_t>(i * 7 + 1);
  return out;
}

// mono8 and extra32 are bare payloads, while fmt is a whole chunk, header included, ready to be
// joined to others. The 101 bytes of mono8 are an odd count, so chunk() puts a pad byte after
// them.
struct Fixtures {
  Bytes mono8 = ramp(101);
  Bytes extra32 = ramp(32);
  Bytes fmt = chunk("fmt ", basicFormat(1, 1, 11025, 8));
};

struct GoodCase {
  const char* name;
  Bytes file;
  uint16_t formatTag;
  uint32_t formatBytes;  // the whole block, extra bytes included
  uint16_t extraSize;
  Bytes data;  // what the "data" chunk gives
};

TEST(WaveReader, ReadsFormatBlockAndDataOfGoodFiles) {
  Fixtures f;
  Bytes stereo16 = ramp(64);
  Bytes pcm18 = basicFormat(1, 1, 11025, 8);
  putLittle(pcm18, 0x2222, 2);  // an extra size that PCM ignores
  // Four bits in one channel make a block align of 1 * 4 / 8 = 0, and so a byte rate of 0; the
  // reader must accept both.
  Bytes adpcm = basicFormat(2, 1, 11025, 4);
  putLittle(adpcm, 32, 2);
  Bytes info = Bytes{'I', 'N', 'F', 'O'} + chunk("INAM", ramp(3));
  Bytes cut = riffFile(f.fmt + chunk("data", ramp(40), 1000));  // claims 1000, holds 40
  // A PCM block comes out as 18 bytes with extra size 0 whether its chunk held 16 or 18; the tag 2
  // block keeps its extra bytes, 18 + 32 = 50. Sizes that run past the file are cut to what is
  // there, so the last case yields the 101 samples and the pad byte.
  GoodCase cases[] = {
      {"pcm 8-bit mono 11025", pcmWave(1, 11025, 8, f.mono8), 1, 18, 0, f.mono8},
      {"pcm 16-bit stereo 22050", pcmWave(2, 22050, 16, stereo16), 1, 18, 0, stereo16},
      {"pcm fmt of 18 bytes", riffFile(chunk("fmt ", pcm18) + chunk("data", f.mono8)), 1, 18, 0,
       f.mono8},
      {"non-pcm with 32 extra bytes",
       riffFile(chunk("fmt ", adpcm + f.extra32) + chunk("data", f.mono8)), 2, 50, 32, f.mono8},
      {"other chunks before and after fmt",
       riffFile(chunk("LIST", info) + chunk("junk", ramp(5)) + f.fmt + chunk("fact", ramp(4)) +
                chunk("data", f.mono8)),
       1, 18, 0, f.mono8},
      {"data chunk cut short", cut, 1, 18, 0, ramp(40)},
      {"riff size far beyond the file",
       riffFile(f.fmt + chunk("data", f.mono8), "WAVE", "RIFF", 0x7FFFFFF0), 1, 18, 0, f.mono8},
      {"data size far beyond the file", riffFile(f.fmt + chunk("data", f.mono8, 0xFFFFFFF0)), 1, 18,
       0, f.mono8 + Bytes{0}},  // up to the file's end, pad byte included
  };
  int index = 0;
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = writeTestFile("good-" + std::to_string(index++) + ".wav", c.file);
    WaveFileReader reader;
    ASSERT_EQ(reader.openWave(path.c_str()), waveOk) << reader.failure;
    ASSERT_NE(reader.formatBlock, nullptr);
    EXPECT_EQ(reader.formatBytes, c.formatBytes);
    EXPECT_EQ(reader.format()->formatTag, c.formatTag);
    EXPECT_EQ(reader.format()->extraSize, c.extraSize);
    if (c.extraSize == 32) {
      EXPECT_EQ(Bytes(reader.formatBlock + 18, reader.formatBlock + 50), f.extra32);
    }
    ASSERT_EQ(reader.dataChunk.size, c.data.size());
    // Asking for 8 bytes more than expected shows that a read stops at the chunk's end. Cutting
    // the buffer to the count read then lets one comparison check both length and content.
    Bytes data(c.data.size() + 8, 0xEE);
    uint32_t read = 0;
    ASSERT_EQ(reader.readWaveData(static_cast<uint32_t>(data.size()), data.data(), &read), waveOk);
    data.resize(read);
    EXPECT_EQ(data, c.data);
    reader.closeWave();
    EXPECT_EQ(reader.formatBlock, nullptr);
    EXPECT_EQ(reader.file, nullptr);
  }
}

TEST(WaveReader, RefusesBrokenFilesWithTheirReason) {
  Fixtures f;
  Bytes fmt14 = basicFormat(1, 1, 11025, 8);
  fmt14.resize(14);
  Bytes adpcmLong = basicFormat(2, 1, 11025, 4);
  putLittle(adpcmLong, 40, 2);  // claims more extra bytes than the chunk holds
  Bytes data = chunk("data", f.mono8);
  // In the early-ending RIFF, 28 covers "WAVE" (4) and the format chunk (8 + 16), so the data
  // chunk starts just past the end and must not be found. The oversized junk chunk swallows the
  // chunks after it, which is why the format is the one reported missing.
  struct {
    const char* name;
    Bytes file;
    const char* failure;
  } cases[] = {
      {"fmt of 14 bytes", riffFile(chunk("fmt ", fmt14) + data), "\"fmt \" chunk too short"},
      {"non-pcm fmt without extra size",
       riffFile(chunk("fmt ", basicFormat(2, 1, 11025, 4)) + data),
       "format without its extra size"},
      {"non-pcm extra bytes beyond fmt", riffFile(chunk("fmt ", adpcmLong + f.extra32) + data),
       "format extra bytes cut short"},
      {"no data chunk", riffFile(f.fmt + chunk("fact", ramp(4))), "no \"data\" chunk"},
      {"no fmt chunk", riffFile(data), "no \"fmt \" chunk"},
      {"junk size far beyond the file", riffFile(chunk("junk", ramp(4), 0x7FFFFFF0) + f.fmt + data),
       "no \"fmt \" chunk"},
      {"data outside a riff that ends early", riffFile(f.fmt + data, "WAVE", "RIFF", 28),
       "no \"data\" chunk"},
      {"not riff", riffFile(f.fmt + data, "WAVE", "RIFX"), "not a RIFF WAVE file"},
      {"not wave", riffFile(f.fmt + data, "AVI "), "not a RIFF WAVE file"},
      {"shorter than a header", Bytes{'R', 'I', 'F', 'F', 4}, "not a RIFF WAVE file"},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = writeTestFile("broken-" + std::to_string(index++) + ".wav", c.file);
    WaveFileReader reader;
    EXPECT_EQ(reader.openWave(path.c_str()), waveFail);
    EXPECT_STREQ(reader.failure, c.failure);
    // Closing must also work after a failed open, whichever step refused the file, and must leave
    // both pointers null.
    reader.closeWave();
    EXPECT_EQ(reader.formatBlock, nullptr);
    EXPECT_EQ(reader.file, nullptr);
  }
}

TEST(WaveReader, MissingFileFails) {
  WaveFileReader reader;
  EXPECT_EQ(reader.openWave("/nonexistent/no-such-sound.wav"), waveFail);
  EXPECT_EQ(reader.openWave(AURA_BINARY_DIR), waveFail);  // a directory
}

TEST(WaveReader, ReadsCountDownTheDataChunk) {
  Bytes samples = ramp(10);
  std::string path = writeTestFile("countdown.wav", pcmWave(1, 11025, 8, samples));
  WaveFileReader reader;
  ASSERT_EQ(reader.openWave(path.c_str()), waveOk);
  uint8_t part[16] = {};
  uint32_t read = 99;
  // The 10 samples are used up as 3, 0, 7 and 0 bytes. A request for nothing stores a count of 0
  // and leaves the rest alone, a request for 16 gives the 7 left, and reading an empty chunk still
  // succeeds.
  struct Step {
    uint32_t count, expected, left;
  } steps[] = {{3, 3, 7}, {0, 0, 7}, {16, 7, 0}, {16, 0, 0}};
  size_t at = 0;
  for (const Step& step : steps) {
    ASSERT_EQ(reader.readWaveData(step.count, part, &read), waveOk);
    EXPECT_EQ(read, step.expected);
    EXPECT_EQ(reader.dataChunk.size, step.left);
    EXPECT_EQ(Bytes(part, part + read), Bytes(samples.begin() + at, samples.begin() + at + read));
    at += read;
  }
}

}  // namespace
