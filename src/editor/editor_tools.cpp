// The tools: painting, picking, placing, moving and erasing on the map, and the panel's buttons,
// palette, kinds, numbers and small map.
#include <algorithm>
#include <cstdint>

#include "editor/editor_state.h"
#include "world/world.h"

namespace {

// Turns presses and drags on the map and the panel into changes of the shared editor state. On the
// map the current tool decides: picking, erasing and placing finish within the press, while
// painting or grabbing an entry sets a gesture and the drag fields that dragOnMap then works from.
// Placing, erasing and changed numbers go through commitEdit here; a running gesture only calls
// refreshWorld, so dragging adds no history step from this code. Presses on the panel choose the
// tool, tile and kinds that later presses on the map use.
constexpr int32_t timeStep = 10;

// The centre of the tile under a world coordinate.
double tileCentre(double at) {
  // Integer division drops the offset within the tile. With a tileSize of 32, for instance, 70
  // becomes 2 * 32 + 16 = 80.
  return static_cast<int32_t>(at) / tileSize * tileSize + tileSize / 2;
}

// The entry under a world point, units before objects.
bool entryUnder(double x, double y, ActorList* list, int32_t* index) {
  // Where a unit and an object overlap, the unit wins. The outputs are written only on a hit.
  for (ActorList which : {unitList, objectList}) {
    const int32_t found = entryAt(editor.document, which, x, y);
    if (found >= 0) {
      *list = which;
      *index = found;
      return true;
    }
  }
  return false;
}

// The sum is clamped, so a value outside the range jumps to the nearest bound: with low 0, -50
// plus 1 becomes 0. At a limit nothing changes and no history step is made.
void changeValue(int32_t* value, int32_t step, int32_t low, int32_t high) {
  // In 64 bits: a stage file may hold any 32-bit value.
  const int32_t next = static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{*value} + step, int64_t{low}, int64_t{high}));
  if (next == *value) return;
  *value = next;
  commitEdit();
}

// The minus and plus buttons of one row of the panel.
void pressRowButtons(int32_t x, int32_t* value, int32_t step, int32_t low, int32_t high) {
  // Only x is tested here; the caller has already matched y to a row.
  if (x >= minusButtonLeft && x < minusButtonLeft + buttonSize)
    changeValue(value, -step, low, high);
  if (x >= plusButtonLeft && x < plusButtonLeft + buttonSize) changeValue(value, step, low, high);
}

bool paintingTool(Tool tool) {
  return tool == toolLine || tool == toolRectangle;
}

}  // namespace

void worldPoint(int32_t cursorX, int32_t cursorY, bool snap, double* x, double* y) {
  const int32_t worldX = cursorX + editor.viewX, worldY = cursorY + editor.viewY;
  *x = snap ? tileCentre(worldX) : worldX;
  *y = snap ? tileCentre(worldY) : worldY;
}

void deleteUnder(double x, double y) {
  ActorList list;
  int32_t index;
  // An erase over empty ground ends here and leaves no step in the history.
  if (!entryUnder(x, y, &list, &index)) return;
  setStatus(letterPlain, "deleted %s %d", list == unitList ? "unit" : "object", index);
  deleteEntry(&editor.document, list, index);
  commitEdit();
}

void pressOnMap(int32_t cursorX, int32_t cursorY) {
  const bool snap = !editor.keys.down[keyShift];
  double x, y;
  worldPoint(cursorX, cursorY, false, &x, &y);
  const int32_t row = static_cast<int32_t>(y) / tileSize,
                column = static_cast<int32_t>(x) / tileSize;
  switch (editor.tool) {
    case toolLine:
    case toolRectangle:
      // Copied before the first tile is painted, so that each drag step can start from a document
      // without the stroke.
      editor.dragBase = editor.document;
      editor.gesture = gesturePaint;
      editor.dragRow = row;
      editor.dragColumn = column;
      paintTile(&editor.document, row, column, editor.tile);
      refreshWorld();
      break;
    case toolPick:
      editor.tile = tileOf(editor.document, row, column);
      // Back to painting, so that the next press lays the picked tile.
      editor.tool = editor.paintTool;
      setStatus(letterPlain, "picked tile %d", editor.tile);
      break;
    case toolUnit:
    case toolObject: {
      const ActorList list = editor.tool == toolUnit ? unitList : objectList;
      const int32_t found = entryAt(editor.document, list, x, y);
      // Grabbing goes before placing, and the test uses the exact cursor point, not the snapped
      // one.
      if (found >= 0) {
        const Placement& entry = listEntries(editor.document, list)[found];
        editor.gesture = gestureMove;
        editor.dragList = list;
        editor.dragEntry = found;
        // With the entry at 100 and the cursor at 90 the offset is 10; a drag to 150 then puts the
        // entry at 160, without a jump to the cursor.
        editor.grabX = entry.x - x;
        editor.grabY = entry.y - y;
        break;
      }
      double placeX, placeY;
      worldPoint(cursorX, cursorY, snap, &placeX, &placeY);
      const int32_t kind = list == unitList ? editor.unitKind : editor.objectKind;
      if (placeEntry(&editor.document, list, placeX, placeY, kind) < 0) {
        setStatus(letterRed, "no room for more");
      } else {
        commitEdit();
      }
      break;
    }
    case toolErase:
      deleteUnder(x, y);
      break;
    case toolCount:
      break;
  }
}

