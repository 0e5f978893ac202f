// The bitmap file reader on crafted files: the layouts it takes and the hostile input it refuses.
#include "platform/bitmap_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "tests/gfx/gfx_fixtures.h"

namespace {

using Picture = std::vector<std::vector<uint8_t>>;

// Decodes from an allocation of exactly the file's size, so any read past it is caught by the
// address sanitizer.
bool decode(const std::vector<uint8_t>& bytes, DecodedBitmap* out, std::string* reason) {
  // An empty file still gets one byte of storage, so the reader receives a real pointer with a
  // size of 0. The copy is skipped then, because data() of an empty vector may be null.
  std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() ? bytes.size() : 1]);
  if (!bytes.empty()) std::memcpy(exact.get(), bytes.data(), bytes.size());
  return readBitmapBytes(exact.get(), bytes.size(), out, reason);
}

// Relies on a positive height, for top-down files too, and on rows packed at exactly width bytes
// without padding.
Picture pictureOf(const DecodedBitmap& bitmap) {
  Picture rows(bitmap.height);
  for (int32_t y = 0; y < bitmap.height; y++)
    rows[y].assign(bitmap.indices.begin() + y * bitmap.width,
                   bitmap.indices.begin() + (y + 1) * bitmap.width);
  return rows;
}

// A width of 3 gives each stored row one padding byte, and the two rows differ, so a wrong stride
// or a flipped picture fails the comparison.
const Picture threeByTwo = {{1, 2, 3}, {4, 5, 254}};

// The sign of the height and the order of the stored rows have to change together, since the sign
// tells the reader which row comes first. The picture needs at least one row, as the width is
// taken from row 0.
BmpLayout plain(const Picture& picture, bool topDown) {
  BmpLayout layout;
  layout.width = int32_t(picture[0].size());
  layout.height = topDown ? -int32_t(picture.size()) : int32_t(picture.size());
  layout.pixelData = plainRows(picture, topDown);
  return layout;
}

// The codes go into the file unchecked, so the same helper serves good and malformed streams. The
// image size stays at -1, which makes makeBmp declare their true length.
BmpLayout rle(int32_t width, int32_t height, std::vector<uint8_t> codes) {
  BmpLayout layout;
  layout.width = width;
  layout.height = height;
  layout.compression = 1;
  layout.pixelData = std::move(codes);
  return layout;
}

struct GoodCase {
  const char* name;
  BmpLayout layout;
  Picture expected;  // top row first
  int32_t colorsGiven;
};

