// The picture's place in a window, the mapping of points both ways and the program's own keys.
#include "platform/window_picture.h"

#include <algorithm>

#include "platform/display.h"
#include "platform/keys.h"

// Works out where the 640 x 480 picture lies and converts points between window and game, keeping
// no state. fitPicture asks pictureFitted whether to use a whole scale or a 4:3 fit, and the
// rectangle it returns is the one the point functions take. Both directions agree only when given
// the same rectangle.
WindowScale chooseWindowScale(int32_t asked, bool fullScreen, int32_t usableWidth,
                              int32_t usableHeight) {
  // The tighter side decides: 1920 x 1040 allows 3 across but 2 down, so 2. A screen smaller than
  // the picture still gets 1.
  const int32_t fits =
      std::max<int32_t>(1, std::min(usableWidth / screenWidth, usableHeight / screenHeight));
  WindowScale chosen{asked == 0 ? fits : asked, ""};
  // Built before any reduction, so the message names the scale that was asked for.
  const std::string scaleText = "window scale " + std::to_string(chosen.scale) + " (" +
                                std::to_string(screenWidth * chosen.scale) + " x " +
                                std::to_string(screenHeight * chosen.scale) + ")";
  const std::string screenText =
      "the screen's " + std::to_string(usableWidth) + " x " + std::to_string(usableHeight);
  if (fullScreen) {
    // Full screen reduces the scale without a message.
    chosen.scale = std::min(chosen.scale, fits);
  } else if (asked == 0) {
    chosen.message = scaleText + ", the largest that fits " + screenText;
  } else if (chosen.scale > fits) {
    chosen.message =
        scaleText + " does not fit " + screenText + "; using scale " + std::to_string(fits);
    chosen.scale = fits;
  }
  return chosen;
}

bool pictureFitted(PictureMode mode, int32_t width, int32_t height) {
  if (mode != PictureMode::automatic) return mode == PictureMode::fit;
  const int32_t scale = std::min(width / screenWidth, height / screenHeight);
  if (scale < 1) return false;
  // Fits the picture when whole scaling would leave over a third of either side black. At 1920 x
  // 1080, scale 2 leaves 640 of 1920, exactly a third, and stays whole; at 1366 x 768, scale 1
  // leaves 726 of 1366 and is fitted.
  return (width - screenWidth * scale) * 3 > width || (height - screenHeight * scale) * 3 > height;
}

Rect fitPicture(int32_t width, int32_t height, PictureMode mode) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // 0 stands for no whole scale, whether the mode asks for fitting or the area is too small.
  const int32_t scale =
      pictureFitted(mode, width, height) ? 0 : std::min(width / screenWidth, height / screenHeight);
  int32_t shownWidth, shownHeight;
  if (scale >= 1) {
    shownWidth = screenWidth * scale;
    shownHeight = screenHeight * scale;
  } else if (static_cast<int64_t>(width) * screenHeight <=
             static_cast<int64_t>(height) * screenWidth) {
    // Width limits here: 600 x 600 gives 600 x 450. The minimum of 1 keeps gamePointAt from
    // dividing by zero.
    shownWidth = std::max(width, 1);
    shownHeight = std::max(width * screenHeight / screenWidth, 1);
  } else {
    shownHeight = std::max(height, 1);
    shownWidth = std::max(height * screenWidth / screenHeight, 1);
  }
  const int32_t left = std::max(0, (width - shownWidth) / 2);
  const int32_t top = std::max(0, (height - shownHeight) / 2);
  return Rect{left, top, left + shownWidth, top + shownHeight};
}

Point gamePointAt(const Rect& picture, double x, double y) {
  const double width = picture.right - picture.left, height = picture.bottom - picture.top;
  const double px = (x - picture.left) * screenWidth / width;
  const double py = (y - picture.top) * screenHeight / height;
  // The upper bound is exclusive: 640.5 across becomes 639, the last column.
  auto clamp = [](double v, int32_t high) {
    return v < 0 ? 0 : v >= high ? high - 1 : static_cast<int32_t>(v);
  };
  return Point{clamp(px, screenWidth), clamp(py, screenHeight)};
}

double areaXOf(const Rect& picture, double gameX) {
  return picture.left + gameX * (picture.right - picture.left) / screenWidth;
}

double areaYOf(const Rect& picture, double gameY) {
  return picture.top + gameY * (picture.bottom - picture.top) / screenHeight;
}

Rect areaRectOf(const Rect& picture, const Rect& game) {
  // Touching game rectangles still touch after rounding, since a shared edge is converted the same
  // way for both.
  return Rect{static_cast<int32_t>(areaXOf(picture, game.left)),
              static_cast<int32_t>(areaYOf(picture, game.top)),
              static_cast<int32_t>(areaXOf(picture, game.right)),
              static_cast<int32_t>(areaYOf(picture, game.bottom))};
}

ProgramKey programKey(int32_t key, bool alt) {
  // Return without Alt falls through to none and stays the game's key.
  if (key == keyReturn && alt) return ProgramKey::switchFullScreen;
  if (key == keyF12) return ProgramKey::screenshot;
  return ProgramKey::none;
}
