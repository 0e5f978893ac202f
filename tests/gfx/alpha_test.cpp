// The blend tables: their arithmetic, the fast build against the reference, the cache file and
// translucent drawing.
#include "gfx/alpha.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "gfx/bitmap.h"
#include "platform/devices.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "tests/gfx/alpha_reference.h"
#include "tests/gfx/gfx_fixtures.h"

namespace {

// Uses the layout of the reference build: one block per level, one row per destination colour, one
// column per source colour. Nothing is range checked, so callers keep the level below alphaLevels
// and both colours within 0 to 255.
uint8_t tableEntry(int32_t level, int32_t destination, int32_t source) {
  return alphaTables[level * alphaTableSize + destination * 256 + source];
}

TEST(AlphaTest, EachLevelMixesWithItsOwnArithmetic) {
  // With greys for a palette, the expected index can be written as the mixed value itself. Level 4
  // gives 255 x 0.4 = 102; level 5 halves in integers, so 3 and 4 give 3; the other levels
  // truncate, so 229.5 becomes 229.
  greyPalette(basePalette);
  buildAlphaTables();
  struct Case {
    int32_t level, destination, source, mixed;
  } cases[] = {
      {4, 255, 0, 102},
      {5, 255, 0, 127},
      {6, 255, 0, 153},
      {3, 0, 90, 62},  // 90 x 0.7 is just
                       // below 63
      {0, 17, 200, 200},
      {1, 0, 255, 229},
      {9, 255, 0, 229},
      {5, 3, 4, 3},
      {8, 100, 200, 120},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tableEntry(c.level, c.destination, c.source), c.mixed)
        << "level " << c.level << " d " << c.destination << " s " << c.source;
}

TEST(AlphaTest, EquallyCloseColoursGoToTheLowestIndex) {
  // The grey filler is far from the dark colours below, so only entries 3, 7 and 9 compete for
  // them.
  for (PaletteEntry& entry : basePalette) entry = PaletteEntry{200, 200, 200, paletteEntryFlags};
  basePalette[3] = PaletteEntry{0, 10, 0, paletteEntryFlags};
  basePalette[7] = PaletteEntry{10, 0, 0, paletteEntryFlags};
  basePalette[9] = basePalette[3];
  // Entries 3, 7 and 9 each differ from this colour by 5 in two channels, a three-way tie.
  EXPECT_EQ(nearestPaletteIndex(5, 5, 0), 3);
  EXPECT_EQ(nearestPaletteIndex(0, 10, 0), 3);
  EXPECT_EQ(nearestPaletteIndex(200, 200, 200), 0);
  buildAlphaTables();
  // Level 0 is the source colour itself, under the first index that has it.
  EXPECT_EQ(tableEntry(0, 40, 9), 3);
  // Source 255 is filler grey, which index 0 already holds, so the table names 0 and not the
  // source's own index.
  EXPECT_EQ(tableEntry(0, 9, 255), 0);
  EXPECT_EQ(tableEntry(0, 1, 7), 7);

  // Three colours equally far (45) from the halfway mix (15, 15, 15) of entries 2 and 0: the
  // first index wins even though the mix sits on the corner of a cube cell.
  for (PaletteEntry& entry : basePalette) entry = PaletteEntry{255, 255, 255, paletteEntryFlags};
  // Summed over the channels, entry 0 is 15 + 15 + 15 away from the mix, entry 1 is 45 + 0 + 0 and
  // entry 2 is 15 + 15 + 15. The white filler is 720 away.
  basePalette[0] = PaletteEntry{30, 30, 30, paletteEntryFlags};
  basePalette[1] = PaletteEntry{60, 15, 15, paletteEntryFlags};
  basePalette[2] = PaletteEntry{0, 0, 0, paletteEntryFlags};
  EXPECT_EQ(nearestPaletteIndex(15, 15, 15), 0);
  buildAlphaTables();
  EXPECT_EQ(tableEntry(5, 2, 0), 0);
}

// Palettes that stress the fast build: scattered, few colours repeated, a tight cluster full of
// ties, one colour everywhere, and a lattice whose mixes fall halfway between entries.
void fillTestPalette(int32_t which) {
  switch (which) {
    case 0:
      scatteredPalette(basePalette, 1);
      break;
    case 1:
      scatteredPalette(basePalette, 2);
      // Only entries from 16 up are written, so the 16 colours being copied stay intact. As 7 and
      // 16 share no factor, each of them is repeated: entry 16 copies 0 and entry 17 copies 7.
      for (int32_t i = 16; i < 256; i++) basePalette[i] = basePalette[(i * 7) % 16];
      break;
    case 2:
      // Gives 64 colours with channels from 100 to 103, the whole set repeating every 64 indices,
      // so each colour has four equal entries.
      for (int32_t i = 0; i < 256; i++)
        basePalette[i] = PaletteEntry{uint8_t(100 + i % 4), uint8_t(100 + i / 4 % 4),
                                      uint8_t(100 + i / 16 % 4), paletteEntryFlags};
      break;
    case 3:
      for (PaletteEntry& entry : basePalette) entry = PaletteEntry{40, 80, 120, paletteEntryFlags};
      break;
    default:
      // Greys at the first indices, then a 6 x 6 x 6 lattice with its highest indices first.
      for (int32_t i = 0; i < 256; i++) {
        // Counts down as i rises: indices 0 to 39 take the greys 0 to 234, index 40 is lattice
        // point 215 (white) and index 255 is point 0 (black). Black is therefore at both ends, and
        // the lower index must win.
        const int32_t cube = 255 - i;
        basePalette[i] =
            cube < 216
                ? PaletteEntry{uint8_t(cube % 6 * 51), uint8_t(cube / 6 % 6 * 51),
                               uint8_t(cube / 36 * 51), paletteEntryFlags}
                : PaletteEntry{uint8_t(i * 6), uint8_t(i * 6), uint8_t(i * 6), paletteEntryFlags};
      }
  }
}

TEST(AlphaTest, FastBuildEqualsTheReferenceByteForByte) {
  std::unique_ptr<uint8_t[]> reference(new uint8_t[alphaTablesSize]);
  for (int32_t which = 0; which < 5; which++) {
    SCOPED_TRACE(testing::Message() << "palette " << which);
    fillTestPalette(which);
    buildReferenceTables(reference.get());
    // Wipes the tables of the previous palette, so that a cell the build skips cannot pass on an
    // old value.
    std::memset(alphaTables, 0xee, sizeof alphaTables);
    buildAlphaTables();
    for (int32_t i = 0; i < alphaTablesSize; i++)
      ASSERT_EQ(alphaTables[i], reference[i])
          << "level " << i / alphaTableSize << " d " << i / 256 % 256 << " s " << i % 256;
  }
}

class AlphaCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { scatteredPalette(basePalette, 11); }

