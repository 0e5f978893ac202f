// Writing a presented 8-bit picture through its palette as an RGB PNG file.
#include "platform/screenshot.h"

#include <png.h>

#include <cstdio>

bool writeFramePng(const std::string& path, const uint8_t* pixels, const PaletteEntry* palette) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, screenWidth, screenHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  static uint8_t row[screenWidth * 3];
  for (int32_t y = 0; y < screenHeight; y++) {
    for (int32_t x = 0; x < screenWidth; x++) {
      const PaletteEntry& e = palette[pixels[y * screenWidth + x]];
      row[x * 3] = e.red;
      row[x * 3 + 1] = e.green;
      row[x * 3 + 2] = e.blue;
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}
