// One busy play frame of a fixture stage compared, pixel by pixel, with a stored picture: the map
// window, units, objects, auras, blasts, the side panel and the cursor in their drawing order,
// with their colour keys and their clipping at the screen's edges.
//
// The stored picture is tests/expected/play-frame.png (palette indices as grey levels). After an
// intended change of the drawing, write it anew with AURA_UPDATE_EXPECTED=1 and look at it.
#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "play_fixture.h"

namespace {

const std::string expectedPath = std::string(AURA_SOURCE_DIR) + "/tests/expected/play-frame.png";

// Sheets with plain, recognisable pictures: flat colours with a darker rim, holes of index 254.
void paintSheets() {
  for (int32_t y = 0; y < surfaceSlotA->height; y++) {
    for (int32_t x = 0; x < surfaceSlotA->width; x++) {
      int32_t tile = (y / 30) * 18 + x / 30;
      bool rim = x % 30 == 0 || y % 30 == 0;
      surfaceSlotA->pixels[y * surfaceSlotA->pitch + x] =
          static_cast<uint8_t>(rim ? 1 : 10 + tile % 90);
    }
  }
  for (int32_t y = 0; y < surfaceSlotB->height; y++) {
    for (int32_t x = 0; x < surfaceSlotB->width; x++) {
      bool hole = (x / 4 + y / 4) % 3 == 0;
      surfaceSlotB->pixels[y * surfaceSlotB->pitch + x] =
          static_cast<uint8_t>(hole ? 254 : 110 + (x / 20 + y / 20) % 40);
    }
  }
  for (int32_t y = 0; y < surfaceSlotC->height; y++) {
    for (int32_t x = 0; x < surfaceSlotC->width; x++) {
      bool hole = (x / 6) % 2 == (y / 6) % 2;
      surfaceSlotC->pixels[y * surfaceSlotC->pitch + x] =
          static_cast<uint8_t>(hole ? 254 : 160 + (y / 400) * 6);
    }
  }
}

bool writeGrey(const std::string& path, const uint8_t* pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = screenWidth;
  image.height = screenHeight;
  image.format = PNG_FORMAT_GRAY;
  return png_image_write_to_file(&image, path.c_str(), 0, pixels, screenWidth, nullptr) != 0;
}

bool readGrey(const std::string& path, std::vector<uint8_t>* pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_GRAY;
  if (image.width != screenWidth || image.height != screenHeight) {
    png_image_free(&image);
    return false;
  }
  pixels->resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, pixels->data(), screenWidth, nullptr) != 0;
}

TEST_F(PlayTest, BusyFrameMatchesTheStoredPicture) {
  paintSheets();
  // A wall and a pond in view; the view scrolled off the tile grid, so tiles are cut on all sides.
  for (int32_t row = 3; row < 12; row++) tileMap.cells[row * mapColumns + 9] = 60;
  for (int32_t column = 12; column < 16; column++) tileMap.cells[10 * mapColumns + column] = 75;
  scrollX = 45;
  scrollY = 20;
  addUnit(kindLeader, 120, 130);
  addUnit(kindStriker, 300, 200);
  addUnit(kindScout, 330, 215);
  addUnit(kindGuard, 200, 330);
  addUnit(kindHealer, 250, 300);
  Actor& dead = addUnit(kindStriker, 420, 90);
  dead.state = unitDead;
  dead.hp = 0;
  addUnit(kindGuard, 40, 470);  // cut by the screen's left edge
  unitCount = 7;
  addObject(kindGoal, 480, 330);
  addObject(kindGrabber, 120, 420);
  addObject(kindBlock, 380, 420);
  addObject(kindCatcher, 540, 150);
  addObject(kindPatroller, 575, 480);  // under the side panel and the screen's bottom edge
  timeLimit = 300;
  clearRule = 1;
  spellStocks[0] = SpellStock{3, 3};
  spellStocks[1] = SpellStock{2, 2};
  spellStocks[2] = SpellStock{1, 1};
  spellStocks[3] = SpellStock{0, 0};

  // Charge the two carriers side by side (spells 0 and 1, Z in between), then let the auras grow
  // into each other; the cursor ends over the healer.
  click(keyRightButton, 300 - scrollX, 200 - scrollY);
  key(keyZ, true);
  playFrame();
  key(keyZ, false);
  playFrame();
  click(keyRightButton, 330 - scrollX, 215 - scrollY);
  mouse(250 - scrollX, 300 - scrollY);
  frames(60);

  const uint8_t* frame = headlessFramePixels();
  if (std::getenv("AURA_UPDATE_EXPECTED")) {
    ASSERT_TRUE(writeGrey(expectedPath, frame));
    GTEST_SKIP() << "wrote " << expectedPath;
  }
  std::vector<uint8_t> expected;
  ASSERT_TRUE(readGrey(expectedPath, &expected)) << "cannot read " << expectedPath;
  int32_t differing = 0, firstX = -1, firstY = -1;
  for (int32_t i = 0; i < screenWidth * screenHeight; i++) {
    if (frame[i] == expected[i]) continue;
    if (differing++ == 0) firstX = i % screenWidth, firstY = i / screenWidth;
  }
  if (differing > 0) {
    std::string actual = std::string(AURA_BINARY_DIR) + "/play-frame-actual.png";
    writeGrey(actual, frame);
    ADD_FAILURE() << differing << " pixels differ, the first at (" << firstX << ", " << firstY
                  << "); this frame is in " << actual;
  }
}

}  // namespace