  // Overwrites alphaTables as a side effect. Tests that call this clear the tables before loading,
  // or the load could do nothing and still compare equal.
  std::vector<uint8_t> builtTables() {
    buildAlphaTables();
    return std::vector<uint8_t>(alphaTables, alphaTables + alphaTablesSize);
  }
  std::vector<uint8_t> tablesNow() {
    return std::vector<uint8_t>(alphaTables, alphaTables + alphaTablesSize);
  }

  ScratchDirectory scratch;
};

TEST_F(AlphaCacheTest, AMissingOrWrongSizedCacheIsBuiltAndReplacedWhole) {
  const std::vector<uint8_t> built = builtTables();
  struct Case {
    const char* name;
    int64_t existingSize;  // -1: no file
  } cases[] = {{"missing", -1}, {"empty", 0}, {"short", 1000}, {"one byte long", 655361}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case leaves a complete cache behind, which would otherwise be present for this
    // one.
    std::remove("alpha.dat");
    if (c.existingSize >= 0) writeFile("alpha.dat", std::vector<uint8_t>(c.existingSize, 3));
    std::memset(alphaTables, 0, sizeof alphaTables);
    testing::internal::CaptureStderr();
    loadAlphaTables();
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(tablesNow() == built);
    EXPECT_TRUE(readFile("alpha.dat") == built);
    EXPECT_FALSE(std::filesystem::exists("alpha.dat.tmp"));
  }
}

