// The editor's picture: the map view with the squad and the objects, the small pictures of the
// tiles, the editor's letters, and the whole frame with its cursor.
#include <cctype>
#include <cstring>

#include "editor/editor_state.h"
#include "gfx/bitmap.h"
#include "gfx/sheet_pictures.h"
#include "gfx/sheets.h"
#include "platform/devices.h"
#include "render/map.h"
#include "render/sprites.h"
#include "world/world.h"

namespace {

// Pixels in the sheet's key colour are left out, so the map shows through around a figure.
constexpr uint32_t keyed = blitSourceColorKey | blitWait;
constexpr int32_t tileSheetColumns = tileSheet.width / tileSize;
constexpr int32_t paletteStride = tileSize / paletteCell;  // every third pixel of a tile
constexpr int32_t unknownKindHalf = 5;                     // the frame of an entry of no kind
constexpr int32_t problemMarkHalf = 17;                    // the blinking frame of a problem
constexpr int32_t problemBlinkFrames = 15;

// Narrows the kind to its signed low byte, as the live check does: 256 becomes 0 and is drawn as
// kind 0, while 255 becomes -1 and gets the plain frame.
int8_t lowByte(int32_t kind) {
  return static_cast<int8_t>(static_cast<uint8_t>(kind & 0xff));
}

// A world coordinate on the screen; one that is not a sane number lands far off the screen.
constexpr double saneCoordinate = 1.0e6;
// Far enough left of and above the view that drawFrame cuts such a frame away completely.
constexpr int32_t farOffScreen = -100000;

int32_t onScreen(double world, int32_t view) {
  // Written as a negated range so that NaN, which fails both comparisons, is caught too. Casting a
  // double that does not fit into 32 bits would be undefined.
  if (!(world > -saneCoordinate && world < saneCoordinate)) return farOffScreen;
  return static_cast<int32_t>(world) - view;
}

// A square frame of the given half size round a point of the view.
Rect squareAround(int32_t x, int32_t y, int32_t half) {
  // The right and bottom edges are exclusive, hence the + 1: a half size of 5 gives 11 pixels with
  // the point in the middle.
  return Rect{x - half, y - half, x + half + 1, y + half + 1};
}

void drawEntries(ActorList list, const Rect* pictures) {
  const Placement* entries = listEntries(editor.document, list);
  for (int32_t i = 0; i < listCount(editor.document, list); i++) {
    const Placement& e = entries[i];
    const int32_t x = onScreen(e.x, editor.viewX), y = onScreen(e.y, editor.viewY);
    const Rect box = entryBox(list, e.kind);
    const int8_t kind = lowByte(e.kind);
    // This range test also guards the index into pictures.
    if (kind >= 0 && kind < kindCount) {
      // The box is relative to the entry's centre, so its left and top give the picture's corner:
      // a centre at 100 with box.left at -15 draws from 85.
      bltClipped(backBuffer, x + box.left, y + box.top, surfaceSlotB, pictures[kind], keyed);
    } else {
      drawFrame(squareAround(x, y, unknownKindHalf), editor.white, viewArea);
    }
    // Entries beyond the table are shown framed in red.
    if (i >= (list == unitList ? maxUnits : maxObjects)) {
      // The body box includes its right and bottom edges while a frame excludes them, so both get
      // one pixel more.
      drawFrame(Rect{x + box.left, y + box.top, x + box.right + 1, y + box.bottom + 1}, editor.red,
                viewArea);
    }
  }
}

void drawMapView(int32_t cursorX, int32_t cursorY) {
  drawMap();
  drawEntries(unitList, unitStartPictures);
  drawEntries(objectList, objectStartPictures);
  // The problem's place blinks.
  if (editor.problem.kind != problemNone && editor.problem.hasPlace &&
      (editor.frame / problemBlinkFrames) % 2 == 0) {
    const int32_t x = onScreen(editor.problem.x, editor.viewX);
    const int32_t y = onScreen(editor.problem.y, editor.viewY);
    const uint8_t colour = editor.problem.fatal ? editor.red : editor.yellow;
    drawFrame(squareAround(x, y, problemMarkHalf), colour, viewArea);
    // A second frame one pixel further in makes the mark two pixels thick.
    drawFrame(squareAround(x, y, problemMarkHalf - 1), colour, viewArea);
  }
  // Right of the map view the cursor is over no cell, so no cell is outlined.
  if (cursorX >= viewWidth) return;
  const int32_t column = (cursorX + editor.viewX) / tileSize;
  const int32_t row = (cursorY + editor.viewY) / tileSize;
  const bool painting = editor.tool == toolLine || editor.tool == toolRectangle;
  // The drag may run in either direction, so the smaller cell becomes the left or top edge. The +
  // 1 takes in the far cell: from column 7 back to column 4 the frame runs from the start of 4 to
  // the start of 8.
  if (editor.gesture == gesturePaint && editor.tool == toolRectangle) {
    const int32_t left = (column < editor.dragColumn ? column : editor.dragColumn);
    const int32_t right = (column > editor.dragColumn ? column : editor.dragColumn) + 1;
    const int32_t top = (row < editor.dragRow ? row : editor.dragRow);
    const int32_t bottom = (row > editor.dragRow ? row : editor.dragRow) + 1;
    drawFrame(Rect{left * tileSize - editor.viewX, top * tileSize - editor.viewY,
                   right * tileSize - editor.viewX, bottom * tileSize - editor.viewY},
              editor.yellow, viewArea);
  } else if (painting || editor.tool == toolPick) {
    // Converts back from the cell to the screen, which snaps the outline to the tiles. With
    // 30-pixel tiles, cursor 95 and view 40 give 135 / 30 = column 4, drawn from 120 - 40 = 80.
    const int32_t x = column * tileSize - editor.viewX, y = row * tileSize - editor.viewY;
    drawFrame(Rect{x, y, x + tileSize, y + tileSize}, editor.yellow, viewArea);
  }
}

}  // namespace

