// The generated content: picture and sound formats, the shared colour table, every picture
// inside its rectangle, byte-identical runs of the generator, and the stage set passing the check.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bitmap_file.h"
#include "tools/gen/layout.h"

namespace {

// Reads the built content back as raw bytes and checks it against the layout table, the file
// formats and a fresh run of the generator. Pictures are tested first by header and colour table,
// then pixel by pixel, where index 254 means nothing is drawn. Sounds are tested by header and
// samples. The last two tests start the generator and the game as separate programs and judge them
// by exit status and by the files or text they leave behind. Paths come from macros set at build
// time.
const std::string contentDir = AURA_CONTENT_DIR;

// A file that cannot be opened gives an empty vector and no error, so callers test the size before
// they index into the bytes or compare the contents with something known.
std::vector<uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

// Lowest byte first: 0x36 0x04 gives 0x0436 = 1078. There is no range check, so at + 1 must lie
// inside the vector.
uint32_t le16(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8);
}
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  // le16 returns an unsigned value, so moving the upper half up by 16 cannot run into a sign bit.
  return le16(b, at) | (le16(b, at + 2) << 16);
}

// Both flags are tested in one direction or the other: keyed false demands that no pixel at all
// has index 254, while shared false only skips the comparison with back.BMP.
struct PictureFile {
  SheetSize sheet;
  bool keyed;   // drawn with the colour key: uses index 254 for its empty parts
  bool shared;  // shares the colour table of back.BMP
};

const PictureFile pictureFiles[] = {
    {teamSheet, true, false},   {titleSheet, true, false}, {tileSheet, false, true},
    {spriteSheet, true, true},  {bandSheet, true, true},   {wordSheet, true, true},
    {endingSheet, true, false}, {iconSheet, false, false},
};

TEST(GeneratedPictures, HeadersSizesAndColourTables) {
  const std::vector<uint8_t> back = readAll(contentDir + "/back.BMP");
  // 1078 = 14 bytes of file header + 40 of information header + 256 colours of 4 bytes. The
  // comparisons below read this table, so a missing file has to stop the test here.
  ASSERT_GT(back.size(), 1078u);
  for (const PictureFile& p : pictureFiles) {
    SCOPED_TRACE(p.sheet.fileName);
    const std::vector<uint8_t> b = readAll(contentDir + "/" + p.sheet.fileName);
    // Rows are padded to a multiple of 4 bytes: a width of 30 gives 33 & ~3 = 32.
    const uint32_t rowBytes = (static_cast<uint32_t>(p.sheet.width) + 3u) & ~3u;
    // Also guards the fixed offsets read below, which would lie outside a short file.
    ASSERT_EQ(b.size(), 1078u + rowBytes * static_cast<uint32_t>(p.sheet.height));
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(le32(b, 2), b.size());
    EXPECT_EQ(le32(b, 10), 1078u);  // pixels right after a 256-entry table
    EXPECT_EQ(le32(b, 14), 40u);    // information header
    EXPECT_EQ(static_cast<int32_t>(le32(b, 18)), p.sheet.width);
    EXPECT_EQ(static_cast<int32_t>(le32(b, 22)), p.sheet.height);  // positive: bottom-up rows
    EXPECT_EQ(le16(b, 26), 1u);
    EXPECT_EQ(le16(b, 28), 8u);
    EXPECT_EQ(le32(b, 30), 0u);  // uncompressed
    EXPECT_EQ(le32(b, 46), 256u);
    // Black at 0, and the same panel fill everywhere.
    EXPECT_EQ(b[54] | b[55] | b[56], 0);
    // Entry 255 is the last of the table, at bytes 1074 to 1077, and must match even on sheets
    // with a table of their own.
    EXPECT_EQ(std::memcmp(&b[54 + 255 * 4], &back[54 + 255 * 4], 4), 0);
    if (p.shared) {
      EXPECT_EQ(std::memcmp(&b[54], &back[54], 1024), 0);
    }

    DecodedBitmap decoded;
    std::string reason;
    // The program's own reader must accept the file too, not only the byte checks above.
    ASSERT_TRUE(readBitmapFile((contentDir + "/" + p.sheet.fileName).c_str(), &decoded, &reason))
        << reason;
    size_t keyPixels = 0;
    for (uint8_t v : decoded.indices) keyPixels += v == 254;
    EXPECT_EQ(keyPixels > 0, p.keyed) << keyPixels << " pixels of index 254";
  }
}

