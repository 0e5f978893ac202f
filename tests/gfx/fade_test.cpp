// Palette fades: the values of every step, the reversal, and installing a palette.
#include "gfx/fade.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/devices.h"
#include "platform/headless/headless.h"
#include "tests/gfx/gfx_fixtures.h"

namespace {

// Input colours covering the extremes; flags differ from the output's, which must stay.
void fadeInput(PaletteEntry* in) {
  for (int32_t i = 0; i < 256; i++) in[i] = PaletteEntry{uint8_t(i), 255, uint8_t(255 - i), 9};
}

void expectScaled(const PaletteEntry* out, const PaletteEntry* in, int32_t numerator, int32_t n) {
  for (int32_t i = 0; i < 256; i++) {
    ASSERT_EQ(out[i].red, in[i].red * numerator / n) << i;
    ASSERT_EQ(out[i].green, in[i].green * numerator / n) << i;
    ASSERT_EQ(out[i].blue, in[i].blue * numerator / n) << i;
    ASSERT_EQ(out[i].flags, paletteEntryFlags) << i;
  }
}

TEST(FadeTest, FadesInThenOutCountingEveryStep) {
  for (int32_t n : {90, 50}) {
    SCOPED_TRACE(n);
    PaletteEntry in[256], out[256];
    fadeInput(in);
    for (PaletteEntry& entry : out) entry = PaletteEntry{1, 2, 3, paletteEntryFlags};
    int32_t step = 0, direction = 1;
    // In: step s shows in * s / n, so the first frame is black and the last one step short.
    for (int32_t s = 0; s < n; s++) {
      stepFade(&step, n, out, in, &direction);
      expectScaled(out, in, s, n);
      if (s == n / 2) {
        EXPECT_EQ(out[0].green, 127);
      }
      EXPECT_EQ(direction, s == n - 1 ? 0 : 1);
      EXPECT_EQ(step, s == n - 1 ? 0 : s + 1);
    }
    // Out: starts at the full palette and ends one step short of black.
    for (int32_t s = 0; s < n; s++) {
      stepFade(&step, n, out, in, &direction);
      expectScaled(out, in, n - s, n);
      if (s == n / 2) {
        EXPECT_EQ(out[0].green, 127);
      }
      EXPECT_EQ(direction, s == n - 1 ? 1 : 0);
    }
    EXPECT_EQ(step, 0);
  }
}

TEST(FadeTest, AnotherDirectionLeavesTheOutputButStillCountsAndTurns) {
  PaletteEntry in[256], out[256], before[256];
  fadeInput(in);
  for (int32_t i = 0; i < 256; i++) out[i] = before[i] = PaletteEntry{7, 8, 9, 1};
  int32_t step = 0, direction = 7;
  for (int32_t s = 0; s < 50; s++) stepFade(&step, 50, out, in, &direction);
  EXPECT_EQ(std::memcmp(out, before, sizeof out), 0);
  EXPECT_EQ(step, 0);
  EXPECT_EQ(direction, 0);

  // A fade of no steps has nothing to divide by: it only counts and turns.
  direction = 1;
  stepFade(&step, 0, out, in, &direction);
  EXPECT_EQ(std::memcmp(out, before, sizeof out), 0);
  EXPECT_EQ(direction, 0);
}

TEST(FadeTest, InstallingAPaletteEveryFrameShowsItAndHoldsNoObjects) {
  startHeadlessDevices();
  PaletteEntry entries[256];
  scatteredPalette(entries, 3);
  // Many more frames than there are palette objects.
  for (int32_t frame = 0; frame < 200; frame++) {
    entries[0].red = uint8_t(frame);
    installPalette(entries);
    ASSERT_EQ(std::memcmp(installedPaletteEntries(primarySurface), entries, sizeof entries), 0)
        << frame;
  }
  stopHeadlessDevices();
}

}  // namespace