TEST_F(AlphaCacheTest, APresentCacheIsUsedAsItStands) {
  std::vector<uint8_t> cached(alphaTablesSize);
  // This pattern does not come from the palette, so finding it in memory shows that the file was
  // read and not rebuilt.
  for (int32_t i = 0; i < alphaTablesSize; i++) cached[i] = uint8_t(i * 31 + i / 977);
  writeFile("alpha.dat", cached);
  loadAlphaTables();
  EXPECT_TRUE(tablesNow() == cached);
  EXPECT_TRUE(readFile("alpha.dat") == cached);
}

TEST_F(AlphaCacheTest, OnePaletteAlwaysWritesTheSameFile) {
  loadAlphaTables();
  const std::vector<uint8_t> first = readFile("alpha.dat");
  // Checked first so that the comparison at the end is between complete files.
  ASSERT_EQ(first.size(), size_t(alphaTablesSize));
  std::remove("alpha.dat");
  std::memset(alphaTables, 0, sizeof alphaTables);
  loadAlphaTables();
  EXPECT_TRUE(readFile("alpha.dat") == first);
}

TEST_F(AlphaCacheTest, AnUnwritableCacheLeavesTheTablesInMemoryWithOneWarning) {
  const std::vector<uint8_t> built = builtTables();
  std::memset(alphaTables, 0, sizeof alphaTables);
  // The rename that would land the file fails, whoever the user is.
  injectRenameFailures(1, 100, EIO);
  testing::internal::CaptureStderr();
  loadAlphaTables();
  const std::string warnings = testing::internal::GetCapturedStderr();
  injectRenameFailures(0, 0, 0);
  EXPECT_TRUE(tablesNow() == built);
  EXPECT_FALSE(std::filesystem::exists("alpha.dat"));
  EXPECT_NE(warnings.find("alpha.dat"), std::string::npos);
  // The first line break must also be the last character, which means exactly one line. Empty text
  // would satisfy this too, as both sides would be npos; the check above rules that out.
  EXPECT_EQ(warnings.find('\n'), warnings.size() - 1) << warnings;
}

class BlendBlitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    startHeadlessDevices();
    // The product alone repeats every 256 entries, so the added i / 65536 is what tells the levels
    // apart: source 3 gives 39 at level 0 and 41 at level 2.
    for (int32_t i = 0; i < alphaTablesSize; i++) alphaTables[i] = uint8_t(i * 13 + i / 65536);
    source = createSurface(directDraw, 8, 6, surfaceOffscreenPlain);
    for (int32_t y = 0; y < 6; y++)
      for (int32_t x = 0; x < 8; x++)
        source->pixels[y * source->pitch + x] = (x + y) % 3 ? uint8_t(x * 8 + y) : 254;
  }
  void TearDown() override {
    // Released while the devices it was created from are still running.
    releaseSurface(source);
    stopHeadlessDevices();
  }
  void fillBack() {
    for (int32_t y = 0; y < screenHeight; y++)
      for (int32_t x = 0; x < screenWidth; x++)
        backBuffer->pixels[y * backBuffer->pitch + x] = uint8_t(x + 3 * y);
  }
  Surface* source = nullptr;
};

struct BlendCase {
  int32_t x, y;
  Rect rect;
  int32_t level;
  // The part that is drawn: the source rectangle and where it lands; empty when nothing.
  int32_t atX, atY;
  // Right and bottom are exclusive, so an all-zero rectangle has no width and expects an untouched
  // screen.
  Rect drawn;
};

