// Writing pictures as RGB PNG files: screenshots of the presented frame and larger pictures.
#include "platform/screenshot.h"

#ifdef AURA_HAVE_LIBPNG
#include <png.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/files.h"

#ifdef AURA_HAVE_LIBPNG

namespace {

// libpng hands over each finished piece of the file here. The io pointer is the vector that
// writePng gave to png_set_write_fn, so the pieces pile up in memory in the order they are
// written.
void appendBytes(png_structp png, png_bytep data, size_t size) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + size);
}

// A vector has nothing to flush, but the function has to exist: given a null flush function,
// libpng falls back to its own, which treats the io pointer as a FILE.
void flushNothing(png_structp) {}

}  // namespace

bool writePng(const std::string& path, int32_t width, int32_t height, PngRowSource rows,
              void* context, int* error) {
  if (width <= 0 || height <= 0) return false;
  // The picture is made in memory, then lands by a temporary file and a rename.
  std::vector<uint8_t> bytes;
  // Both vectors are made before setjmp, so an error jump skips no destructor and the return below
  // it frees them.
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // An error inside any later libpng call jumps back into this condition with a nonzero value and
  // takes the same way out as a failed allocation. The order of the tests matters: png_jmpbuf
  // needs an existing png.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &bytes, appendBytes, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int32_t y = 0; y < height; y++) {
    rows(y, row.data(), context);
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // The file system is touched only here, after the whole picture has been encoded, so an encoding
  // error leaves the old file as it was.
  return writeFileReplacing(path.c_str(), bytes.data(), bytes.size(), error);
}

#else

// Without libpng (the Windows build): the rows go into stored deflate blocks, which every PNG
// reader takes; the file is larger but exact.
namespace {

uint32_t crcTable[256];

// Carries a running CRC over count more bytes. The caller passes the starting value and inverts
// the result, as putChunk does with 0xffffffff on both sides.
uint32_t crcUpdate(uint32_t crc, const uint8_t* bytes, size_t count) {
  // The table is built on first use. Entry 1 serves as the mark because it is nonzero once
  // computed, while entry 0 stays 0 even in a finished table.
  if (crcTable[1] == 0) {
    for (uint32_t n = 0; n < 256; n++) {
      uint32_t c = n;
      for (int k = 0; k < 8; k++) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      crcTable[n] = c;
    }
  }
  for (size_t i = 0; i < count; i++) crc = crcTable[(crc ^ bytes[i]) & 0xff] ^ (crc >> 8);
  return crc;
}

void putBigEndian(std::vector<uint8_t>* out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(value >> shift));
}

// Appends one PNG chunk: length, four type characters, data, CRC. The length counts the data
// alone, so the 13 bytes of IHDR make a chunk of 25 bytes and the empty IEND one of 12.
void putChunk(std::vector<uint8_t>* file, const char* type, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> chunk;
  putBigEndian(&chunk, static_cast<uint32_t>(data.size()));
  chunk.insert(chunk.end(), type, type + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  // The CRC covers type and data but not the length, hence the start 4 bytes in.
  uint32_t crc = crcUpdate(0xffffffffu, chunk.data() + 4, chunk.size() - 4) ^ 0xffffffffu;
  putBigEndian(&chunk, crc);
  file->insert(file->end(), chunk.begin(), chunk.end());
}

}  // namespace

