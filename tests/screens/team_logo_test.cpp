// The team logo: its length in flips, the palettes of its fade, its pacing and its hand-over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gfx/bitmap.h"
#include "platform/devices.h"
#include "platform/headless/headless.h"
#include "screens/screens.h"
#include "tests/screens/screen_fixture.h"

namespace {

// The logo's palette at fraction numerator / 90, truncated per colour.
void expectFadedPalette(const FlipRecord& flip, int32_t numerator, uint64_t flipNumber) {
  for (int32_t i = 0; i < 256; i++) {
    PaletteEntry full = contentColour(i);
    ASSERT_EQ(flip.palette[i].red, full.red * numerator / 90)
        << "flip " << flipNumber << " entry " << i;
    ASSERT_EQ(flip.palette[i].green, full.green * numerator / 90) << "flip " << flipNumber;
    ASSERT_EQ(flip.palette[i].blue, full.blue * numerator / 90) << "flip " << flipNumber;
  }
}

TEST(TeamLogo, FadesInHoldsAndFadesOutIn209Flips) {
  std::string content = makeScreenContent();
  startScreens(content);
  for (int showing = 0; showing < 2; showing++) {
    clearFlips();
    flipSampler = [](FlipRecord& f) { f.samples = {framePixel(98, 203), framePixel(0, 0)}; };
    goToScene(SceneId::enterTeamLogo);
    runLoop([] { return currentScene == enterTitle; });
    ASSERT_EQ(flips.size(), 209u) << "showing " << showing;
    EXPECT_EQ(flipsOf(teamLogoFrame), 209);

    // Fade in from black to 89/90, hold at 89/90, fade out from the full palette to 1/90.
    struct Expected {
      uint64_t firstFlip, lastFlip;
      int32_t numeratorAtFirst, change;  // numerator on the first flip, change per flip
    };
    const Expected phases[] = {{1, 90, 0, 1}, {91, 119, 89, 0}, {120, 209, 90, -1}};
    for (const Expected& phase : phases)
      for (uint64_t n = phase.firstFlip; n <= phase.lastFlip; n++)
        expectFadedPalette(
            flips[n - 1],
            phase.numeratorAtFirst + phase.change * static_cast<int32_t>(n - phase.firstFlip), n);

    for (size_t n = 0; n + 1 < flips.size(); n++) {
      EXPECT_GE(flips[n + 1].clockMs - flips[n].clockMs, 33u) << "flip " << n + 2;
      EXPECT_EQ(flips[n].samples, (std::vector<int32_t>{7, 0})) << "flip " << n + 1;
    }
    EXPECT_EQ(flips.back().samples, (std::vector<int32_t>{0, 0})) << "the last flip is black";
    // The tear-down empties the logo's slots and centres the sound.
    EXPECT_EQ(surfaceSlotA, nullptr);
    EXPECT_EQ(soundSlotA, nullptr);
    EXPECT_EQ(soundPan(primarySoundBuffer), 0);
    EXPECT_EQ(soundVolume(primarySoundBuffer), 0);
  }
}

TEST(TeamLogo, LoadsItsSoundButNeverPlaysIt) {
  std::string content = makeScreenContent();
  startScreens(content);
  clearFlips();
  flipSampler = [](FlipRecord& f) {
    f.samples = {soundSlotA != nullptr, soundSlotA && soundPlaying(soundSlotA)};
  };
  goToScene(SceneId::enterTeamLogo);
  runLoop([] { return currentScene == leaveTeamLogo; });
  for (const FlipRecord& f : flips) ASSERT_EQ(f.samples, (std::vector<int32_t>{1, 0}));
  double loudest = 0;
  for (int16_t s : headlessAudio()) loudest = std::max(loudest, std::abs(double(s)));
  EXPECT_EQ(loudest, 0);
}

}  // namespace