// The bottom row of a bitmap file comes first; this reads pixel (x, y) counting from the top.
struct Sheet8 {
  std::vector<uint8_t> bytes;
  int32_t width = 0, height = 0;
  // The file stores the bottom row first, so y 0 is its last row, height - 1. Neither x nor y is
  // checked; callers stay inside the sheet.
  uint8_t at(int32_t x, int32_t y) const {
    const uint32_t rowBytes = (static_cast<uint32_t>(width) + 3u) & ~3u;
    return bytes[1078 + rowBytes * static_cast<uint32_t>(height - 1 - y) +
                 static_cast<uint32_t>(x)];
  }
};

Sheet8 loadSheet(const char* name) {
  Sheet8 s;
  s.bytes = readAll(contentDir + "/" + name);
  // Width and height come from the file's own header, so the file must be long enough to hold one.
  s.width = static_cast<int32_t>(le32(s.bytes, 18));
  s.height = static_cast<int32_t>(le32(s.bytes, 22));
  return s;
}

TEST(GeneratedPictures, EveryPictureDrawnInsideItsRectangle) {
  std::string fault;
  // Has to pass first: the loops below index pixels by the table's rectangles and rely on their
  // lying inside the sheets.
  ASSERT_TRUE(checkLayout(&fault)) << fault;
  for (int32_t s = 0; s < sheetCount; ++s) {
    SCOPED_TRACE(sheets[s].fileName);
    const Sheet8 sheet = loadSheet(sheets[s].fileName);
    ASSERT_EQ(sheet.width, sheets[s].width);
    ASSERT_EQ(sheet.height, sheets[s].height);
    // One flag per pixel, set for each frame's rectangle whether or not something is drawn there.
    // Pixels left at 0 must be empty.
    std::vector<uint8_t> covered(static_cast<size_t>(sheet.width * sheet.height), 0);
    for (const Picture& p : pictures) {
      if (p.sheet != s) continue;
      for (int32_t f = 0; f < p.frames; ++f) {
        // Right and bottom are exclusive, so a frame from 0 to 10 covers pixels 0 to 9.
        const SheetRect r = pictureFrame(p.id, f);
        size_t ink = 0;
        for (int32_t y = r.top; y < r.bottom; ++y)
          for (int32_t x = r.left; x < r.right; ++x) {
            ink += sheet.at(x, y) != 254;
            covered[static_cast<size_t>(y * sheet.width + x)] = 1;
          }
        EXPECT_GT(ink, 0u) << p.name << " frame " << f << " is empty";
      }
    }
    // Nothing is drawn outside the rectangles of the table (back.BMP and the icon are all tiles).
    size_t stray = 0;
    for (int32_t y = 0; y < sheet.height; ++y)
      for (int32_t x = 0; x < sheet.width; ++x)
        if (!covered[static_cast<size_t>(y * sheet.width + x)] && sheet.at(x, y) != 254) ++stray;
    EXPECT_EQ(stray, 0u);
  }
}