TEST_F(BlendBlitTest, LooksEveryPixelUpExceptTheKeyAndStaysInsideBothSurfaces) {
  std::vector<BlendCase> cases;
  for (int32_t level = 0; level < alphaLevels; level++)
    cases.push_back({100, 50, {0, 0, 8, 6}, level, 100, 50, {0, 0, 8, 6}});
  // Clipping on one surface shifts the other. At -3,-2 three columns and two rows are lost, so
  // drawing starts at source 3,2; a rectangle starting at -2,-1 moves the landing point from 10,10
  // to 12,11. The last five draw nothing: beyond the right edge, an inverted rectangle, an extreme
  // x, and levels just outside 0 to 9.
  const BlendCase clipped[] = {
      {10, 20, {2, 1, 6, 5}, 4, 10, 20, {2, 1, 6, 5}},
      {-3, -2, {0, 0, 8, 6}, 7, 0, 0, {3, 2, 8, 6}},
      {636, 477, {0, 0, 8, 6}, 2, 636, 477, {0, 0, 4, 3}},
      {10, 10, {-2, -1, 20, 20}, 5, 12, 11, {0, 0, 8, 6}},
      {700, 10, {0, 0, 8, 6}, 1, 0, 0, {0, 0, 0, 0}},
      {10, 10, {6, 0, 2, 6}, 1, 0, 0, {0, 0, 0, 0}},
      {INT32_MIN, 0, {0, 0, 8, 6}, 1, 0, 0, {0, 0, 0, 0}},
      {10, 10, {0, 0, 8, 6}, -1, 0, 0, {0, 0, 0, 0}},
      {10, 10, {0, 0, 8, 6}, 10, 0, 0, {0, 0, 0, 0}},
  };
  cases.insert(cases.end(), std::begin(clipped), std::end(clipped));
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y << " level " << c.level);
    fillBack();
    blendBlit(backBuffer, c.x, c.y, source, c.rect, c.level);
    // Holds for the cases that draw nothing as well: every lock taken must be given back.
    EXPECT_EQ(backBuffer->lockCount, 0);
    EXPECT_EQ(source->lockCount, 0);
    const int32_t width = c.drawn.right - c.drawn.left, height = c.drawn.bottom - c.drawn.top;
    // Scans the whole screen and not just the target, so a stray write outside the clipped area is
    // caught.
    for (int32_t y = 0; y < screenHeight; y++)
      for (int32_t x = 0; x < screenWidth; x++) {
        const uint8_t under = uint8_t(x + 3 * y);
        uint8_t want = under;
        if (x >= c.atX && x < c.atX + width && y >= c.atY && y < c.atY + height) {
          // Maps the screen pixel back to its source: in the case at -3,-2, screen 0,0 reads
          // source 3,2, which holds 26. The other source values stay at 61 or below, so 254 occurs
          // only where SetUp put the key.
          const uint8_t s =
              source
                  ->pixels[(y - c.atY + c.drawn.top) * source->pitch + (x - c.atX + c.drawn.left)];
          if (s != 254) want = tableEntry(c.level, under, s);
        }
        ASSERT_EQ(backBuffer->pixels[y * backBuffer->pitch + x], want) << x << "," << y;
      }
  }
}

TEST_F(BlendBlitTest, AnUnlockableSurfaceDrawsNothing) {
  fillBack();
  blendBlit(backBuffer, 0, 0, nullptr, Rect{0, 0, 8, 6}, 3);
  blendBlit(nullptr, 0, 0, source, Rect{0, 0, 8, 6}, 3);
  EXPECT_EQ(backBuffer->lockCount, 0);
  EXPECT_EQ(source->lockCount, 0);
  // Pixel 1 of the top row still has its fill value. Source pixel 1,0 is 8, not the key, so a
  // blend at level 3 would have left 107 here.
  EXPECT_EQ(backBuffer->pixels[1], 1);
}

}  // namespace
