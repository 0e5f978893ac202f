// The web backend's display: the 640 x 480 picture put on the page's canvas through the palette,
// only the rows that changed since the canvas last showed it.
#include <emscripten/emscripten.h>

#include <cstring>

#include "platform/present.h"
#include "platform/web/page_calls.h"
#include "platform/web/web_drivers.h"
#include "platform/window.h"

namespace {

// Builds ABGR words: the canvas's bytes are red, green, blue, alpha in memory order.
void buildCanvasLookup(const PaletteEntry* palette, uint32_t lookup[256]) {
  for (int i = 0; i < 256; i++)
    lookup[i] = 0xff000000u | (uint32_t(palette[i].blue) << 16) |
                (uint32_t(palette[i].green) << 8) | palette[i].red;
}

}  // namespace

CanvasPicture::CanvasPicture() {
  buildCanvasLookup(palette_, lookup_);
}

bool CanvasPicture::show(const uint8_t* pixels, int32_t pitch, const PaletteEntry* palette) {
  const double since = emscripten_get_now();
  const auto flip = static_cast<uint32_t>(flipCount());
  int32_t top = 0, bottom = screenHeight;
  if (!shown_ || std::memcmp(palette, palette_, sizeof palette_) != 0) {
    std::memcpy(palette_, palette, sizeof palette_);
    buildCanvasLookup(palette_, lookup_);
    for (int32_t y = 0; y < screenHeight; y++)
      std::memcpy(indices_ + y * screenWidth, pixels + static_cast<size_t>(y) * pitch, screenWidth);
    convertFrame(indices_, screenWidth, lookup_, rgba_, screenWidth * 4);
    shown_ = true;
  } else {
    // The same palette: the rows that differ from those shown, converted alone.
    top = screenHeight;
    bottom = 0;
    for (int32_t y = 0; y < screenHeight; y++) {
      const uint8_t* from = pixels + static_cast<size_t>(y) * pitch;
      uint8_t* row = indices_ + y * screenWidth;
      if (std::memcmp(row, from, screenWidth) == 0) continue;
      std::memcpy(row, from, screenWidth);
      uint32_t* to = rgba_ + y * screenWidth;
#pragma GCC unroll 8
      for (int32_t x = 0; x < screenWidth; x++) to[x] = lookup_[row[x]];
      if (y < top) top = y;
      bottom = y + 1;
    }
    if (top > bottom) top = bottom = 0;
  }
  auraPutFrame(rgba_, flip, top, bottom, since);
  return top < bottom;
}

bool WebDisplay::openWindow(const char*) {
  auraOpenCanvas();
  return true;
}

void WebDisplay::closeWindow() {}

void WebDisplay::present(const uint8_t* pixels, int32_t pitch, const PaletteEntry* palette) {
  loop_->flipped(picture_.show(pixels, pitch, palette));
}

bool WebDisplay::showsFullScreen() const {
  return auraFullScreen() != 0;
}