TEST(Layout, RefusesTablesWithOverlapsOrPicturesOutsideTheirPlace) {
  // The table check looks at ids as numbers, so plain 0 and 1 can stand for any picture.
  auto id = [](int32_t i) { return static_cast<PictureId>(i); };
  struct Case {
    const char* what;
    Picture second;
    bool accepted;
  };
  // The first picture is a row of three 10 x 10 frames at (0, 0) on char.BMP.
  const Picture first = {id(0), sheetChar, {0, 0, 10, 10}, 3, 10, noParent, "row"};
  const Case cases[] = {
      {"touching the row's end", {id(1), sheetChar, {30, 0, 40, 10}, 1, 0, noParent, "b"}, true},
      {"one pixel into the last frame",
       {id(1), sheetChar, {29, 9, 40, 20}, 1, 0, noParent, "b"},
       false},
      {"same place on another sheet",
       {id(1), sheetWord, {0, 0, 10, 10}, 1, 0, noParent, "b"},
       true},
      {"a second view inside a frame", {id(1), sheetChar, {12, 0, 20, 10}, 1, 0, 0, "b"}, true},
      {"a second view across two frames", {id(1), sheetChar, {5, 0, 15, 10}, 1, 0, 0, "b"}, false},
      {"frames stepping past the sheet",
       {id(1), sheetChar, {600, 0, 630, 10}, 2, 30, noParent, "b"},
       false},
      {"empty", {id(1), sheetChar, {50, 50, 50, 60}, 1, 0, noParent, "b"}, false},
      {"out of order", {id(0), sheetChar, {50, 50, 60, 60}, 1, 0, noParent, "b"}, false},
  };
  // Frames of one row must not overlap each other either.
  const Picture crowded[] = {{id(0), sheetChar, {0, 0, 10, 10}, 2, 9, noParent, "crowded"}};
  std::string fault;
  EXPECT_FALSE(checkPictureTable(crowded, 1, &fault));
  for (const Case& c : cases) {
    const Picture table[] = {first, c.second};
    // A message from the previous case would otherwise be printed with this one.
    fault.clear();
    EXPECT_EQ(checkPictureTable(table, 2, &fault), c.accepted) << c.what << ": " << fault;
  }
}

TEST(GeneratedPictures, LargeDigitFiveLooksRightFromBothLeftEdges) {
  const Sheet8 word = loadSheet("word.BMP");
  size_t inkLeftOf97 = 0, inkOfFive = 0;
  for (int32_t y = 30; y < 60; ++y) {
    inkLeftOf97 += (word.at(95, y) != 254) + (word.at(96, y) != 254);
    for (int32_t x = 97; x < 114; ++x) inkOfFive += word.at(x, y) != 254;
  }
  EXPECT_EQ(inkLeftOf97, 0u);  // columns 95 and 96 are empty, so both cuts show the whole digit
  // The area is 17 x 30 = 510 pixels, so a digit filling about a fifth of it passes, while an
  // empty one fails.
  EXPECT_GT(inkOfFive, 100u);
}

struct SoundFile {
  const char* name;
  uint32_t rate, channels;
};

const SoundFile soundFiles[] = {{"@Beep005@22St.wav", 22050, 2},
                                {"pochi01@11.wav", 11025, 1},
                                {"@MagicC@11.wav", 11025, 1},
                                {"Beep001@11.wav", 11025, 1}};

