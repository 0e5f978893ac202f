// The picture's place in a window of any size (whole scales, and shrunk below 1x with the
// limiting side filled exactly), the mapping of window points to game pixels and back, the
// window's scale and what the player is told of it, and the program's own keys.
#include "platform/window_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/display.h"
#include "platform/keys.h"
#include "platform/present.h"

namespace {

struct FitCase {
  int32_t width, height;
  Rect picture;
};

TEST(WindowPictureTest, FitsTheLargestWholeScaleOrShrinksKeepingTheShape) {
  const FitCase cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {1280, 960, {0, 0, 1280, 960}},
      {1300, 970, {10, 5, 1290, 965}},      // centred, odd margins rounded down
      {1920, 1080, {320, 60, 1600, 1020}},  // the height limits the scale
      {1279, 2000, {319, 760, 959, 1240}},  // one pixel short of scale 2
      {639, 480, {0, 0, 639, 479}},         // width limits: 639 * 3/4 rounded down
      {640, 479, {1, 0, 639, 479}},         // height limits: 479 * 4/3 rounded down
      {600, 100, {233, 0, 366, 100}},       // every row used, not 99 of them
      {100, 479, {0, 202, 100, 277}},
      {1000, 300, {300, 0, 700, 300}},  // wide enough for 1x but too low
      {1, 1, {0, 0, 1, 1}},             // never an empty picture
      {0, 0, {0, 0, 1, 1}},
      {-5, 20, {0, 9, 1, 10}},
  };
  for (const FitCase& c : cases) {
    const Rect got = fitPicture(c.width, c.height);
    EXPECT_EQ(
        (std::vector<int32_t>{got.left, got.top, got.right, got.bottom}),
        (std::vector<int32_t>{c.picture.left, c.picture.top, c.picture.right, c.picture.bottom}))
        << c.width << " x " << c.height;
  }
}

TEST(WindowPictureTest, AutomaticFitsWhereAWholeScaleLeavesMoreThanAThirdUnused) {
  const struct {
    int32_t width, height;
    PictureMode mode;
    Rect picture;
  } cases[] = {
      {1366, 768, PictureMode::automatic, {171, 0, 1195, 768}},    // 1x would use 47 % of the width
      {1600, 900, PictureMode::automatic, {200, 0, 1400, 900}},    // 1x: 40 %
      {1920, 1080, PictureMode::automatic, {320, 60, 1600, 1020}}, // 2x uses two thirds: sharp
      {2560, 1440, PictureMode::automatic, {320, 0, 2240, 1440}},  // 3x
      {640, 480, PictureMode::automatic, {0, 0, 640, 480}},
      {639, 480, PictureMode::automatic, {0, 0, 639, 479}},  // below 1x as before
      {1366, 768, PictureMode::sharp, {363, 144, 1003, 624}},
      {1920, 1080, PictureMode::fit, {240, 0, 1680, 1080}},
      {1000, 300, PictureMode::fit, {300, 0, 700, 300}},
  };
  for (const auto& c : cases) {
    const Rect got = fitPicture(c.width, c.height, c.mode);
    EXPECT_EQ(
        (std::vector<int32_t>{got.left, got.top, got.right, got.bottom}),
        (std::vector<int32_t>{c.picture.left, c.picture.top, c.picture.right, c.picture.bottom}))
        << c.width << " x " << c.height << " mode " << static_cast<int>(c.mode);
  }
}

