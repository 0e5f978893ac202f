// The whole map of one stage drawn off-screen from the game's sheets and written as a PNG file.
#include "app/stage_picture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gfx/bitmap.h"
#include "gfx/sheets.h"
#include "platform/devices.h"
#include "platform/files.h"
#include "platform/screenshot.h"
#include "render/sprites.h"
#include "stage/kinds.h"
#include "stage/records.h"
#include "stage/stage.h"
#include "world/world.h"

namespace {

constexpr int32_t viewWidth = playField.right - playField.left;
constexpr int32_t viewHeight = 480;
constexpr int32_t tileSheetTiles = 90;
constexpr uint8_t transparentIndex = 254;
constexpr int32_t outlineWidth = 3;

static_assert(stagePictureWidth == mapColumns * tileSize &&
              stagePictureHeight == mapRows * tileSize);

// The composed picture, one palette index a pixel, and one RGB row for the file.
uint8_t picture[stagePictureHeight][stagePictureWidth];
// The stage drawn, as the stage reader gives it.
StageRecord stage;

struct Rgb {
  uint8_t red, green, blue;
};

// The start view and the reach of the view, drawn over the picture in exact colours.
struct Outline {
  Rect rect;
  Rgb colour;
};

// Copies a sheet rectangle to (x, y) of the picture, cut at the picture's edges; keyed copies
// leave out the transparent index. Rectangles outside the sheet copy nothing.
void copyFromSheet(const LockedSurface& sheet, Rect source, int64_t x, int64_t y, bool keyed) {
  if (source.left < 0 || source.top < 0 || source.right > sheet.width ||
      source.bottom > sheet.height || source.right <= source.left || source.bottom <= source.top)
    return;
  for (int32_t row = source.top; row < source.bottom; row++) {
    const int64_t atY = y + (row - source.top);
    if (atY < 0 || atY >= stagePictureHeight) continue;
    const uint8_t* from = sheet.pixels + static_cast<size_t>(row) * sheet.pitch;
    for (int32_t column = source.left; column < source.right; column++) {
      const int64_t atX = x + (column - source.left);
      if (atX < 0 || atX >= stagePictureWidth) continue;
      const uint8_t index = from[column];
      if (keyed && index == transparentIndex) continue;
      picture[atY][atX] = index;
    }
  }
}

// The integer part of a world coordinate plus an offset, as the play screen places a sprite.
int64_t spriteEdge(double position, int32_t offset) {
  const double edge = position + offset;
  if (!(edge > -1.0e9 && edge < 1.0e9)) return -1000000000;  // far outside: drawn nowhere
  return static_cast<int64_t>(edge);
}

void drawTiles(const LockedSurface& tiles) {
  for (int32_t row = 0; row < mapRows; row++) {
    for (int32_t column = 0; column < mapColumns; column++) {
      const int32_t code = recordTile(stage, row, column);
      const int64_t x = int64_t{column} * tileSize;
      const int64_t y = int64_t{row} * tileSize;
      if (code < 0 || code >= tileSheetTiles) {
        // A code without a picture on the sheet shows black.
        for (int32_t i = 0; i < tileSize; i++) std::memset(&picture[y + i][x], 0, tileSize);
        continue;
      }
      const int32_t left = (tileSize * code) % tileSheet.width;
      const int32_t top = (tileSize * code) / tileSheet.width * tileSize;
      copyFromSheet(tiles, Rect{left, top, left + tileSize, top + tileSize}, x, y, false);
    }
  }
}

// Each entry's picture as a stage starts, placed by its kind's body box.
void drawList(const LockedSurface& sprites, const Placement* list, int32_t count,
              const KindSetup* kinds, const Rect* pictures) {
  for (int32_t i = 0; i < count; i++) {
    const int8_t kind = kindByte(list[i].kind);
    if (kind < 0 || kind >= kindCount) continue;
    const Rect& box = kinds[kind].box;
    copyFromSheet(sprites, pictures[kind], spriteEdge(list[i].x, box.left),
                  spriteEdge(list[i].y, box.top), true);
  }
}

// Units first and objects over them, in the order of a play frame.
void drawActors(const LockedSurface& sprites) {
  drawList(sprites, stage.units, stage.unitCount, unitKinds, unitStartPictures);
  drawList(sprites, stage.objects, stage.objectCount, objectKinds, objectStartPictures);
}

bool onOutline(const Rect& rect, int32_t x, int32_t y) {
  if (x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom) return false;
  return x < rect.left + outlineWidth || x >= rect.right - outlineWidth ||
         y < rect.top + outlineWidth || y >= rect.bottom - outlineWidth;
}

// What the view shows from the scroll position (left, top) to (lastLeft, lastTop), kept within the
// 32-bit range whatever the stage file says.
Rect viewSpan(int32_t left, int32_t top, int32_t lastLeft, int32_t lastTop) {
  const auto limit = [](int64_t value) {
    return static_cast<int32_t>(value < -(int64_t{1} << 30)  ? -(int64_t{1} << 30)
                                : value > (int64_t{1} << 30) ? (int64_t{1} << 30)
                                                             : value);
  };
  return Rect{limit(left), limit(top), limit(int64_t{lastLeft} + viewWidth),
              limit(int64_t{lastTop} + viewHeight)};
}

struct PictureRows {
  const PaletteEntry* palette;
  const Outline* outlines;
  int32_t outlineCount;
  int32_t shrink;  // each written pixel is the mean of shrink x shrink pixels of the picture
  Rect area;       // the part of the picture written
};

Rgb pictureColour(const PictureRows& rows, int32_t x, int32_t y) {
  const PaletteEntry& entry = rows.palette[picture[y][x]];
  Rgb colour{entry.red, entry.green, entry.blue};
  for (int32_t i = 0; i < rows.outlineCount; i++) {
    if (onOutline(rows.outlines[i].rect, x, y)) colour = rows.outlines[i].colour;
  }
  return colour;
}

void pictureRow(int32_t y, uint8_t* rgb, void* context) {
  const PictureRows* rows = static_cast<const PictureRows*>(context);
  const int32_t shrink = rows->shrink;
  const int32_t area = shrink * shrink;
  const Rect& part = rows->area;
  for (int32_t x = 0; x < (part.right - part.left) / shrink; x++) {
    int32_t red = 0, green = 0, blue = 0;
    for (int32_t dy = 0; dy < shrink; dy++) {
      for (int32_t dx = 0; dx < shrink; dx++) {
        Rgb colour =
            pictureColour(*rows, part.left + x * shrink + dx, part.top + y * shrink + dy);
        red += colour.red;
        green += colour.green;
        blue += colour.blue;
      }
    }
    rgb[3 * x] = static_cast<uint8_t>(red / area);
    rgb[3 * x + 1] = static_cast<uint8_t>(green / area);
    rgb[3 * x + 2] = static_cast<uint8_t>(blue / area);
  }
}

bool writePicture(const char* path, const PaletteEntry* palette, const Outline* outlines,
                  int32_t outlineCount, int32_t shrink, const Rect& area) {
  PictureRows rows{palette, outlines, outlineCount, shrink, area};
  return writePng(path, (area.right - area.left) / shrink, (area.bottom - area.top) / shrink,
                  pictureRow, &rows);
}

// The part of the picture the view can reach, within the picture, at least a shrink square.
Rect reachableArea(const Rect& reach, int32_t shrink) {
  Rect area{std::clamp(reach.left, 0, stagePictureWidth - shrink),
            std::clamp(reach.top, 0, stagePictureHeight - shrink),
            std::clamp(reach.right, 0, stagePictureWidth),
            std::clamp(reach.bottom, 0, stagePictureHeight)};
  area.right = std::max(area.right, area.left + shrink);
  area.bottom = std::max(area.bottom, area.top + shrink);
  return area;
}

}  // namespace