void dragOnMap(int32_t cursorX, int32_t cursorY) {
  double x, y;
  worldPoint(cursorX, cursorY, false, &x, &y);
  // A drag can leave the map; the clamp keeps the indices valid for painting.
  const int32_t row = clampValue(static_cast<int32_t>(y) / tileSize, 0, mapRows - 1);
  const int32_t column = clampValue(static_cast<int32_t>(x) / tileSize, 0, mapColumns - 1);
  if (editor.gesture == gesturePaint) {
    // The shape is drawn afresh from the base each time. Without this, the lines and rectangles of
    // earlier cursor positions would stay behind.
    editor.document = editor.dragBase;
    if (editor.tool == toolRectangle) {
      paintRectangle(&editor.document, editor.dragRow, editor.dragColumn, row, column, editor.tile);
    } else {
      paintLine(&editor.document, editor.dragRow, editor.dragColumn, row, column, editor.tile);
    }
    refreshWorld();
  } else if (editor.gesture == gestureMove) {
    double toX = x + editor.grabX, toY = y + editor.grabY;
    // Shift is read at each step, so snapping can change during a drag. The entry's own position
    // is snapped, after the grab offset is added.
    if (!editor.keys.down[keyShift]) {
      toX = tileCentre(toX);
      toY = tileCentre(toY);
    }
    moveEntry(&editor.document, editor.dragList, editor.dragEntry, toX, toY);
    refreshWorld();
  }
}

void jumpTo(int32_t cursorX, int32_t cursorY) {
  const int32_t column = clampValue(cursorX - minimapArea.left, 0, mapColumns - 1);
  const int32_t row = clampValue(cursorY - minimapArea.top, 0, mapRows - 1);
  // One pixel of the small map is one tile. The view is centred on that tile's corner, and the
  // clamp stops it at the map's edges.
  editor.viewX = clampValue(column * tileSize - viewWidth / 2, 0, largestViewX);
  editor.viewY = clampValue(row * tileSize - viewHeight / 2, 0, largestViewY);
}

void pressOnPanel(int32_t x, int32_t y) {
  if (inside(toolButtons, x, y)) {
    const int32_t column = (x - toolButtons.left) / toolButtonWidth;
    const int32_t row = (y - toolButtons.top) / toolButtonHeight;
    // Buttons run row by row in the order of the Tool values; a cell past the last tool leaves the
    // tool as it was.
    const int32_t tool = row * toolColumns + column;
    if (column < toolColumns && tool < toolCount) editor.tool = static_cast<Tool>(tool);
    if (paintingTool(editor.tool)) editor.paintTool = editor.tool;
  } else if (inside(paletteArea, x, y)) {
    // The division must come before the multiplication to give a whole row: row 2, column 3 is
    // tile 2 * paletteColumns + 3.
    editor.tile =
        (y - paletteArea.top) / paletteCell * paletteColumns + (x - paletteArea.left) / paletteCell;
    if (!paintingTool(editor.tool)) editor.tool = editor.paintTool;
  } else if (inside(unitKindRow, x, y)) {
    editor.unitKind = (x - unitKindRow.left) / kindCell;
    editor.tool = toolUnit;
  } else if (inside(objectKindRow, x, y)) {
    editor.objectKind = (x - objectKindRow.left) / kindCell;
    editor.tool = toolObject;
  } else if (inside(minimapArea, x, y)) {
    editor.gesture = gestureJump;
    jumpTo(x, y);
  } else if (y >= timeRowTop && y < timeRowTop + buttonSize) {
    const int32_t step = editor.keys.down[keyShift] ? 1 : timeStep;
    pressRowButtons(x, &editor.document.timeLimit, step, shortestTimeLimit, longestTimeLimit);
  } else if (y >= spellRowTop && y < spellRowTop + spellCount * spellRowHeight) {
    // The range test above keeps this index between 0 and spellCount - 1.
    int32_t* stock = &editor.document.spells[(y - spellRowTop) / spellRowHeight];
    pressRowButtons(x, stock, 1, 0, largestSpellStock);
  }
}