bool writePng(const std::string& path, int32_t width, int32_t height, PngRowSource rows,
              void* context, int* error) {
  if (width <= 0 || height <= 0 || width > (1 << 20) || height > (1 << 20)) return false;
  // The picture is made in memory, then lands by a temporary file and a rename.
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> bytes(signature, signature + sizeof signature);
  std::vector<uint8_t>* file = &bytes;
  std::vector<uint8_t> header;
  putBigEndian(&header, static_cast<uint32_t>(width));
  putBigEndian(&header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
  putChunk(file, "IHDR", header);
  // The image data: each row is filter byte 0 then RGB; a zlib stream of stored blocks.
  const size_t rowBytes = static_cast<size_t>(width) * 3 + 1;
  std::vector<uint8_t> raw(rowBytes * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; y++) {
    raw[y * rowBytes] = 0;
    rows(y, raw.data() + y * rowBytes + 1, context);
  }
  // The two bytes of the zlib header have to form a multiple of 31 when read as one big-endian
  // number: 0x7801 is 30721, or 31 * 991.
  std::vector<uint8_t> data = {0x78, 0x01};
  // The Adler-32 checksum of the uncompressed bytes, filter bytes included. Reducing at every step
  // keeps both sums within 16 bits, so they can be packed into one word below.
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  // A stored block holds at most 65535 bytes, as its length field has 16 bits. A 640 x 480 picture
  // has 1921 * 480 = 922080 raw bytes and takes 15 blocks, the last of 4590 bytes.
  for (size_t at = 0; at < raw.size();) {
    size_t count = std::min<size_t>(raw.size() - at, 65535);
    bool last = at + count == raw.size();
    data.push_back(last ? 1 : 0);
    // The length goes low byte first, then its complement in the same order: 4590 is 0x11ee,
    // written as ee 11 11 ee.
    data.push_back(static_cast<uint8_t>(count));
    data.push_back(static_cast<uint8_t>(count >> 8));
    data.push_back(static_cast<uint8_t>(~count));
    data.push_back(static_cast<uint8_t>(~count >> 8));
    data.insert(data.end(), raw.begin() + at, raw.begin() + at + count);
    at += count;
  }
  // Unlike the block lengths, the checksum that closes the zlib stream is stored high byte first.
  putBigEndian(&data, (b << 16) | a);
  putChunk(file, "IDAT", data);
  putChunk(file, "IEND", {});
  return writeFileReplacing(path.c_str(), bytes.data(), bytes.size(), error);
}

#endif

namespace {

struct Frame {
  const uint8_t* pixels;
  const PaletteEntry* palette;
};

// A PngRowSource that turns a row of palette indexes into RGB. The palette needs an entry for
// every index that occurs in the pixels.
void frameRow(int32_t y, uint8_t* rgb, void* context) {
  const Frame* frame = static_cast<const Frame*>(context);
  for (int32_t x = 0; x < screenWidth; x++) {
    const PaletteEntry& e = frame->palette[frame->pixels[y * screenWidth + x]];
    rgb[x * 3] = e.red;
    rgb[x * 3 + 1] = e.green;
    rgb[x * 3 + 2] = e.blue;
  }
}

}  // namespace

bool writeFramePng(const std::string& path, const uint8_t* pixels, const PaletteEntry* palette,
                   int* error) {
  // The frame can live on the stack because writePng asks for all rows before it returns.
  Frame frame{pixels, palette};
  return writePng(path, screenWidth, screenHeight, frameRow, &frame, error);
}

namespace {

char screenshotReport[screenshotReportSize] = {};
bool screenshotReported = false;

}  // namespace

void reportScreenshot(const std::string& path) {
  // Keeps the end of a long path, where the file name is: of 300 characters the first 45 are
  // dropped and 255 stay, leaving room for the terminator. A report that nobody has taken yet is
  // overwritten.
  const size_t keep = std::min(path.size(), screenshotReportSize - 1);
  std::memcpy(screenshotReport, path.data() + path.size() - keep, keep);
  screenshotReport[keep] = '\0';
  screenshotReported = true;
}

bool takeScreenshotReport(char* out) {
  if (!screenshotReported) return false;
  // Copies the full array whatever the length of the text, so out must have room for
  // screenshotReportSize bytes.
  std::memcpy(out, screenshotReport, screenshotReportSize);
  screenshotReported = false;
  return true;
}

void writeNumberedScreenshot(const std::string& folder, const uint8_t* pixels,
                             const PaletteEntry* palette) {
  makeDirectory(folder.c_str());
  for (int number = 1; number < 100000; number++) {
    char name[32];
    std::snprintf(name, sizeof name, "shot-%05d.png", number);
    const std::string path = joinPath(folder, name);
    // Numbers in use are passed over, so an earlier screenshot is not replaced. With
    // shot-00001.png and shot-00003.png present, the next one becomes shot-00002.png.
    if (fileExists(path.c_str())) continue;
    if (writeFramePng(path, pixels, palette)) {
      std::fprintf(stderr, "aura-tactics: screenshot %s\n", shownPath(path).c_str());
      reportScreenshot(shownPath(path));
    } else {
      std::fprintf(stderr, "aura-tactics: warning: cannot write the screenshot %s\n",
                   shownPath(path).c_str());
      reportScreenshot("not written: " + shownPath(folder) + " is not writable");
    }
    // The first free number gets the only attempt: a failed write is reported and not repeated
    // under the next number.
    return;
  }
}