void fillArea(const Rect& rect, uint8_t colour) {
  colorFill(backBuffer, &rect, colour);
}

// Draws four strips one pixel thick and cuts each to the area separately. A frame partly outside
// therefore shows only its real edges, with no false edge along the border of the area.
void drawFrame(Rect r, uint8_t colour, const Rect& area) {
  auto cut = [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
    left = left < area.left ? area.left : left;
    top = top < area.top ? area.top : top;
    right = right > area.right ? area.right : right;
    bottom = bottom > area.bottom ? area.bottom : bottom;
    // A strip that lies wholly outside ends up with its edges crossed or equal and is dropped
    // here.
    if (left < right && top < bottom) fillArea(Rect{left, top, right, bottom}, colour);
  };
  cut(r.left, r.top, r.right, r.top + 1);
  cut(r.left, r.bottom - 1, r.right, r.bottom);
  cut(r.left, r.top, r.left + 1, r.bottom);
  cut(r.right - 1, r.top, r.right, r.bottom);
}

void drawSmallPictures() {
  LockedSurface screen{}, tiles{};
  if (lockSurface(backBuffer, &screen) != displayOk) return;
  // Without the tile sheet the palette is left out, but the minimap is still drawn.
  const bool haveTiles = surfaceSlotA && lockSurface(surfaceSlotA, &tiles) == displayOk;
  auto put = [&](int32_t x, int32_t y, uint8_t colour) {
    // Writes go straight into the locked pixels, so each one is tested against the screen. Rows
    // are pitch bytes apart, which need not equal the width.
    if (x >= 0 && y >= 0 && x < screen.width && y < screen.height)
      screen.pixels[y * screen.pitch + x] = colour;
  };
  if (haveTiles) {
    // Every third pixel of each tile: 10 x 10 pictures of the 30 x 30 tiles.
    for (int32_t code = 0; code < paletteTiles; code++) {
      const int32_t left = paletteArea.left + code % paletteColumns * paletteCell;
      const int32_t top = paletteArea.top + code / paletteColumns * paletteCell;
      const int32_t fromX = code % tileSheetColumns * tileSize;
      const int32_t fromY = code / tileSheetColumns * tileSize;
      for (int32_t y = 0; y < paletteCell; y++) {
        for (int32_t x = 0; x < paletteCell; x++) {
          // The + 1 takes the middle pixel of each 3 x 3 block: x = 0 reads pixel 1 of the tile
          // and x = 9 reads pixel 28.
          const int32_t sx = fromX + paletteStride * x + 1, sy = fromY + paletteStride * y + 1;
          if (sx < tiles.width && sy < tiles.height)
            put(left + x, top + y, tiles.pixels[sy * tiles.pitch + sx]);
        }
      }
    }
    unlockSurface(surfaceSlotA);
  }
  for (int32_t row = 0; row < mapRows; row++) {
    for (int32_t column = 0; column < mapColumns; column++) {
      // The minimap gives each tile one pixel. Its colour is looked up by tile code, and codes
      // outside the palette come out black.
      const int32_t code = tileOf(editor.document, row, column);
      put(minimapArea.left + column, minimapArea.top + row,
          code >= 0 && code < paletteTiles ? editor.minimapColours[code] : editor.black);
    }
  }
  // Objects go first, so a unit on the same tile covers the object's pixel.
  for (ActorList list : {objectList, unitList}) {
    const Placement* entries = listEntries(editor.document, list);
    for (int32_t i = 0; i < listCount(editor.document, list); i++) {
      const double x = entries[i].x, y = entries[i].y;
      // Negated like the test in onScreen, so that NaN is skipped along with positions off the
      // map.
      if (!(x >= 0 && y >= 0 && x < mapColumns * tileSize && y < mapRows * tileSize)) continue;
      put(minimapArea.left + static_cast<int32_t>(x) / tileSize,
          minimapArea.top + static_cast<int32_t>(y) / tileSize,
          list == unitList ? editor.white : editor.red);
    }
  }
  unlockSurface(backBuffer);
}

int32_t drawLetters(const char* text, int32_t x, int32_t y, LetterColour colour) {
  for (const char* c = text; *c; c++, x += letterWidth) {
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    const char* at = std::strchr(editorLetters, upper);
    // A character without a picture is skipped, but x still moves on, so it leaves a gap one
    // letter wide.
    if (!at || upper == ' ' || *at == 0) continue;
    const int32_t cell = static_cast<int32_t>(at - editorLetters);
    // The sheet has one column per letter, in the order of editorLetters, and one row per colour.
    bltClipped(backBuffer, x, y, surfaceSlotC,
               Rect{cell * letterWidth, colour * letterHeight, (cell + 1) * letterWidth,
                    (colour + 1) * letterHeight},
               keyed);
  }
  // The position just after the text, from which a caller can continue the line.
  return x;
}

void drawEditor(int32_t cursorX, int32_t cursorY) {
  if (editor.helpShown) {
    drawHelpPage();
  } else {
    drawMapView(cursorX, cursorY);
  }
  // The panel is drawn after the view or the help page, and the cursor last, so that it stays on
  // top of everything.
  drawPanel(cursorX, cursorY);
  // Shifts the picture so that its hot spot, not its corner, lies on the cursor position.
  bltClipped(backBuffer, cursorX - cursorHotSpot.x, cursorY - cursorHotSpot.y, surfaceSlotB,
             cursorPicture, keyed);
}
