// The visible window of the tile map, drawn opaque from the tile sheet.
#include "render/map.h"

#include "gfx/bitmap.h"
#include "gfx/sheets.h"
#include "platform/devices.h"
#include "world/world.h"

namespace {

constexpr int32_t windowRows = 17;
constexpr int32_t windowColumns = 19;
constexpr int32_t sheetWidth = tileSheet.width;
constexpr int32_t sheetTiles = 90;  // 18 tiles a row, 5 rows

}  // namespace

void drawMap() {
  const int32_t firstRow = scrollY / tileSize;
  const int32_t firstColumn = scrollX / tileSize;
  const int32_t offsetX = scrollX % tileSize;
  const int32_t offsetY = scrollY % tileSize;
  for (int32_t i = 0; i < windowRows; i++) {
    for (int32_t j = 0; j < windowColumns; j++) {
      const int32_t code = tileAt(firstRow + i, firstColumn + j);
      // A code with no picture on the sheet would ask for pixels outside it: leave it out.
      if (code < 0 || code >= sheetTiles) continue;
      const int32_t left = (tileSize * code) % sheetWidth;
      const int32_t top = (tileSize * code) / sheetWidth * tileSize;
      bltClipped(backBuffer, tileSize * j - offsetX, tileSize * i - offsetY, surfaceSlotA,
                 Rect{left, top, left + tileSize, top + tileSize}, blitNoColorKey | blitWait);
    }
  }
}