TEST(GeneratedSounds, PcmAtTheRatesTheirNamesAnnounceWithSilentEnds) {
  for (const SoundFile& s : soundFiles) {
    SCOPED_TRACE(s.name);
    const std::vector<uint8_t> b = readAll(contentDir + "/" + s.name);
    // 44 bytes are the RIFF header, a 16-byte format chunk and the data chunk's header. All
    // offsets below depend on this check.
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF length leaves out its own tag and the length field, 8 bytes together.
    EXPECT_EQ(le32(b, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le16(b, 20), 1u);  // PCM
    EXPECT_EQ(le16(b, 22), s.channels);
    EXPECT_EQ(le32(b, 24), s.rate);
    // Bytes per second with 2-byte samples: 22050 x 2 channels x 2 = 88200.
    EXPECT_EQ(le32(b, 28), s.rate * s.channels * 2);
    EXPECT_EQ(le16(b, 32), s.channels * 2);
    EXPECT_EQ(le16(b, 34), 16u);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    const uint32_t data = le32(b, 40);
    // The samples must run to the end of the file, with no further chunk behind them.
    ASSERT_EQ(data + 44, b.size());
    const double seconds = static_cast<double>(data) / (s.rate * s.channels * 2);
    EXPECT_GT(seconds, 0.03);
    EXPECT_LT(seconds, 4.0);
    // No click: the first and last frames are silent, and the sound is not silent throughout.
    auto sample = [&](size_t i) { return static_cast<int16_t>(le16(b, 44 + 2 * i)); };
    // Counts the samples of all channels together, so a stereo frame is two of them.
    const size_t count = data / 2;
    int32_t peak = 0;
    for (size_t i = 0; i < count; ++i)
      peak = std::max(peak, std::abs(static_cast<int32_t>(sample(i))));
    EXPECT_GT(peak, 8000);
    // One sample per channel at each end: for stereo, samples 0 and 1 and the last two.
    for (size_t i = 0; i < s.channels; ++i) {
      EXPECT_EQ(sample(i), 0);
      EXPECT_EQ(sample(count - 1 - i), 0);
    }
  }
}

// Returns an empty string on success and the failed command otherwise, so that a failed assertion
// prints what was run. Paths are quoted because they may contain spaces.
std::string runGenerator(const std::filesystem::path& out) {
  std::filesystem::create_directories(out);
  const std::string command = std::string("\"") + AURA_GEN_PATH + "\" --out \"" + out.string() +
                              "\" --stages \"" + AURA_SOURCE_DIR + "/content\" --fonts \"" +
                              AURA_FONT_DIR + "\"";
  return std::system(command.c_str()) == 0 ? "" : "generator failed: " + command;
}

TEST(Generator, TwoRunsGiveIdenticalBytesAndTheBuildsContent) {
  // The process id keeps test programs running at the same time out of each other's folders.
  const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("aura-gen-test-" + std::to_string(::getpid()));
  // Leftovers of an earlier process with the same id would be counted as output below.
  std::filesystem::remove_all(base);
  ASSERT_EQ(runGenerator(base / "a"), "");
  ASSERT_EQ(runGenerator(base / "b"), "");
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(base / "a")) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    const std::vector<uint8_t> a = readAll(entry.path().string());
    EXPECT_EQ(a, readAll((base / "b" / name).string()));
    // Ties the content used by the other tests to the present generator: a stale build fails here.
    EXPECT_EQ(a, readAll(contentDir + "/" + name));
    ++files;
  }
  // Pictures and icon, the overlay sheet, the editor's sheet, the four desktop icons, sounds,
  // gamedata.txt and the five record files.
  EXPECT_EQ(files, 8u + 1u + 1u + 4u + 4u + 6u);
  // The stage texts must come through byte for byte as they stand in the source folder.
  for (const char* name :
       {"gamedata.txt", "stage.txt", "map.txt", "unit.txt", "spell.txt", "object.txt"})
    EXPECT_EQ(readAll(std::string(AURA_SOURCE_DIR) + "/content/" + name),
              readAll((base / "a" / name).string()))
        << name;
  std::filesystem::remove_all(base);
}

TEST(Stages, PassTheCheckWithoutWarnings) {
  const std::string output = (std::filesystem::temp_directory_path() /
                              ("aura-check-" + std::to_string(::getpid()) + ".txt"))
                                 .string();
  // The error stream is joined to the output after the redirection to the file, so warnings on
  // either stream are caught.
  const std::string command = std::string("\"") + AURA_GAME_PATH + "\" --check --content \"" +
                              contentDir + "\" > \"" + output + "\" 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(output);
  std::stringstream text;
  text << in.rdbuf();
  // The text is already in memory, so the file can go before the checks, whatever their outcome.
  std::remove(output.c_str());
  EXPECT_EQ(status, 0) << text.str();
  EXPECT_EQ(text.str().find("warning"), std::string::npos) << text.str();
  // Empty output would pass the search for warnings, so the success line is demanded as well. Its
  // stage count has to follow when stages are added.
  EXPECT_NE(text.str().find("content ok: 8 stages"), std::string::npos) << text.str();
}

}  // namespace
