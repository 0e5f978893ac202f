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

// True when the row differs from the one shown, 16 bytes at a time (the C library's memcmp goes
// byte by byte in WebAssembly, and every unchanged frame compares the whole picture).
bool rowDiffers(const uint8_t* shown, const uint8_t* row) {
  typedef uint64_t Lane __attribute__((vector_size(16)));
  static_assert(screenWidth % 64 == 0);
  for (int32_t x = 0; x < screenWidth; x += 64) {
    Lane a[4], b[4];
    std::memcpy(a, shown + x, sizeof a);
    std::memcpy(b, row + x, sizeof b);
    const Lane differ = (a[0] ^ b[0]) | (a[1] ^ b[1]) | (a[2] ^ b[2]) | (a[3] ^ b[3]);
    if ((differ[0] | differ[1]) != 0) return true;
  }
  return false;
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
      if (!rowDiffers(row, from)) continue;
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

// Alt+Enter: the page asks the browser (the key's press still counts as the player's gesture).
void WebDisplay::switchFullScreen() {
  auraToggleFullScreen();
}

// F12: the picture offered as a PNG download.
void WebDisplay::writeScreenshot() {
  auraDownloadPicture();
}
