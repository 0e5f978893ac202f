// The stage picture: the whole map of a built stage composed from the game's sheets, the start
// view and the view's reach outlined, and the refusals when it cannot be made.
#include "app/stage_picture.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/bitmap_file.h"
#include "platform/headless/headless.h"
#include "stage/records.h"
#include "world/world.h"

namespace fs = std::filesystem;

namespace {

struct RgbPicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;  // red, green, blue
};

bool readPng(const fs::path& path, RgbPicture* out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out->width = static_cast<int32_t>(image.width);
  out->height = static_cast<int32_t>(image.height);
  out->pixels.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out->pixels.data(), 0, nullptr) != 0;
}

std::vector<uint8_t> pixelAt(const RgbPicture& picture, int32_t x, int32_t y) {
  const size_t at = (static_cast<size_t>(y) * picture.width + x) * 3;
  return {picture.pixels[at], picture.pixels[at + 1], picture.pixels[at + 2]};
}

std::vector<uint8_t> sheetColour(const DecodedBitmap& sheet, int32_t x, int32_t y) {
  const PaletteEntry& entry =
      sheet.palette[sheet.indices[static_cast<size_t>(y) * sheet.width + x]];
  return {entry.red, entry.green, entry.blue};
}

// Runs in the built content directory with a headless backend and no device objects, as the
// command line tool does.
class StagePictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = fs::current_path();
    fs::current_path(AURA_CONTENT_DIR);
    installHeadlessBackend(HeadlessOptions{});
    output =
        fs::temp_directory_path() / ("aura-stage-picture-" + std::to_string(getpid()) + ".png");
  }
  void TearDown() override {
    fs::remove(output);
    fs::current_path(previous);
  }
  fs::path previous;
  fs::path output;
};

TEST_F(StagePictureTest, DrawsTheMapTheSquadAndTheOutlines) {
  ASSERT_EQ(renderStagePicture(0, output.c_str()), 0);
  // The picture is of the stage as the stage reader gives it; the world is left alone.
  static StageRecord stage;
  ASSERT_TRUE(readStageRecord(stageFileNames, 0, &stage));
  RgbPicture picture;
  ASSERT_TRUE(readPng(output, &picture));
  ASSERT_EQ(picture.width, stagePictureWidth);
  ASSERT_EQ(picture.height, stagePictureHeight);

  DecodedBitmap tiles, sprites;
  std::string reason;
  ASSERT_TRUE(readBitmapFile("back.BMP", &tiles, &reason)) << reason;
  ASSERT_TRUE(readBitmapFile("char.BMP", &sprites, &reason)) << reason;

  // A ground cell far from every sprite and outline shows its tile picture pixel for pixel.
  const int32_t row = 3, column = 20;
  const int32_t code = recordTile(stage, row, column);
  const int32_t sheetLeft = (30 * code) % 540, sheetTop = (30 * code) / 540 * 30;
  for (int32_t offset : {0, 13, 29}) {
    EXPECT_EQ(pixelAt(picture, 30 * column + offset, 30 * row + offset),
              sheetColour(tiles, sheetLeft + offset, sheetTop + offset))
        << "tile offset " << offset;
  }

  // The goal's first picture sits centred on it, drawn through its transparent index.
  const Placement& goal = stage.objects[0];
  ASSERT_EQ(goal.kind, 0);
  int32_t drawn = 0;
  for (int32_t y = 0; y < 60; y++) {
    for (int32_t x = 0; x < 60; x++) {
      if (sprites.indices[static_cast<size_t>(377 + y) * sprites.width + x] == 254) continue;
      EXPECT_EQ(pixelAt(picture, static_cast<int32_t>(goal.x) - 30 + x,
                        static_cast<int32_t>(goal.y) - 30 + y),
                sheetColour(sprites, x, 377 + y));
      drawn++;
    }
  }
  EXPECT_GT(drawn, 0);

  // The start view in yellow, drawn over the reach of the view in cyan.
  const std::vector<uint8_t> yellow{255, 230, 0}, cyan{0, 230, 255};
  EXPECT_EQ(pixelAt(picture, stage.scrollX + 1, stage.scrollY + 1), yellow);
  EXPECT_EQ(pixelAt(picture, stage.scrollX + 539, stage.scrollY + 479), yellow);
  EXPECT_EQ(pixelAt(picture, stage.scrollMaxX + 539, 1), cyan);
  EXPECT_EQ(pixelAt(picture, 1, stage.scrollMaxY + 479), cyan);
  EXPECT_NE(pixelAt(picture, stage.scrollMaxX + 540, stage.scrollMaxY + 480), cyan);
}

TEST_F(StagePictureTest, RefusesWhatItCannotMake) {
  const struct {
    int32_t stage;
    std::string path;
  } cases[] = {
      {-1, output.string()},
      {stageCount, output.string()},
      {0, ""},
      {0, "/nonexistent-folder/stage.png"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(renderStagePicture(c.stage, c.path.c_str()), 1) << c.stage << " " << c.path;
    EXPECT_FALSE(fs::exists(output)) << c.stage << " " << c.path;
  }
}

}  // namespace