// A fitted picture: clicks land exactly (each game pixel's centre maps back to it), the sharp
// taps agree with the mapping, and every game pixel gets the same number of whole output pixels
// give or take one, so no column or row looks thicker than its neighbours by more than a pixel.
TEST(WindowPictureTest, AFittedPictureMapsExactlyAndScalesEvenly) {
  for (const auto& [width, height] : {std::pair{1366, 768}, {1600, 900}, {1920, 1080}, {800, 600}}) {
    const Rect picture = fitPicture(width, height, PictureMode::fit);
    const int32_t shownWidth = picture.right - picture.left;
    const int32_t shownHeight = picture.bottom - picture.top;
    int32_t wrong = 0;
    for (int32_t y = 0; y < screenHeight; y += 5)
      for (int32_t x = 0; x < screenWidth; x += 3) {
        const Point back = gamePointAt(picture, areaXOf(picture, x + 0.5), areaYOf(picture, y + 0.5));
        wrong += back.x != x || back.y != y;
      }
    EXPECT_EQ(wrong, 0) << width << " x " << height;
    for (const auto& [outSize, inSize, start] :
         {std::tuple{shownWidth, screenWidth, picture.left},
          {shownHeight, screenHeight, picture.top}}) {
      std::vector<ScaleTap> taps(static_cast<size_t>(outSize));
      sharpScaleTaps(outSize, inSize, taps.data());
      std::vector<int32_t> pure(static_cast<size_t>(inSize), 0);
      int32_t disagree = 0;
      for (int32_t i = 0; i < outSize; i++) {
        const ScaleTap tap = taps[static_cast<size_t>(i)];
        ASSERT_TRUE(tap.from >= 0 && tap.from < inSize && tap.weight >= 0 && tap.weight < 256);
        ASSERT_TRUE(tap.weight == 0 || tap.from + 1 < inSize);
        if (tap.weight != 0) continue;
        pure[static_cast<size_t>(tap.from)]++;
        const Point at = gamePointAt(picture, start + i + 0.5, start + i + 0.5);
        disagree += (inSize == screenWidth ? at.x : at.y) != tap.from;
      }
      EXPECT_EQ(disagree, 0) << width << " x " << height;
      const auto [least, most] = std::minmax_element(pure.begin(), pure.end());
      EXPECT_LE(*most - *least, 1) << width << " x " << height << " over " << inSize;
    }
  }
}