TEST(BitmapFileTest, DecodesEveryLayoutItTakesTopRowFirst) {
  // The longer headers move the colour table: with 124 bytes it starts at 14 + 124 = 138 instead
  // of 54.
  BmpLayout v5 = plain(threeByTwo, false);
  v5.infoSize = 124;
  BmpLayout v4 = plain(threeByTwo, true);
  v4.infoSize = 108;
  BmpLayout shortTable = plain(threeByTwo, false);
  shortTable.colorsUsed = 6;
  shortTable.colorsWritten = 6;
  // A writer that declares 256 colours but leaves room for only 4 before the pixels.
  BmpLayout cramped = plain(threeByTwo, false);
  // colorsUsed stays 0, which stands for 256 entries at 8 bits. The pixels start at 54 + 4 * 4 =
  // 70, so the reader has to end the table there or it would take pixels for colours.
  cramped.colorsWritten = 4;
  BmpLayout unpaddedLastRow = plain(threeByTwo, false);
  // Two padded rows take 8 bytes; the 7 left still hold all 3 pixels of the row stored last.
  unpaddedLastRow.pixelData.resize(unpaddedLastRow.pixelData.size() - 1);

  // Bottom-up RLE: row 2 (bottom) is a run of 3 and a literal of 3 (odd, padded); then a delta of
  // (1, 1) skips into row 0, a run of 2 there, and the end of the picture. Skipped pixels are 0.
  BmpLayout rleBottomUp = rle(6, 3, {3, 7, 0, 3, 9, 8, 6, 0, 0, 0, 0, 2, 1, 1, 2, 5, 0, 1});
  BmpLayout rleTopDown = rle(4, -2, {4, 1, 0, 0, 0, 4, 2, 3, 4, 5, 0, 0, 0, 1});
  // The end of line after the second run moves past the last row. That is accepted as long as no
  // pixel is written there; a bad case below has a run that does.
  BmpLayout rleFullRowsThenEnd = rle(2, 2, {2, 6, 0, 0, 2, 8, 0, 0, 0, 1});

  const GoodCase cases[] = {
      {"bottom-up", plain(threeByTwo, false), threeByTwo, 256},
      {"top-down", plain(threeByTwo, true), threeByTwo, 256},
      {"124-byte header", v5, threeByTwo, 256},
      {"108-byte header, top-down", v4, threeByTwo, 256},
      {"short colour table", shortTable, threeByTwo, 6},
      {"table cut by the pixel offset", cramped, threeByTwo, 4},
      {"last row without padding", unpaddedLastRow, threeByTwo, 256},
      {"RLE8 bottom-up", rleBottomUp,
       Picture{{0, 5, 5, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {7, 7, 7, 9, 8, 6}}, 256},
      {"RLE8 top-down", rleTopDown, Picture{{1, 1, 1, 1}, {2, 3, 4, 5}}, 256},
      {"RLE8 end of line on the last row", rleFullRowsThenEnd, Picture{{8, 8}, {6, 6}}, 256},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedBitmap bitmap;
    std::string reason;
    ASSERT_TRUE(decode(makeBmp(c.layout), &bitmap, &reason)) << reason;
    EXPECT_EQ(pictureOf(bitmap), c.expected);
    EXPECT_EQ(bitmap.colorsGiven, c.colorsGiven);
    // Entries the file did not give must be zero, flags included, so the loop covers the full
    // table.
    for (int32_t i = 0; i < 256; i++) {
      const PaletteEntry want = i < c.colorsGiven ? craftedColor(i) : PaletteEntry{0, 0, 0, 0};
      ASSERT_EQ(std::memcmp(&bitmap.palette[i], &want, 4), 0) << "entry " << i;
    }
  }
}

// Holds finished file bytes instead of a layout, because damage such as a cut can only be done
// once the file is built.
struct BadCase {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* reason;  // a word of the reason given
};

// The change comes after the pixel data is made and before the headers are written, so the two can
// contradict each other. With height 3, the header asks for a third row while the data has 8 bytes
// for two.
std::vector<uint8_t> plainWith(void (*change)(BmpLayout&)) {
  BmpLayout layout = plain(threeByTwo, false);
  change(layout);
  return makeBmp(layout);
}

TEST(BitmapFileTest, RefusesHostileFilesWithAReasonAndLeavesTheOutputAlone) {
  std::vector<uint8_t> notBm = makeBmp(plain(threeByTwo, false));
  notBm[0] = 'X';
  std::vector<uint8_t> headerCut = makeBmp(plain(threeByTwo, false));
  headerCut.resize(30);
  std::vector<uint8_t> pixelsCut = makeBmp(plain(threeByTwo, false));
  // Of the 8 pixel bytes 3 remain. Cutting a single byte would remove just padding, which the
  // reader accepts.
  pixelsCut.resize(pixelsCut.size() - 5);

  // Some values aim at the arithmetic: INT32_MIN has no positive counterpart in 32 bits, and
  // 0xffffffff wraps as soon as anything is added to it. In the RLE cases the row limit applies to
  // the running position: at width 4, a run of 3 and then one of 2 reach 5, as do a run of 2 and a
  // literal of 3.
  const BadCase cases[] = {
      {"empty", {}, "short"},
      {"not a bitmap", notBm, "not a bitmap"},
      {"header cut short", headerCut, "short"},
      {"core header", plainWith([](BmpLayout& s) { s.infoSize = 12; }), "header"},
      {"24 bits", plainWith([](BmpLayout& s) { s.bitCount = 24; }), "8 bits"},
      {"4 bits", plainWith([](BmpLayout& s) { s.bitCount = 4; }), "8 bits"},
      {"RLE4", plainWith([](BmpLayout& s) { s.compression = 2; }), "compression"},
      {"bit fields", plainWith([](BmpLayout& s) { s.compression = 3; }), "compression"},
      {"width 0", plainWith([](BmpLayout& s) { s.width = 0; }), "width"},
      {"height 0", plainWith([](BmpLayout& s) { s.height = 0; }), "width"},
      {"negative width", plainWith([](BmpLayout& s) { s.width = -3; }), "width"},
      {"huge width", plainWith([](BmpLayout& s) { s.width = 1 << 30; }), "large"},
      {"most negative height", plainWith([](BmpLayout& s) { s.height = INT32_MIN; }), "large"},
      {"too many pixels", plainWith([](BmpLayout& s) { s.width = s.height = 16000; }), "large"},
      {"300 colours", plainWith([](BmpLayout& s) { s.colorsUsed = 300; }), "colour table"},
      {"offset past the end", plainWith([](BmpLayout& s) { s.pixelOffset = 1 << 20; }), "offset"},
      {"offset inside the headers", plainWith([](BmpLayout& s) { s.pixelOffset = 20; }), "offset"},
      {"offset wraps", plainWith([](BmpLayout& s) { s.pixelOffset = 0xffffffff; }), "offset"},
      {"pixel data cut", pixelsCut, "truncated"},
      {"taller than its data", plainWith([](BmpLayout& s) { s.height = 3; }), "truncated"},
      {"RLE run past the row", makeBmp(rle(4, 2, {5, 1, 0, 1})), "run"},
      {"RLE runs past the row", makeBmp(rle(4, 2, {3, 1, 2, 1, 0, 1})), "run"},
      {"RLE literal past the row", makeBmp(rle(4, 2, {2, 1, 0, 3, 1, 2, 3, 0, 0, 1})), "literal"},
      {"RLE run below the last row", makeBmp(rle(2, 1, {0, 0, 2, 1, 0, 1})), "run"},
      {"RLE delta past the row", makeBmp(rle(4, 2, {0, 2, 5, 0, 0, 1})), "delta"},
      {"RLE delta below the picture", makeBmp(rle(4, 2, {0, 2, 0, 2, 0, 1})), "delta"},
      {"RLE literal cut", makeBmp(rle(8, 1, {0, 6, 1, 2, 3})), "truncated"},
      {"RLE delta cut", makeBmp(rle(8, 1, {0, 2, 1})), "truncated"},
      {"RLE without an end", makeBmp(rle(2, 2, {2, 1, 0, 0, 2, 1})), "end-of-picture"},
      {"RLE size past the end", makeBmp([] {
         // The four code bytes are a complete picture on their own, so the declared 100 is the
         // sole reason to refuse the file.
         BmpLayout s = rle(2, 1, {2, 1, 0, 1});
         s.imageSize = 100;
         return s;
       }()),
       "past the end"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedBitmap bitmap;
    // Marker values unlike any case's picture, so a reader that stores part of its result before
    // failing is noticed.
    bitmap.width = 77;
    bitmap.indices.assign(3, 9);
    std::string reason;
    EXPECT_FALSE(decode(c.bytes, &bitmap, &reason));
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    EXPECT_EQ(bitmap.width, 77);
    EXPECT_EQ(bitmap.indices, std::vector<uint8_t>(3, 9));
  }
}

// Every prefix of a good file is either refused or decoded, never read past.
TEST(BitmapFileTest, EveryPrefixOfAGoodFileStaysInsideItsBytes) {
  // Without a compressed size the decoder itself must stop at the end of the bytes.
  BmpLayout unsized = rle(6, 3, {3, 7, 0, 3, 9, 8, 6, 0, 0, 0, 0, 2, 1, 1, 2, 5, 0, 1});
  // With the true size in the header, a cut stream could be refused on that size alone, before its
  // codes were decoded.
  unsized.imageSize = 0;
  const std::vector<uint8_t> files[] = {makeBmp(plain(threeByTwo, false)), makeBmp(unsized)};
  for (const auto& file : files) {
    for (size_t length = 0; length < file.size(); length++) {
      std::vector<uint8_t> prefix(file.begin(), file.begin() + length);
      DecodedBitmap bitmap;
      std::string reason;
      // Only the plain file's missing last-row padding may be cut and still decode.
      if (decode(prefix, &bitmap, &reason)) {
        // Padding to a multiple of 4 adds at most 3 bytes to a row; this picture has 1. The RLE
        // file needs its last two bytes, the end-of-picture code.
        EXPECT_GE(length, file.size() - 3);
      }
    }
  }
}

TEST(BitmapFileTest, ReadsAFileAndNamesAMissingOne) {
  // Must come before the first file access, since its constructor changes the working directory
  // that the relative names below depend on.
  ScratchDirectory scratch;
  writeFile("picture.bmp", makeBmp(plain(threeByTwo, true)));
  DecodedBitmap bitmap;
  std::string reason;
  ASSERT_TRUE(readBitmapFile("picture.bmp", &bitmap, &reason)) << reason;
  EXPECT_EQ(pictureOf(bitmap), threeByTwo);
  EXPECT_FALSE(readBitmapFile("missing.bmp", &bitmap, &reason));
  EXPECT_NE(reason.find("cannot open"), std::string::npos);
}

}  // namespace
