// The window icon drawn again and written as PNG files, the desktop's icon format, and as the
// ICO file of the Windows executable's resources.
#include "tools/gen/icon_png.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/gen/art.h"

namespace {

// Writes the canvas, every pixel made a square of scale pixels, as 8-bit RGB.
bool writePng(const std::string& path, const Canvas& canvas, const Colour* palette, int32_t scale) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  // Without handlers of its own, libpng reports an error by jumping back to the setjmp below.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // The null tests come first because setjmp needs a valid png. A later libpng error lands here a
  // second time with a nonzero value, so this one branch cleans up for all the calls that follow.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  const int32_t width = canvas.width * scale;
  const int32_t height = canvas.height * scale;
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<size_t>(width) * 3);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Integer division repeats pixels: at scale 4, columns 0 to 3 all read pixel 0. RGB has no
      // alpha, so transparentIndex is written with its palette colour.
      const Colour& c = palette[pixelAt(canvas, x / scale, y / scale)];
      row[3 * x] = c.red;
      row[3 * x + 1] = c.green;
      row[3 * x + 2] = c.blue;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  // The libpng structures go before the file they write to, and closing last reports bytes that
  // could not be flushed.
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

// Little-endian words into a byte string.
void put16(std::vector<uint8_t>* out, uint32_t value) {
  out->push_back(static_cast<uint8_t>(value));
  out->push_back(static_cast<uint8_t>(value >> 8));
}
void put32(std::vector<uint8_t>* out, uint32_t value) {
  put16(out, value & 0xffff);
  put16(out, value >> 16);
}

// The icon at size x size as straight RGBA rows, top first: a whole or larger size takes the
// nearest pixel, a smaller one averages the pixels it covers (the see-through ones by alpha).
std::vector<uint8_t> iconPixels(const Canvas& canvas, const Colour* palette, int32_t size) {
  // Starts as zeros, so a pixel that finds nothing opaque stays fully transparent.
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  // The side of the source square averaged into one pixel, taken from the width and used in both
  // directions. A canvas 32 wide gives 2 for size 16, and 1, meaning nearest pixel, for size 48.
  const int32_t cover = size < canvas.width ? canvas.width / size : 1;
  for (int32_t y = 0; y < size; y++)
    for (int32_t x = 0; x < size; x++) {
      uint32_t red = 0, green = 0, blue = 0, opaque = 0;
      for (int32_t dy = 0; dy < cover; dy++)
        for (int32_t dx = 0; dx < cover; dx++) {
          const int32_t sx = cover > 1 ? x * cover + dx : x * canvas.width / size;
          const int32_t sy = cover > 1 ? y * cover + dy : y * canvas.height / size;
          const uint8_t index = pixelAt(canvas, sx, sy);
          // Skipping these keeps the colour stored for the transparent index from tinting the
          // edges.
          if (index == transparentIndex) continue;
          red += palette[index].red;
          green += palette[index].green;
          blue += palette[index].blue;
          opaque++;
        }
      uint8_t* pixel = &rgba[(static_cast<size_t>(y) * size + x) * 4];
      if (opaque > 0) {
        // Colours are divided by the opaque count alone, so they are not darkened by alpha. With 3
        // of 4 pixels opaque, alpha becomes 3 * 255 / 4 = 191.
        pixel[0] = static_cast<uint8_t>(red / opaque);
        pixel[1] = static_cast<uint8_t>(green / opaque);
        pixel[2] = static_cast<uint8_t>(blue / opaque);
        pixel[3] = static_cast<uint8_t>(opaque * 255 / (cover * cover));
      }
    }
  return rgba;
}