int renderStagePicture(int32_t index, const char* pngPath, int32_t shrink, int32_t fitWidth) {
  if (!contentHoldsStage(index)) return 1;
  if (shrink < 1 || shrink > maxStagePictureShrink) {
    std::fprintf(stderr, "aura-tactics: a stage picture shrinks by 1 to %d, not %d\n",
                 maxStagePictureShrink, shrink);
    return 1;
  }
  if (!pngPath || !*pngPath) {
    std::fprintf(stderr, "aura-tactics: no file name for the stage picture\n");
    return 1;
  }
  constexpr const char* sheets[2] = {tileSheet.fileName, spriteSheet.fileName};
  for (const char* sheet : sheets) {
    if (!fileReadable(sheet)) {
      std::fprintf(stderr, "aura-tactics: cannot read \"%s\" for the stage picture\n", sheet);
      return 1;
    }
  }
  DisplayDevice* device = directDraw;
  const bool ownDevice = !device;
  if (ownDevice) device = createDisplayDevice();
  Surface* tiles = createSurface(device, tileSheet.width, tileSheet.height, surfaceOffscreenPlain);
  Surface* sprites =
      createSurface(device, spriteSheet.width, spriteSheet.height, surfaceOffscreenPlain);
  int status = 1;
  LockedSurface tilePixels{};
  LockedSurface spritePixels{};
  if (!tiles || !sprites) {
    std::fprintf(stderr, "aura-tactics: no display device for the stage picture\n");
  } else {
    readStageRecord(stageFileNames, index, &stage);
    // The two sheets share one colour table; keep the run's own palettes as they were.
    PaletteEntry savedBase[256];
    PaletteEntry savedFade[256];
    std::memcpy(savedBase, basePalette, sizeof savedBase);
    std::memcpy(savedFade, fadePalette, sizeof savedFade);
    loadBitmap(tiles, tileSheet.fileName);
    loadBitmapKeepPalette(sprites, spriteSheet.fileName);
    PaletteEntry colours[256];
    std::memcpy(colours, basePalette, sizeof colours);
    std::memcpy(basePalette, savedBase, sizeof savedBase);
    std::memcpy(fadePalette, savedFade, sizeof savedFade);

    if (lockSurface(tiles, &tilePixels) == displayOk &&
        lockSurface(sprites, &spritePixels) == displayOk) {
      drawTiles(tilePixels);
      drawActors(spritePixels);
      const Outline outlines[2] = {
          {viewSpan(0, 0, stage.scrollMaxX, stage.scrollMaxY), Rgb{0, 230, 255}},
          {viewSpan(stage.scrollX, stage.scrollY, stage.scrollX, stage.scrollY), Rgb{255, 230, 0}},
      };
      Rect area{0, 0, stagePictureWidth, stagePictureHeight};
      if (fitWidth > 0) {
        // The reachable part alone, shrunk by the least whole factor that fits the width.
        const Rect reach = reachableArea(outlines[0].rect, 1);
        shrink = std::clamp((reach.right - reach.left + fitWidth - 1) / fitWidth, 1,
                            maxStagePictureShrink);
        area = reachableArea(outlines[0].rect, shrink);
      }
      if (writePicture(pngPath, colours, outlines, 2, shrink, area)) {
        status = 0;
      } else {
        std::fprintf(stderr, "aura-tactics: cannot write the stage picture %s\n", pngPath);
      }
    }
    if (tilePixels.pixels) unlockSurface(tiles);
    if (spritePixels.pixels) unlockSurface(sprites);
  }
  releaseSurface(tiles);
  releaseSurface(sprites);
  if (ownDevice && device) releaseDisplayDevice(device);
  return status;
}
