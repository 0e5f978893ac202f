// The twelve spell bands of area.BMP: even textures, so any top-left corner of a band looks whole.
// Basic codes burn, strong codes crackle, the mixed blast shimmers, the vanishing blast is a void;
// a higher strength is denser and brighter. Index 254 lets the map show through.
#include <cmath>

#include "tools/gen/art.h"

namespace {

void drawBand(Canvas* canvas, int32_t code) {
  const SheetRect r = beginPicture(canvas, bandOfCode(code), 0);
  const uint32_t seed = static_cast<uint32_t>(code) * 31u + 5u;
  for (int32_t v = 0; v < 400; ++v)
    for (int32_t u = 0; u < 400; ++u) {
      const double n =
          valueNoise(u / 7.0, v / 7.0, seed) * 0.65 + valueNoise(u / 3.0, v / 3.0, seed + 1) * 0.35;
      uint8_t index = transparentIndex;
      if (code <= 5) {
        const int32_t s = code;
        const double flame = 0.5 + 0.5 * std::sin(u * 0.9 + n * 6.0 - v * 0.35);
        const int32_t keep = 2 + 2 * s;  // 4/16 .. 12/16 of the pixels
        if (ditherLevel(u, v) < keep || flame > 0.97)
          index = shadeAt(rampFire, 0.18 + 0.1 * s + 0.32 * n + 0.15 * flame, u, v);
      } else if (code <= 10) {
        const int32_t s = code - 5;
        const double bolt = std::fabs(valueNoise(u / 9.0, v / 9.0, seed + 2) - 0.5);
        const double cross = std::fabs(valueNoise(v / 6.0, u / 6.0, seed + 3) - 0.5);
        if (bolt < 0.03 + 0.008 * s || cross < 0.015 + 0.006 * s) {
          index = shade(rampSpark, 12 + (s + 1) / 2);
        } else if (ditherLevel(u, v) < 1 + 2 * s) {
          index = shadeAt(rampSpark, 0.2 + 0.08 * s + 0.25 * n, u, v);
        }
      } else if (code == 11) {
        const double wave = std::sin((u + v) * 0.45 + n * 5.0);
        if (wave > 0.55) {
          index = shadeAt(rampFire, 0.75 + 0.2 * n, u, v);
        } else if (wave < -0.55) {
          index = shadeAt(rampSpark, 0.75 + 0.2 * n, u, v);
        } else if (ditherLevel(u, v) < 13) {
          index = shadeAt(rampViolet, 0.45 + 0.45 * n, u, v);
        }
      } else {
        const double swirl = std::sin(std::hypot(u % 40 - 20.0, v % 40 - 20.0) * 0.6 + n * 4.0);
        if (hashUnit(u, v, seed) > 0.985) {
          index = shade(rampGrey, 15);
        } else if (ditherLevel(u, v) < 14) {
          index = shadeAt(rampVoid, 0.05 + 0.18 * n + 0.12 * swirl, u, v);
        }
      }
      putPixel(canvas, r.left + u, r.top + v, index);
    }
}

}  // namespace

void drawAreaSheet(Canvas* canvas) {
  const int32_t codes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 40};
  for (int32_t code : codes) drawBand(canvas, code);
  clearClip(canvas);
}