// An icon entry as a 32-bit DIB: the header, the BGRA rows bottom first, then the AND mask.
std::vector<uint8_t> dibEntry(const std::vector<uint8_t>& rgba, int32_t size) {
  std::vector<uint8_t> out;
  put32(&out, 40);
  put32(&out, size);
  put32(&out, size * 2);  // colour and mask together
  put16(&out, 1);
  put16(&out, 32);
  // Six zero words complete the 40 bytes announced above: compression, image size, two resolutions
  // and two colour counts.
  for (int i = 0; i < 6; i++) put32(&out, 0);
  for (int32_t y = size - 1; y >= 0; y--)
    for (int32_t x = 0; x < size; x++) {
      const uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
  // One bit per pixel, with rows padded to four bytes: size 16 takes 4 bytes a row and size 48
  // takes 8.
  const int32_t maskRow = (size + 31) / 32 * 4;
  for (int32_t y = size - 1; y >= 0; y--) {
    std::vector<uint8_t> row(static_cast<size_t>(maskRow), 0);
    // A set bit marks a see-through pixel, the leftmost in the highest bit: x = 10 sets 0x20 in
    // byte 1. Partly transparent pixels stay clear and rely on their alpha.
    for (int32_t x = 0; x < size; x++)
      if (rgba[(static_cast<size_t>(y) * size + x) * 4 + 3] == 0)
        row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// The write callback of pngEntry. libpng may call it many times with pieces of the stream, so it
// must append to the vector passed as the io pointer.
void appendPng(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// An icon entry as an RGBA PNG (the form of a 256-pixel icon).
bool pngEntry(const std::vector<uint8_t>& rgba, int32_t size, std::vector<uint8_t>* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // As in writePng, later errors return here; out may then hold part of a stream, and the caller
  // must discard it.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, appendPng, nullptr);
  png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int32_t y = 0; y < size; y++)
    png_write_row(png, const_cast<png_bytep>(&rgba[static_cast<size_t>(y) * size * 4]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

// Builds the complete file in memory before opening the path, so a failed entry leaves an existing
// file untouched. On false, fault holds the reason.
bool writeWindowsIcon(const std::string& path, const Colour* palette, std::string* fault) {
  Canvas canvas;
  makeCanvas(&canvas, sheets[sheetIcon].width, sheets[sheetIcon].height, blackIndex);
  drawIconSheet(&canvas);
  const int32_t sizes[] = {16, 32, 48, 256};
  std::vector<std::vector<uint8_t>> entries;
  for (int32_t size : sizes) {
    const std::vector<uint8_t> rgba = iconPixels(canvas, palette, size);
    // The 256 size gets an empty entry first, which pngEntry then fills in place; the smaller ones
    // are stored as DIBs.
    entries.push_back(size < 256 ? dibEntry(rgba, size) : std::vector<uint8_t>());
    if (size >= 256 && !pngEntry(rgba, size, &entries.back())) {
      *fault = "cannot make the 256-pixel icon";
      return false;
    }
  }
  std::vector<uint8_t> file;
  put16(&file, 0);
  put16(&file, 1);  // an icon
  put16(&file, static_cast<uint32_t>(entries.size()));
  // Image data starts after the 6-byte header and a 16-byte record per entry, at 70 for four
  // entries. The 16-pixel DIB takes 40 + 1024 + 64 = 1128 bytes, so the second image starts at
  // 1198.
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(entries.size());
  for (size_t i = 0; i < entries.size(); i++) {
    file.push_back(static_cast<uint8_t>(sizes[i] % 256));  // 0 stands for 256
    file.push_back(static_cast<uint8_t>(sizes[i] % 256));
    file.push_back(0);
    file.push_back(0);
    put16(&file, 1);
    put16(&file, 32);
    put32(&file, static_cast<uint32_t>(entries[i].size()));
    put32(&file, offset);
    offset += static_cast<uint32_t>(entries[i].size());
  }
  // The data must follow in the order of the records, or their offsets would point at the wrong
  // images.
  for (const std::vector<uint8_t>& entry : entries)
    file.insert(file.end(), entry.begin(), entry.end());
  std::FILE* out = std::fopen(path.c_str(), "wb");
  const bool written = out && std::fwrite(file.data(), 1, file.size(), out) == file.size();
  // The comma expression sets the message and then returns false. A failed open or a short write
  // passes on to the next test.
  if (out && std::fclose(out) != 0) return *fault = "cannot write " + path, false;
  if (!written) *fault = "cannot write " + path;
  return written;
}

bool writeIconPictures(const std::string& folder, const Colour* palette, std::string* fault) {
  Canvas canvas;
  makeCanvas(&canvas, sheets[sheetIcon].width, sheets[sheetIcon].height, blackIndex);
  // One drawing serves all four scales.
  drawIconSheet(&canvas);
  for (int32_t scale : {1, 2, 4, 8}) {
    const std::string path =
        folder + "/aura-tactics-" + std::to_string(canvas.width * scale) + ".png";
    // Stops at the first failure and leaves the files already written. A folder that does not
    // exist fails here too, since fopen creates none.
    if (!writePng(path, canvas, palette, scale)) {
      *fault = "cannot write " + path;
      return false;
    }
  }
  return true;
}
