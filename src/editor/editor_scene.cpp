// The editor's scene: its surfaces, the keys and the mouse on the map and the panel, saving, undo,
// and the play-test that runs the play scene on the stage as edited and comes back.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "editor/editor.h"
#include "editor/editor_state.h"
#include "editor/history.h"
#include "editor/writer.h"
#include "gfx/bitmap.h"
#include "gfx/sheets.h"
#include "platform/devices.h"
#include "platform/input.h"
#include "platform/window.h"
#include "play/play.h"
#include "scene/scene.h"
#include "world/world.h"

EditorState editor;

namespace {

constexpr int32_t scrollStep = 10;
constexpr int32_t timeStep = 10;
constexpr Rect wholeScreen{0, 0, screenWidth, screenHeight};
constexpr Rect playField{0, 0, viewWidth, viewHeight};

bool keyWasDown[keyCount];
bool keyIsDown[keyCount];

void readKeys() {
  for (int32_t key = 1; key < keyCount; key++) {
    keyWasDown[key] = keyIsDown[key];
    keyIsDown[key] = (asyncKeyState(key) & 0x8000) != 0;
  }
}

bool pressed(int32_t key) {
  return keyIsDown[key] && !keyWasDown[key];
}

bool anyKeyPressed() {
  for (int32_t key = 1; key < keyCount; key++) {
    if (pressed(key)) return true;
  }
  return false;
}

int32_t clampValue(int32_t value, int32_t low, int32_t high) {
  return value < low ? low : value > high ? high : value;
}

bool inside(const Rect& rect, int32_t x, int32_t y) {
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// The palette entry nearest to a colour.
uint8_t nearestColour(const PaletteEntry* palette, int32_t red, int32_t green, int32_t blue) {
  int32_t best = 0, bestDistance = 1 << 30;
  for (int32_t i = 0; i < 254; i++) {
    const int32_t dr = palette[i].red - red, dg = palette[i].green - green,
                  db = palette[i].blue - blue;
    const int32_t distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return static_cast<uint8_t>(best);
}

void pickColours() {
  const PaletteEntry* palette = installedPaletteEntries(primarySurface);
  editor.white = nearestColour(palette, 255, 255, 255);
  editor.black = nearestColour(palette, 0, 0, 0);
  editor.yellow = nearestColour(palette, 255, 230, 0);
  editor.red = nearestColour(palette, 240, 30, 30);
  editor.cyan = nearestColour(palette, 0, 230, 255);
  editor.grey = nearestColour(palette, 130, 130, 140);
  editor.dark = nearestColour(palette, 40, 40, 50);
  // Each tile's colour on the small map: the pixel at its centre.
  LockedSurface tiles{};
  if (surfaceSlotA && lockSurface(surfaceSlotA, &tiles) == displayOk) {
    for (int32_t code = 0; code < 90; code++) {
      const int32_t x = (code % 18) * tileSize + tileSize / 2;
      const int32_t y = (code / 18) * tileSize + tileSize / 2;
      editor.minimapColours[code] =
          x < tiles.width && y < tiles.height ? tiles.pixels[y * tiles.pitch + x] : 0;
    }
    unlockSurface(surfaceSlotA);
  }
}

void refreshWorld() {
  applyToWorld(editor.document);
  scrollX = editor.viewX;
  scrollY = editor.viewY;
}

// An edit is done: it becomes one step of the history.
void commitEdit() {
  recordEdit(editor.document);
  refreshWorld();
}

bool unsaved() {
  return !sameDocument(editor.document, editor.saved) || editor.content.newStage;
}

void save() {
  char message[400];
  const bool ok = saveDocument(editor.document, &editor.content, message, sizeof message);
  if (ok) editor.saved = editor.document;
  setStatus(ok ? letterGreen : letterRed, "%s", message);
  // The read-back used the world tables.
  refreshWorld();
}

void undo() {
  if (undoEdit(&editor.document)) {
    setStatus(letterPlain, "undone: %d more back, %d forward", undoSteps(), redoSteps());
  } else {
    setStatus(letterPlain, "nothing to undo");
  }
  refreshWorld();
}

void redo() {
  if (redoEdit(&editor.document)) {
    setStatus(letterPlain, "redone: %d back, %d more forward", undoSteps(), redoSteps());
  } else {
    setStatus(letterPlain, "nothing to redo");
  }
  refreshWorld();
}

void createEditorSurfaces() {
  createSlotSurface(surfaceSlotA, tileSheet.width, tileSheet.height, surfaceOffscreenPlain, false);
  createSlotSurface(surfaceSlotB, spriteSheet.width, spriteSheet.height, surfaceOffscreenPlain,
                    true);
  createSlotSurface(surfaceSlotC, editorSheetWidth, editorSheetHeight, surfaceOffscreenPlain, true);
  loadBitmap(surfaceSlotB, spriteSheet.fileName);
  loadBitmap(surfaceSlotC, editorSheetFile);
  loadBitmap(surfaceSlotA, tileSheet.fileName);
}

void releaseEditorSurfaces() {
  releaseSlot(surfaceSlotA);
  releaseSlot(surfaceSlotB);
  releaseSlot(surfaceSlotC);
}

// --- the play-test

const char* const resultWords[] = {"stopped", "cleared", "failed"};

void endPlayTest(uint8_t result) {
  leavePlay();
  resetWorld(worldControls);
  editor.playTesting = false;
  setStatus(result == stageCleared ? letterGreen : letterPlain, "play-test: stage %s",
            resultWords[result <= stageFailed ? result : 0]);
  enterEditor();
}

void playTestFrame() {
  readKeys();
  if (pressed(keyEscape)) {
    endPlayTest(stagePlaying);
    return;
  }
  playFrame();
  // The end of the stage (or a stage key) names the next scene: the editor takes the run back.
  if (playFrameResult != stagePlaying || currentScene != playTestFrame) {
    endPlayTest(playFrameResult);
  }
}

void startPlayTest() {
  releaseEditorSurfaces();
  applyToWorld(editor.document);
  resetWorld(worldControls);
  playFrameResult = stagePlaying;
  editor.playTesting = true;
  clipCursor(&playField);
  setCursorPos(270, 240);
  std::printf("editor: play-test of stage %d\n", editor.content.stageIndex + 1);
  enterPlay();
  currentScene = playTestFrame;
}

// --- the mouse

// The world point under a screen point of the view; with snap, the centre of its tile.
void worldPoint(int32_t cursorX, int32_t cursorY, bool snap, double* x, double* y) {
  const int32_t worldX = cursorX + editor.viewX, worldY = cursorY + editor.viewY;
  if (snap) {
    *x = worldX / tileSize * tileSize + tileSize / 2;
    *y = worldY / tileSize * tileSize + tileSize / 2;
  } else {
    *x = worldX;
    *y = worldY;
  }
}

// The entry under a world point, units before objects.
bool entryUnder(double x, double y, ActorList* list, int32_t* index) {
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

void deleteUnder(double x, double y) {
  ActorList list;
  int32_t index;
  if (!entryUnder(x, y, &list, &index)) return;
  setStatus(letterPlain, "deleted %s %d", list == unitList ? "unit" : "object", index);
  deleteEntry(&editor.document, list, index);
  commitEdit();
}

void pressOnMap(int32_t cursorX, int32_t cursorY) {
  const bool snap = !keyIsDown[keyShift];
  double x, y;
  worldPoint(cursorX, cursorY, false, &x, &y);
  const int32_t row = static_cast<int32_t>(y) / tileSize,
                column = static_cast<int32_t>(x) / tileSize;
  switch (editor.tool) {
    case toolLine:
    case toolRectangle:
      editor.dragBase = editor.document;
      editor.gesture = gesturePaint;
      editor.dragRow = row;
      editor.dragColumn = column;
      paintTile(&editor.document, row, column, editor.tile);
      refreshWorld();
      break;
    case toolPick:
      editor.tile = tileOf(editor.document, row, column);
      editor.tool = editor.paintTool;
      setStatus(letterPlain, "picked tile %d", editor.tile);
      break;
    case toolUnit:
    case toolObject: {
      const ActorList list = editor.tool == toolUnit ? unitList : objectList;
      const int32_t found = entryAt(editor.document, list, x, y);
      if (found >= 0) {
        const Placement& entry = listEntries(editor.document, list)[found];
        editor.gesture = gestureMove;
        editor.dragList = list;
        editor.dragEntry = found;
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
  const int32_t row = clampValue(static_cast<int32_t>(y) / tileSize, 0, mapRows - 1);
  const int32_t column = clampValue(static_cast<int32_t>(x) / tileSize, 0, mapColumns - 1);
  if (editor.gesture == gesturePaint) {
    editor.document = editor.dragBase;
    if (editor.tool == toolRectangle) {
      paintRectangle(&editor.document, editor.dragRow, editor.dragColumn, row, column, editor.tile);
    } else {
      paintLine(&editor.document, editor.dragRow, editor.dragColumn, row, column, editor.tile);
    }
    refreshWorld();
  } else if (editor.gesture == gestureMove) {
    double toX = x + editor.grabX, toY = y + editor.grabY;
    if (!keyIsDown[keyShift]) {
      toX = static_cast<int32_t>(toX) / tileSize * tileSize + tileSize / 2;
      toY = static_cast<int32_t>(toY) / tileSize * tileSize + tileSize / 2;
    }
    moveEntry(&editor.document, editor.dragList, editor.dragEntry, toX, toY);
    refreshWorld();
  }
}

void jumpTo(int32_t cursorX, int32_t cursorY) {
  const int32_t column = clampValue(cursorX - minimapArea.left, 0, mapColumns - 1);
  const int32_t row = clampValue(cursorY - minimapArea.top, 0, mapRows - 1);
  editor.viewX = clampValue(column * tileSize - viewWidth / 2, 0, largestViewX);
  editor.viewY = clampValue(row * tileSize - viewHeight / 2, 0, largestViewY);
}

void changeValue(int32_t* value, int32_t step, int32_t low, int32_t high) {
  // In 64 bits: a stage file may hold any 32-bit value.
  const int32_t next = static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{*value} + step, int64_t{low}, int64_t{high}));
  if (next == *value) return;
  *value = next;
  commitEdit();
}

void pressOnPanel(int32_t x, int32_t y) {
  if (inside(toolButtons, x, y)) {
    const int32_t column = (x - toolButtons.left) / toolButtonWidth;
    const int32_t row = (y - toolButtons.top) / toolButtonHeight;
    const int32_t tool = row * 3 + column;
    if (column < 3 && tool < toolCount) editor.tool = static_cast<Tool>(tool);
    if (editor.tool == toolLine || editor.tool == toolRectangle) editor.paintTool = editor.tool;
  } else if (inside(paletteArea, x, y)) {
    editor.tile = (y - paletteArea.top) / paletteCell * 9 + (x - paletteArea.left) / paletteCell;
    if (editor.tool != toolLine && editor.tool != toolRectangle) editor.tool = editor.paintTool;
  } else if (inside(unitKindRow, x, y)) {
    editor.unitKind = (x - unitKindRow.left) / 20;
    editor.tool = toolUnit;
  } else if (inside(objectKindRow, x, y)) {
    editor.objectKind = (x - objectKindRow.left) / 20;
    editor.tool = toolObject;
  } else if (inside(minimapArea, x, y)) {
    editor.gesture = gestureJump;
    jumpTo(x, y);
  } else if (y >= timeRowTop && y < timeRowTop + buttonSize) {
    const int32_t step = keyIsDown[keyShift] ? 1 : timeStep;
    if (x >= minusButtonLeft && x < minusButtonLeft + buttonSize)
      changeValue(&editor.document.timeLimit, -step, shortestTimeLimit, longestTimeLimit);
    if (x >= plusButtonLeft && x < plusButtonLeft + buttonSize)
      changeValue(&editor.document.timeLimit, step, shortestTimeLimit, longestTimeLimit);
  } else if (y >= spellRowTop && y < spellRowTop + spellCount * spellRowHeight) {
    int32_t* stock = &editor.document.spells[(y - spellRowTop) / spellRowHeight];
    if (x >= minusButtonLeft && x < minusButtonLeft + buttonSize)
      changeValue(stock, -1, 0, largestSpellStock);
    if (x >= plusButtonLeft && x < plusButtonLeft + buttonSize)
      changeValue(stock, 1, 0, largestSpellStock);
  }
}

void readMouse(int32_t x, int32_t y) {
  const bool left = keyIsDown[keyLeftButton];
  if (pressed(keyLeftButton)) {
    if (x < viewWidth) {
      pressOnMap(x, y);
    } else {
      pressOnPanel(x, y);
    }
  } else if (left && editor.gesture == gestureJump) {
    jumpTo(x, y);
  } else if (left) {
    dragOnMap(x < viewWidth ? x : viewWidth - 1, y);
  } else if (editor.gesture != gestureNone) {
    if (editor.gesture != gestureJump) commitEdit();
    editor.gesture = gestureNone;
  }
  if (pressed(keyRightButton) && x < viewWidth && editor.gesture == gestureNone) {
    double worldX, worldY;
    worldPoint(x, y, false, &worldX, &worldY);
    deleteUnder(worldX, worldY);
  }
}

// --- the keys

void scrollWithKeys() {
  if (keyIsDown[keyLeft]) editor.viewX -= scrollStep;
  if (keyIsDown[keyRight]) editor.viewX += scrollStep;
  if (keyIsDown[keyUp]) editor.viewY -= scrollStep;
  if (keyIsDown[keyDown]) editor.viewY += scrollStep;
  editor.viewX = clampValue(editor.viewX, 0, largestViewX);
  editor.viewY = clampValue(editor.viewY, 0, largestViewY);
}

void leave() {
  std::printf("editor: left stage %d%s\n", editor.content.stageIndex + 1,
              unsaved() ? " without saving" : "");
  std::fflush(stdout);
  leaveEditor();
  postQuitMessage(0);
}

// Returns false when the frame ends here (the editor left or a play-test began).
bool readKeyCommands(int32_t cursorX, int32_t cursorY) {
  if (editor.askingToLeave) {
    if (pressed(keyEscape)) {
      leave();
      return false;
    }
    if (anyKeyPressed() || pressed(keyLeftButton) || pressed(keyRightButton)) {
      editor.askingToLeave = false;
      setStatus(letterPlain, "still editing");
    }
    return true;
  }
  if (pressed(keyEscape)) {
    if (!unsaved()) {
      leave();
      return false;
    }
    editor.askingToLeave = true;
    setStatus(letterRed, "unsaved changes: escape again leaves, any other key stays");
    return true;
  }
  if (editor.gesture != gestureNone) return true;
  const bool control = keyIsDown[keyControl];
  if (control && pressed(keyS)) save();
  if (control && pressed(keyZ)) undo();
  if (control && pressed(keyY)) redo();
  if (pressed(keyF1 + 4)) {
    startPlayTest();
    return false;
  }
  if (pressed(keyDelete) && cursorX < viewWidth) {
    double x, y;
    worldPoint(cursorX, cursorY, false, &x, &y);
    deleteUnder(x, y);
  }
  scrollWithKeys();
  return true;
}

}  // namespace

void setStatus(LetterColour colour, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(editor.status, sizeof editor.status, format, arguments);
  va_end(arguments);
  editor.statusColour = colour;
  std::printf("editor: %s\n", editor.status);
  std::fflush(stdout);
}

bool openEditor(int32_t index, char* message, size_t messageSize) {
  // Read straight into the editor's record: a whole record on the stack would be large.
  if (!loadDocument(index, &editor.document, &editor.content, message, messageSize)) return false;
  editor.saved = editor.document;
  editor.tool = editor.paintTool = toolLine;
  editor.tile = 0;
  editor.unitKind = kindStriker;
  editor.objectKind = kindGoal;
  editor.viewX = clampValue(editor.document.scrollX, 0, largestViewX);
  editor.viewY = clampValue(editor.document.scrollY, 0, largestViewY);
  editor.gesture = gestureNone;
  editor.askingToLeave = false;
  editor.playTesting = false;
  editor.frame = 0;
  editor.open = true;
  stageIndex = index;
  startHistory(editor.document);
  std::snprintf(editor.status, sizeof editor.status, "%s stage %d",
                editor.content.newStage ? "new" : "editing", index + 1);
  editor.statusColour = letterPlain;
  return true;
}

bool editorOpen() {
  return editor.open;
}

void enterEditor() {
  // A stage key pressed in a play-test may have moved the stage counter.
  stageIndex = editor.content.stageIndex;
  createEditorSurfaces();
  pickColours();
  clipCursor(&wholeScreen);
  refreshWorld();
  readKeys();
  currentScene = editorFrame;
}

void editorFrame() {
  readKeys();
  Point cursor{0, 0};
  getCursorPos(&cursor);
  if (!readKeyCommands(cursor.x, cursor.y)) return;
  readMouse(cursor.x, cursor.y);
  editor.problem = firstProblem(editor.document);
  scrollX = editor.viewX;
  scrollY = editor.viewY;
  drawEditor(cursor.x, cursor.y);
  editor.frame++;
  flip(primarySurface);
}

void leaveEditor() {
  releaseEditorSurfaces();
  editor.open = false;
}
