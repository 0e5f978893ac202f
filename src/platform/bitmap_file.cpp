// Reads 8-bit Windows bitmap files: the headers, the colour table and plain or RLE8 pixel rows.
// Every read is checked against the bytes given; hostile input is refused with a reason.
#include "platform/bitmap_file.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/files.h"

namespace {

// Decoding runs one way: readBitmapFile gathers the file in memory, readBitmapBytes checks the
// headers and copies the colour table, and decodePlain or decodeRle8 fills the index array. The
// decoders depend on the caller having bounded the size and pixel offset and having filled the
// array with zeros beforehand. Both place their rows through pictureRow, which turns file order
// into top-first order. The result grows in a local bitmap that is moved to the caller last, so a
// failure midway leaves the caller's bitmap as it was.
constexpr size_t fileHeaderSize = 14;
constexpr uint32_t compressionNone = 0;
constexpr uint32_t compressionRle8 = 1;

// Joins the bytes low byte first, so neither the host's byte order nor the alignment of p matters;
// the caller has checked that the bytes exist.
uint16_t readU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Each byte is widened before its shift, because a high byte of 128 or more shifted by 24 as an
// int would run into the sign bit.
uint32_t readU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Returns false in every case, so a check can set the reason and leave in one statement; reason
// may be null.
bool fail(std::string* reason, const char* text) {
  if (reason) *reason = text;
  return false;
}

bool knownInfoHeaderSize(uint32_t size) {
  return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// Rows are stored bottom-up unless the height was negative; row is counted in file order.
uint8_t* pictureRow(DecodedBitmap& bitmap, int64_t row, bool topDown) {
  // With height 3 stored bottom-up, file row 0 lands on y = 2 and file row 2 on y = 0.
  int64_t y = topDown ? row : bitmap.height - 1 - row;
  return bitmap.indices.data() + y * bitmap.width;
}

bool decodePlain(const uint8_t* data, size_t size, size_t offset, bool topDown,
                 DecodedBitmap& bitmap, std::string* reason) {
  // File rows are padded to a multiple of four bytes: width 5 gives (5 + 3) & ~3 = 8.
  const int64_t stride = (static_cast<int64_t>(bitmap.width) + 3) & ~int64_t{3};
  // The padding of the last row may be missing; its pixels may not.
  const int64_t needed = stride * (bitmap.height - 1) + bitmap.width;
  // The caller has refused an offset at or past size, so the unsigned subtraction cannot wrap. A 5
  // x 2 picture needs 8 + 5 = 13 bytes.
  if (static_cast<int64_t>(size - offset) < needed) return fail(reason, "pixel data truncated");
  for (int64_t row = 0; row < bitmap.height; row++) {
    std::memcpy(pictureRow(bitmap, row, topDown), data + offset + row * stride,
                static_cast<size_t>(bitmap.width));
  }
  return true;
}

// x and row are the write position, moved by runs, literals, line ends and deltas. Pixels that a
// delta, an early line end or an early end code passes over keep the 0 the caller put there.
bool decodeRle8(const uint8_t* data, size_t end, size_t offset, bool topDown, DecodedBitmap& bitmap,
                std::string* reason) {
  const int64_t width = bitmap.width;
  const int64_t height = bitmap.height;
  int64_t x = 0;
  int64_t row = 0;
  size_t at = offset;
  // Every code consumes at least two bytes, so the loop ends with the data.
  while (end - at >= 2) {
    const uint8_t count = data[at];
    const uint8_t value = data[at + 1];
    at += 2;
    if (count > 0) {
      // A run may end exactly at the right edge but does not wrap: the next one fails unless a
      // line end or delta comes first.
      if (row >= height || x + count > width) return fail(reason, "run leaves the picture");
      std::memset(pictureRow(bitmap, row, topDown) + x, value, count);
      x += count;
    } else if (value == 0) {
      // After the last line row may equal height, so the runs and literals test row before they
      // write.
      x = 0;
      row++;
    } else if (value == 1) {
      return true;
    } else if (value == 2) {
      if (end - at < 2) return fail(reason, "compressed data truncated");
      const int64_t dx = data[at];
      const int64_t dy = data[at + 1];
      at += 2;
      // x may come to rest at width, since a later write there is refused; row has to stay inside
      // the picture.
      if (x + dx > width || row + dy >= height) return fail(reason, "delta leaves the picture");
      x += dx;
      row += dy;
    } else {
      const size_t literal = value;
      // Literals fill an even number of bytes: 3 pixels take 4 bytes, of which 3 are copied, and
      // the fourth must be present too.
      const size_t padded = literal + (literal & 1);
      if (end - at < padded) return fail(reason, "compressed data truncated");
      if (row >= height || x + static_cast<int64_t>(literal) > width)
        return fail(reason, "literal run leaves the picture");
      std::memcpy(pictureRow(bitmap, row, topDown) + x, data + at, literal);
      x += static_cast<int64_t>(literal);
      at += padded;
    }
  }
  // Reached also when one odd byte is left, and even if every row was already filled.
  return fail(reason, "compressed data ends before the end-of-picture code");
}

}  // namespace

bool readBitmapBytes(const uint8_t* data, size_t size, DecodedBitmap* out, std::string* reason) {
  if (!data || !out) return fail(reason, "no input");
  // The four extra bytes are the info header's own size, which has to be read before the full
  // header length can be checked.
  if (size < fileHeaderSize + 4) return fail(reason, "file too short for its headers");
  if (data[0] != 'B' || data[1] != 'M') return fail(reason, "not a bitmap file");
  const uint32_t pixelOffset = readU32(data + 10);
  const uint32_t infoSize = readU32(data + 14);
  if (!knownInfoHeaderSize(infoSize)) return fail(reason, "unsupported bitmap header");
  // infoSize is at most 124 here, so the sum cannot overflow; its minimum of 40 covers every field
  // read below.
  if (size < fileHeaderSize + infoSize) return fail(reason, "file too short for its headers");
  const uint8_t* info = data + fileHeaderSize;
  const int32_t width = static_cast<int32_t>(readU32(info + 4));
  const int32_t rawHeight = static_cast<int32_t>(readU32(info + 8));
  const uint16_t planes = readU16(info + 12);
  const uint16_t bitCount = readU16(info + 14);
  const uint32_t compression = readU32(info + 16);
  const uint32_t imageSize = readU32(info + 20);
  const uint32_t colorsUsed = readU32(info + 32);

  if (planes != 1) return fail(reason, "plane count is not 1");
  if (bitCount != 8) return fail(reason, "not 8 bits per pixel");
  if (compression != compressionNone && compression != compressionRle8)
    return fail(reason, "unsupported compression");
  const bool topDown = rawHeight < 0;
  // Negated in 64 bits, because the lowest 32-bit value has no positive counterpart.
  const int64_t height = topDown ? -static_cast<int64_t>(rawHeight) : rawHeight;
  if (width <= 0 || height <= 0) return fail(reason, "width or height is 0 or negative");
  // The product is taken in 64 bits; 16384 x 1024 is exactly 2^24 pixels and still passes.
  if (width > maxBitmapSide || height > maxBitmapSide ||
      static_cast<int64_t>(width) * height > maxBitmapPixels)
    return fail(reason, "picture too large");
  if (colorsUsed > 256) return fail(reason, "colour table larger than 256 entries");

  const size_t tableStart = fileHeaderSize + infoSize;
  if (pixelOffset < tableStart) return fail(reason, "pixel data offset inside the headers");
  if (pixelOffset >= size) return fail(reason, "pixel data offset past the end of the file");
  // A table shorter than declared ends where the pixels begin; missing entries stay black.
  size_t colors = colorsUsed ? colorsUsed : 256;
  // Counts whole entries only. With a 40-byte info header the table starts at 54, so a pixel
  // offset of 118 leaves room for 16.
  const size_t tableRoom = (pixelOffset - tableStart) / 4;
  if (colors > tableRoom) colors = tableRoom;

  size_t end = size;
  if (compression == compressionRle8 && imageSize != 0) {
    // Subtracting instead of adding keeps a huge imageSize from overflowing the test. A size of 0
    // lets the compressed data run to the end of the file.
    if (imageSize > size - pixelOffset)
      return fail(reason, "compressed size past the end of the file");
    end = pixelOffset + imageSize;
  }

  DecodedBitmap bitmap;
  bitmap.width = width;
  bitmap.height = static_cast<int32_t>(height);
  bitmap.colorsGiven = static_cast<int32_t>(colors);
  for (size_t i = 0; i < colors; i++) {
    const uint8_t* entry = data + tableStart + i * 4;
    // The file stores blue, green, red; the palette wants red first.
    bitmap.palette[i] = PaletteEntry{entry[2], entry[1], entry[0], 0};
  }
  bitmap.indices.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  const bool decoded = compression == compressionNone
                           ? decodePlain(data, size, pixelOffset, topDown, bitmap, reason)
                           : decodeRle8(data, end, pixelOffset, topDown, bitmap, reason);
  if (!decoded) return false;
  *out = std::move(bitmap);
  return true;
}

bool readBitmapFile(const char* path, DecodedBitmap* out, std::string* reason) {
  if (!path) return fail(reason, "no file name");
  std::FILE* file = openFile(path, "rb");
  if (!file) return fail(reason, "cannot open the file");
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  bool tooLarge = false;
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    // Tested before the insert, so the buffer never grows past the limit.
    if (static_cast<int64_t>(bytes.size() + got) > maxBitmapFileBytes) {
      tooLarge = true;
      break;
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  // fread returns 0 both at the end and on an error; ferror tells them apart and must be asked
  // before fclose.
  const bool readError = std::ferror(file) != 0;
  std::fclose(file);
  if (tooLarge) return fail(reason, "file too large");
  if (readError) return fail(reason, "read error");
  return readBitmapBytes(bytes.data(), bytes.size(), out, reason);
}
