// Writing pictures as RGB PNG files: screenshots of the presented frame and larger pictures.
#include "platform/screenshot.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/files.h"

bool writePng(const std::string& path, int32_t width, int32_t height, PngRowSource rows,
              void* context) {
  if (width <= 0 || height <= 0) return false;
  std::FILE* file = openFile(path.c_str(), "wb");
  if (!file) return false;
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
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
  return std::fclose(file) == 0;
}

namespace {

struct Frame {
  const uint8_t* pixels;
  const PaletteEntry* palette;
};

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