TEST(WindowPictureTest, WindowPixelsWalkTheGamePixelsInOrderAndWholeScalesMapBackExactly) {
  for (const auto& [width, height] :
       {std::pair{640, 480}, {1300, 970}, {1920, 1080}, {639, 480}, {600, 100}, {3000, 481}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const Rect picture = fitPicture(width, height);
    const int32_t shownWidth = picture.right - picture.left;
    const int32_t shownHeight = picture.bottom - picture.top;
    // Across the picture's middle row and down its middle column, window pixel by window pixel:
    // from the first game pixel at the picture's edge to the last at the other, never back, and
    // never skipping more game pixels than the shrink leaves out.
    const int32_t maxStepX = (screenWidth + shownWidth - 1) / shownWidth;
    const int32_t maxStepY = (screenHeight + shownHeight - 1) / shownHeight;
    const double middleX = (picture.left + picture.right) / 2 + 0.5;
    const double middleY = (picture.top + picture.bottom) / 2 + 0.5;
    int32_t backwards = 0, skips = 0;
    auto walk = [&](int32_t from, int32_t to, int32_t maxStep, auto gameAt) {
      int32_t previous = gameAt(from);
      for (int32_t at = from; at < to; at++) {
        const int32_t game = gameAt(at + 0.5);
        backwards += game < previous;
        skips += game - previous > maxStep;
        previous = game;
      }
      backwards += gameAt(to - 0.01) < previous;
      return std::pair{gameAt(from), gameAt(to - 0.01)};
    };
    const auto [firstX, lastX] = walk(picture.left, picture.right, maxStepX,
                                      [&](double x) { return gamePointAt(picture, x, middleY).x; });
    const auto [firstY, lastY] = walk(picture.top, picture.bottom, maxStepY,
                                      [&](double y) { return gamePointAt(picture, middleX, y).y; });
    EXPECT_EQ(firstX, 0);
    EXPECT_EQ(lastX, screenWidth - 1);
    EXPECT_EQ(firstY, 0);
    EXPECT_EQ(lastY, screenHeight - 1);
    EXPECT_EQ(backwards, 0);
    EXPECT_EQ(skips, 0);
    // Where the picture has a window pixel for each game pixel, every game pixel's centre maps
    // back to itself.
    if (shownWidth < screenWidth) continue;
    int32_t wrong = 0;
    for (int32_t y = 0; y < screenHeight; y += 7)
      for (int32_t x = 0; x < screenWidth; x += 3) {
        const Point back = gamePointAt(picture, static_cast<int32_t>(areaXOf(picture, x + 0.5)),
                                       static_cast<int32_t>(areaYOf(picture, y + 0.5)));
        wrong += back.x != x || back.y != y;
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(WindowPictureTest, PointsBesideThePictureGiveTheNearestEdgePixel) {
  const Rect picture = fitPicture(1920, 1080);  // 320, 60 to 1600, 1020 at scale 2
  const struct {
    double x, y;
    Point game;
  } cases[] = {
      {320, 60, {0, 0}},        {321.9, 61.9, {0, 0}},    {322, 62, {1, 1}},
      {1599, 1019, {639, 479}}, {1600, 1020, {639, 479}}, {0, 0, {0, 0}},
      {-40, 2000, {0, 479}},    {5000, 500, {639, 220}},
  };
  for (const auto& c : cases) {
    const Point got = gamePointAt(picture, c.x, c.y);
    EXPECT_EQ(got.x, c.game.x) << c.x << ", " << c.y;
    EXPECT_EQ(got.y, c.game.y) << c.x << ", " << c.y;
  }
  // The play field's confinement at scale 2, in window pixels.
  const Rect field = areaRectOf(picture, Rect{0, 0, 540, 480});
  EXPECT_EQ(field.left, 320);
  EXPECT_EQ(field.top, 60);
  EXPECT_EQ(field.right, 1400);
  EXPECT_EQ(field.bottom, 1020);
}

TEST(WindowPictureTest, TheScaleIsTheLargestThatFitsUnlessAskedAndAWindowSaysWhenChosenOrReduced) {
  const struct {
    int32_t asked;
    bool fullScreen;
    int32_t usableWidth, usableHeight;
    int32_t scale;
    const char* message;
  } cases[] = {
      {0, false, 1366, 768, 1,
       "window scale 1 (640 x 480), the largest that fits the screen's 1366 x 768"},
      {0, false, 1920, 1050, 2,
       "window scale 2 (1280 x 960), the largest that fits the screen's 1920 x 1050"},
      {0, false, 2560, 1439, 2,
       "window scale 2 (1280 x 960), the largest that fits the screen's 2560 x 1439"},
      // A screen smaller than the picture still gets scale 1.
      {0, false, 600, 400, 1,
       "window scale 1 (640 x 480), the largest that fits the screen's 600 x 400"},
      {3, false, 1366, 768, 1,
       "window scale 3 (1920 x 1440) does not fit the screen's 1366 x 768; using scale 1"},
      {2, false, 1920, 1050, 2, ""},  // asked and fits: nothing to say
      {1, false, 3840, 2160, 1, ""},
      // Full screen takes the largest that fits, or less if asked, without a word.
      {0, true, 1920, 1080, 2, ""},
      {3, true, 1366, 768, 1, ""},
      {2, true, 3840, 2160, 2, ""},
      {0, true, 300, 200, 1, ""},
  };
  for (const auto& c : cases) {
    const WindowScale chosen =
        chooseWindowScale(c.asked, c.fullScreen, c.usableWidth, c.usableHeight);
    EXPECT_EQ(chosen.scale, c.scale) << c.asked << " on " << c.usableWidth << " x "
                                     << c.usableHeight << (c.fullScreen ? " full screen" : "");
    EXPECT_EQ(chosen.message, c.message);
  }
}

TEST(WindowPictureTest, OnlyAltEnterAndF12BelongToTheProgram) {
  const struct {
    int32_t key;
    bool alt;
    ProgramKey expected;
  } cases[] = {
      {keyReturn, true, ProgramKey::switchFullScreen},
      {keyReturn, false, ProgramKey::none},
      {keyF12, false, ProgramKey::screenshot},
      {keyF12, true, ProgramKey::screenshot},
      {keyF1 + 10, false, ProgramKey::none},
      {keySpace, true, ProgramKey::none},
      {-1, true, ProgramKey::none},
  };
  for (const auto& c : cases) EXPECT_EQ(programKey(c.key, c.alt), c.expected) << c.key;
}

}  // namespace
