// PNG files without libpng (the web build has no zlib): the rows go out as stored deflate blocks,
// a valid picture of the same pixels, written where the native build uses libpng.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "platform/screenshot.h"

namespace {

// Builds a whole PNG in memory and writes it to disk in one go. writePng pulls the picture row by
// row through a callback, wraps the rows in a zlib stream, and frames that with putChunk, which
// adds each chunk's length and checksum. The checksums read a shared table, so fillCrcTable has to
// run before the first chunk. writeFramePng feeds the same path with palette-indexed screen
// pixels.
uint32_t crcTable[256];

// Entry 0 is 0 even in a filled table, so entry 1 serves as the mark that the work is done.
void fillCrcTable() {
  if (crcTable[1] != 0) return;
  for (uint32_t n = 0; n < 256; n++) {
    uint32_t c = n;
    for (int k = 0; k < 8; k++) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    crcTable[n] = c;
  }
}

// Returns the running value without the final inversion; putChunk applies that.
uint32_t crcOf(const uint8_t* data, size_t size, uint32_t crc = 0xffffffffu) {
  for (size_t i = 0; i < size; i++) crc = crcTable[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
  return crc;
}

void putBig32(std::vector<uint8_t>* out, uint32_t v) {
  out->push_back(uint8_t(v >> 24));
  out->push_back(uint8_t(v >> 16));
  out->push_back(uint8_t(v >> 8));
  out->push_back(uint8_t(v));
}

// The length counts the data alone, while the checksum covers the four type letters as well.
void putChunk(std::vector<uint8_t>* out, const char* type, const std::vector<uint8_t>& data) {
  putBig32(out, static_cast<uint32_t>(data.size()));
  size_t start = out->size();
  out->insert(out->end(), type, type + 4);
  out->insert(out->end(), data.begin(), data.end());
  putBig32(out, crcOf(out->data() + start, out->size() - start) ^ 0xffffffffu);
}

}  // namespace

bool writePng(const std::string& path, int32_t width, int32_t height, PngRowSource rows,
              void* context) {
  if (width <= 0 || height <= 0 || width > 1 << 16 || height > 1 << 16) return false;
  fillCrcTable();
  // The raw picture: a filter byte (none) before each row of RGB triples.
  const size_t rowBytes = static_cast<size_t>(width) * 3 + 1;
  std::vector<uint8_t> raw(rowBytes * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; y++) {
    uint8_t* row = raw.data() + rowBytes * static_cast<size_t>(y);
    row[0] = 0;
    rows(y, row + 1, context);
  }
  // zlib stream: header, stored blocks of at most 65535 bytes, Adler-32 of the raw bytes.
  std::vector<uint8_t> zlib{0x78, 0x01};
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  // A 640 x 480 picture has rows of 1921 bytes, 922080 in all: 14 full blocks and a last one of
  // 4590.
  for (size_t at = 0; at < raw.size() || raw.empty();) {
    size_t size = std::min<size_t>(raw.size() - at, 65535);
    bool last = at + size == raw.size();
    zlib.push_back(last ? 1 : 0);
    zlib.push_back(uint8_t(size));
    zlib.push_back(uint8_t(size >> 8));
    // A stored block repeats its length with the bits inverted, low byte first like the length
    // itself.
    zlib.push_back(uint8_t(~size));
    zlib.push_back(uint8_t(~size >> 8));
    zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                raw.begin() + static_cast<std::ptrdiff_t>(at + size));
    at += size;
    if (last) break;
  }
  // Unlike the block lengths, the Adler-32 goes high byte first.
  putBig32(&zlib, (b << 16) | a);

  std::vector<uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> header;
  putBig32(&header, static_cast<uint32_t>(width));
  putBig32(&header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no filter, no interlace
  putChunk(&file, "IHDR", header);
  putChunk(&file, "IDAT", zlib);
  putChunk(&file, "IEND", {});

  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  // Closing comes first so that it happens even after a short write; it also flushes buffered
  // bytes, so it can fail itself.
  return std::fclose(out) == 0 && written;
}

namespace {

struct Frame {
  const uint8_t* pixels;
  const PaletteEntry* palette;
};

// Expects rows packed at screenWidth bytes, with no separate pitch.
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

bool writeFramePng(const std::string& path, const uint8_t* pixels, const PaletteEntry* palette) {
  Frame frame{pixels, palette};
  return writePng(path, screenWidth, screenHeight, frameRow, &frame);
}
