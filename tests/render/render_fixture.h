// Headless devices with the three play sheets filled with a recognisable pattern, and a painter
// that builds the expected screen pixel by pixel.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "gfx/sheets.h"
#include "platform/devices.h"
#include "platform/headless/headless.h"
#include "play/play.h"
#include "world/world.h"

namespace rendertest {

constexpr uint8_t background = 253;

// Neighbouring pixels differ, and some are the key 254, so shifts and wrong key flags show.
inline uint8_t patternIndex(int32_t x, int32_t y) {
  if ((x * 3 + y) % 11 == 0) return 254;
  return static_cast<uint8_t>((x * 31 + y * 17 + (x / 7) * (y / 5)) % 253);
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    startHeadlessDevices();
    createPlaySurfaces();
    for (Surface* sheet : {surfaceSlotA, surfaceSlotB, surfaceSlotC}) {
      ASSERT_NE(sheet, nullptr);
      for (int32_t y = 0; y < sheet->height; y++)
        for (int32_t x = 0; x < sheet->width; x++)
          sheet->pixels[y * sheet->pitch + x] = patternIndex(x, y);
    }
    resetWorld();
    clearScreen();
  }
  void TearDown() override { stopHeadlessDevices(); }

  // Both the back buffer and the expected picture back to the background index.
  void clearScreen() {
    colorFill(backBuffer, nullptr, background);
    expected.assign(screenWidth * screenHeight, background);
  }

  // What a blit of the sheet's rectangle to (x, y) should leave, cut at the screen's edges.
  void paint(const Surface* sheet, Rect rect, int32_t x, int32_t y, bool keyed) {
    for (int32_t sy = rect.top; sy < rect.bottom; sy++) {
      for (int32_t sx = rect.left; sx < rect.right; sx++) {
        const int32_t tx = x + sx - rect.left;
        const int32_t ty = y + sy - rect.top;
        if (tx < 0 || ty < 0 || tx >= screenWidth || ty >= screenHeight) continue;
        const uint8_t index = sheet->pixels[sy * sheet->pitch + sx];
        if (keyed && index == 254) continue;
        expected[ty * screenWidth + tx] = index;
      }
    }
  }
  void paintKeyed(Rect rect, int32_t x, int32_t y) { paint(surfaceSlotB, rect, x, y, true); }
  void paintOpaque(Rect rect, int32_t x, int32_t y) { paint(surfaceSlotB, rect, x, y, false); }

  // Number of pixels that differ from the expected picture; the first one is reported.
  int32_t screenMismatches() const {
    int32_t count = 0;
    for (int32_t y = 0; y < screenHeight; y++) {
      for (int32_t x = 0; x < screenWidth; x++) {
        const uint8_t got = backBuffer->pixels[y * backBuffer->pitch + x];
        const uint8_t want = expected[y * screenWidth + x];
        if (got != want && count++ == 0)
          ADD_FAILURE() << "first mismatch at (" << x << ", " << y << "): " << int{got}
                        << " instead of " << int{want};
      }
    }
    return count;
  }

  std::vector<uint8_t> expected;
};

}  // namespace rendertest
