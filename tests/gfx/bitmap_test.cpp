// Loading pictures into surfaces with their palettes, and the blit clipped to the screen.
#include "gfx/bitmap.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/devices.h"
#include "platform/headless/headless.h"
#include "tests/gfx/gfx_fixtures.h"

namespace {

// The test framework builds the fixture, and with it the scratch directory, before SetUp and
// destroys it after TearDown, so relative file names work throughout a test. Surfaces are released
// in the test bodies, while the devices still run.
class BitmapTest : public ::testing::Test {
 protected:
  void SetUp() override { startHeadlessDevices(); }
  void TearDown() override { stopHeadlessDevices(); }

  // The known fill value marks the pixels that a load leaves alone. The caller has to release the
  // surface.
  Surface* filledSurface(int32_t width, int32_t height, uint8_t value) {
    Surface* surface = createSurface(directDraw, width, height, surfaceOffscreenPlain);
    colorFill(surface, nullptr, value);
    return surface;
  }

  ScratchDirectory scratch;
};

// A picture whose index at (x, y) is x + 10 y + 1, with the first `colors` table entries.
void writePicture(const char* name, int32_t width, int32_t height, int32_t colors) {
  // Indices stay distinct within a picture up to a width of 10; at 4 by 3 they run from 1 to 3 +
  // 20 + 1 = 24.
  std::vector<std::vector<uint8_t>> picture(height, std::vector<uint8_t>(width));
  for (int32_t y = 0; y < height; y++)
    for (int32_t x = 0; x < width; x++) picture[y][x] = uint8_t(x + 10 * y + 1);
  BmpLayout layout;
  layout.width = width;
  layout.height = height;
  layout.colorsUsed = uint32_t(colors);
  layout.colorsWritten = colors;
  layout.pixelData = plainRows(picture, false);
  writeFile(name, makeBmp(layout));
}

// Entries past the picture's own table must be black, and they carry paletteEntryFlags like the
// rest, although the table in the file has no such flags.
void expectPaletteOfPicture(const PaletteEntry* palette, int32_t colors) {
  for (int32_t i = 0; i < 256; i++) {
    PaletteEntry want = i < colors ? craftedColor(i) : PaletteEntry{0, 0, 0, 0};
    want.flags = paletteEntryFlags;
    ASSERT_EQ(std::memcmp(&palette[i], &want, 4), 0) << "entry " << i;
  }
}

TEST_F(BitmapTest, CopiesIndicesClippedToTheSurfaceAndInstallsTheColourTable) {
  writePicture("pic.bmp", 4, 3, 6);
  // One surface larger than the 4 by 3 picture, one equal and one smaller. Indices run up to 24
  // while the table has 6 entries, so they must be copied without regard to the table's length.
  struct Case {
    int32_t width, height;
  } cases[] = {{6, 5}, {4, 3}, {2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    Surface* surface = filledSurface(c.width, c.height, 200);
    loadBitmap(surface, "pic.bmp");
    for (int32_t y = 0; y < c.height; y++)
      for (int32_t x = 0; x < c.width; x++) {
        const uint8_t want = x < 4 && y < 3 ? uint8_t(x + 10 * y + 1) : 200;
        ASSERT_EQ(surface->pixels[y * surface->pitch + x], want) << x << "," << y;
      }
    expectPaletteOfPicture(installedPaletteEntries(primarySurface), 6);
    releaseSurface(surface);
  }
}

TEST_F(BitmapTest, TheLastPictureLoadedDecidesTheScreenPalette) {
  writePicture("char.bmp", 2, 2, 256);
  writePicture("back.bmp", 2, 2, 40);
  // The picture loaded last has the shortest table, so entries 3 to 255 must turn black instead of
  // keeping colours of the two before it.
  writePicture("area.bmp", 2, 2, 3);
  Surface* surface = filledSurface(2, 2, 0);
  // More loads than there are palette objects: each load gives its palette back.
  for (int32_t round = 0; round < 30; round++) {
    loadBitmap(surface, "char.bmp");
    loadBitmap(surface, "back.bmp");
    loadBitmap(surface, "area.bmp");
  }
  expectPaletteOfPicture(installedPaletteEntries(primarySurface), 3);
  releaseSurface(surface);
}

TEST_F(BitmapTest, KeepingThePaletteFillsBaseAndFadePaletteAlike) {
  // Crafted entry 3 has red 3, so finding 0x55 there after the plain load shows that basePalette
  // was not written.
  std::memset(basePalette, 0x55, sizeof basePalette);
  writePicture("team.bmp", 2, 2, 256);
  Surface* surface = filledSurface(2, 2, 0);
  loadBitmap(surface, "team.bmp");
  EXPECT_EQ(basePalette[3].red, 0x55) << "the plain loader keeps nothing";

  loadBitmapKeepPalette(surface, "team.bmp");
  expectPaletteOfPicture(basePalette, 256);
  EXPECT_EQ(std::memcmp(basePalette, fadePalette, sizeof basePalette), 0);
  EXPECT_EQ(std::memcmp(basePalette, installedPaletteEntries(primarySurface), sizeof basePalette),
            0);
  // The pixel at (1, 1) is 1 + 10 + 1 = 12, so the picture itself arrives along with the palettes.
  EXPECT_EQ(surface->pixels[surface->pitch + 1], 12);

  blackenFadePalette();
  for (const PaletteEntry& entry : fadePalette) {
    ASSERT_EQ(entry.red | entry.green | entry.blue, 0);
    ASSERT_EQ(entry.flags, paletteEntryFlags);
  }
  releaseSurface(surface);
}

TEST_F(BitmapTest, AFileThatCannotBeLoadedChangesNothingAndWarnsOnce) {
  writePicture("good.bmp", 2, 2, 256);
  // This file opens and starts like a bitmap but has 24 bits per pixel, so it fails in the reader,
  // while the missing one fails at opening.
  std::vector<uint8_t> deep =
      makeBmp(BmpLayout{.bitCount = 24, .pixelData = {0, 0, 0, 0, 0, 0, 0, 0}});
  writeFile("deep.bmp", deep);
  Surface* surface = filledSurface(3, 3, 9);
  loadBitmapKeepPalette(surface, "good.bmp");
  // The good load wrote its 2 by 2 pixels over the fill, so the surface is filled again. The
  // palettes it installed stay as the state to compare with.
  colorFill(surface, nullptr, 9);
  PaletteEntry screenBefore[256], baseBefore[256];
  std::memcpy(screenBefore, installedPaletteEntries(primarySurface), sizeof screenBefore);
  std::memcpy(baseBefore, basePalette, sizeof baseBefore);

  for (const char* name : {"missing.bmp", "deep.bmp"}) {
    SCOPED_TRACE(name);
    testing::internal::CaptureStderr();
    loadBitmapKeepPalette(surface, name);
    loadBitmap(surface, name);
    const std::string warnings = testing::internal::GetCapturedStderr();
    // One line per failed load, each naming the file.
    const std::string line = warnings.substr(0, warnings.find('\n') + 1);
    // If no line was printed, npos + 1 wraps to 0 and line is empty. This check then fails,
    // whereas the equality below would hold for silence.
    EXPECT_NE(line.find(name), std::string::npos) << warnings;
    EXPECT_EQ(warnings, line + line);
    for (int32_t i = 0; i < 9; i++) ASSERT_EQ(surface->pixels[i / 3 * surface->pitch + i % 3], 9);
    EXPECT_EQ(std::memcmp(screenBefore, installedPaletteEntries(primarySurface), 1024), 0);
    EXPECT_EQ(std::memcmp(baseBefore, basePalette, 1024), 0);
  }
  releaseSurface(surface);
}

// The position is the one asked for and may lie off the screen; both rectangles are in source
// coordinates.
struct ClipCase {
  int32_t x, y;
  Rect rect;
  int32_t drawnAtX, drawnAtY;
  Rect drawn;  // what reaches the screen; empty when nothing does
};

TEST_F(BitmapTest, BltClippedCutsTheRectangleAtTheScreenEdges) {
  // A cut at the left or top moves the source edge by the same amount: at y -7 the source top goes
  // from 3 to 10 and drawing starts at row 0. A cut at the right or bottom keeps what fits: at x
  // 620, 20 columns remain, so the right edge is 10 + 20 = 30. Rectangles that just touch an edge
  // from outside, at x -30 or y 480, draw nothing.
  const ClipCase cases[] = {
      {100, 100, {0, 0, 30, 30}, 100, 100, {0, 0, 30, 30}},
      {-10, 0, {0, 0, 30, 30}, 0, 0, {10, 0, 30, 30}},
      {630, 0, {0, 0, 30, 30}, 630, 0, {0, 0, 10, 30}},
      {0, 470, {0, 0, 30, 40}, 0, 470, {0, 0, 30, 10}},
      {5, -7, {2, 3, 30, 40}, 5, 0, {2, 10, 30, 40}},
      {-5, -5, {0, 0, 700, 500}, 0, 0, {5, 5, 645, 485}},
      {620, 470, {10, 10, 40, 40}, 620, 470, {10, 10, 30, 20}},
      {700, 0, {0, 0, 30, 30}, 0, 0, {0, 0, 0, 0}},
      {-30, 0, {0, 0, 30, 30}, 0, 0, {0, 0, 0, 0}},
      {0, 480, {0, 0, 30, 30}, 0, 0, {0, 0, 0, 0}},
      {INT32_MIN, INT32_MAX, {0, 0, 30, 30}, 0, 0, {0, 0, 0, 0}},
  };
  Surface* source = createSurface(directDraw, 700, 500, surfaceOffscreenPlain);
  // Setting the lowest bit keeps source pixels from being 0, the value of the cleared back buffer.
  // Neighbouring columns and rows differ, so a cut that is off by one shows.
  for (int32_t y = 0; y < 500; y++)
    for (int32_t x = 0; x < 700; x++)
      source->pixels[y * source->pitch + x] = uint8_t((x * 7 + y * 3) | 1);
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
    colorFill(backBuffer, nullptr, 0);
    bltClipped(backBuffer, c.x, c.y, source, c.rect, blitNoColorKey | blitWait);
    const int32_t width = c.drawn.right - c.drawn.left, height = c.drawn.bottom - c.drawn.top;
    for (int32_t y = 0; y < screenHeight; y++)
      for (int32_t x = 0; x < screenWidth; x++) {
        // The whole screen is scanned to catch pixels drawn outside the expected area. An empty
        // drawn rectangle has width and height 0, so inside is false everywhere.
        const bool inside =
            x >= c.drawnAtX && x < c.drawnAtX + width && y >= c.drawnAtY && y < c.drawnAtY + height;
        const uint8_t want = inside
                                 ? source->pixels[(y - c.drawnAtY + c.drawn.top) * source->pitch +
                                                  (x - c.drawnAtX + c.drawn.left)]
                                 : 0;
        ASSERT_EQ(backBuffer->pixels[y * backBuffer->pitch + x], want) << x << "," << y;
      }
  }
  releaseSurface(source);
}

TEST_F(BitmapTest, BltClippedHonoursTheSourceKey) {
  Surface* sprite = createSurface(directDraw, 20, 20, surfaceOffscreenPlain);
  setColorKey(sprite, 254, 254);
  // The width is even, so i % 2 follows the column: odd columns hold the key colour 254 and even
  // ones 5.
  for (int32_t i = 0; i < 400; i++)
    sprite->pixels[i / 20 * sprite->pitch + i % 20] = i % 2 ? 254 : 5;
  colorFill(backBuffer, nullptr, 3);
  bltClipped(backBuffer, -10, 0, sprite, Rect{0, 0, 20, 20}, blitSourceColorKey | blitWait);
  // Screen column 0 shows sprite column 10 (index 5), column 1 sprite column 11 (keyed).
  EXPECT_EQ(backBuffer->pixels[0], 5);
  EXPECT_EQ(backBuffer->pixels[1], 3);
  EXPECT_EQ(backBuffer->pixels[10], 3);
  // The same blit without the key now copies the 254, so the flag of the call decides, even though
  // the sprite still has its key set.
  bltClipped(backBuffer, -10, 0, sprite, Rect{0, 0, 20, 20}, blitNoColorKey | blitWait);
  EXPECT_EQ(backBuffer->pixels[1], 254);
  releaseSurface(sprite);
}

}  // namespace
