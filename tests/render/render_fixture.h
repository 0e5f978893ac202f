// Headless devices with the three play sheets filled with a recognisable pattern; what the drawing
// leaves is compared with golden frames (golden_frames.h).
#pragma once

#include <gtest/gtest.h>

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

  // The back buffer back to the background index.
  void clearScreen() { colorFill(backBuffer, nullptr, background); }
};

}  // namespace rendertest
