// Palette fades from black and to black, one step per frame, and installing a palette.
#include "gfx/fade.h"

#include "platform/devices.h"

void stepFade(int32_t* step, int32_t n, PaletteEntry* out, const PaletteEntry* in,
              int32_t* direction) {
  if (!step || !out || !in || !direction) return;
  const int64_t taken = *step;
  // A fade of no steps has nothing to divide by; it only counts and turns.
  if (n > 0 && (*direction == 0 || *direction == 1)) {
    const int64_t weight = *direction == 0 ? n - taken : taken;
    for (int32_t i = 0; i < 256; i++) {
      out[i].red = static_cast<uint8_t>(in[i].red * weight / n);
      out[i].green = static_cast<uint8_t>(in[i].green * weight / n);
      out[i].blue = static_cast<uint8_t>(in[i].blue * weight / n);
    }
  }
  *step += 1;
  if (*step >= n) {
    *step = 0;
    *direction = *direction == 0 ? 1 : 0;
  }
}

void installPalette(const PaletteEntry* entries) {
  Palette* palette = createPalette(directDraw, entries);
  setPalette(primarySurface, palette);
  releasePalette(palette);
}
