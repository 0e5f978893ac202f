// The window icon drawn again and written as PNG files, the desktop's icon format.
#include "tools/gen/icon_png.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "tools/gen/art.h"

namespace {

// Writes the canvas, every pixel made a square of scale pixels, as 8-bit RGB.
bool writePng(const std::string& path, const Canvas& canvas, const Colour* palette, int32_t scale) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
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
      const Colour& c = palette[pixelAt(canvas, x / scale, y / scale)];
      row[3 * x] = c.red;
      row[3 * x + 1] = c.green;
      row[3 * x + 2] = c.blue;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

}  // namespace

bool writeIconPictures(const std::string& folder, const Colour* palette, std::string* fault) {
  Canvas canvas;
  makeCanvas(&canvas, sheets[sheetIcon].width, sheets[sheetIcon].height, blackIndex);
  drawIconSheet(&canvas);
  for (int32_t scale : {1, 2, 4, 8}) {
    const std::string path =
        folder + "/aura-tactics-" + std::to_string(canvas.width * scale) + ".png";
    if (!writePng(path, canvas, palette, scale)) {
      *fault = "cannot write " + path;
      return false;
    }
  }
  return true;
}
