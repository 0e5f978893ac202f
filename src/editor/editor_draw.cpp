// The editor's picture: the map view with the squad and the objects, and the panel with the tools,
// the tile palette, the kinds, the time and the charges, the small map and the editor's words.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "editor/editor_state.h"
#include "editor/history.h"
#include "editor/kind_names.h"
#include "gfx/bitmap.h"
#include "platform/devices.h"
#include "render/map.h"
#include "render/sprites.h"
#include "world/world.h"

namespace {

constexpr uint32_t keyed = blitSourceColorKey | blitWait;
constexpr uint8_t panelColour = 255;
constexpr int32_t paletteTiles = 90;

constexpr Rect cursorPicture{84, 0, 101, 17};
constexpr Rect spellIcons[spellCount] = {
    {130, 12, 140, 22}, {177, 12, 187, 22}, {188, 12, 198, 22}, {199, 12, 209, 22}};

const char* const toolNames[toolCount] = {"line", "rect", "pick", "unit", "obj", "erase"};
const char* const toolWords[toolCount] = {"paint tiles", "paint tiles",   "pick a tile",
                                          "place units", "place objects", "erase"};
const char* const toolHelp[toolCount] = {
    "click paints a tile, a drag a line",
    "a drag paints a rectangle",
    "click a tile of the map to paint with it",
    "click places the kind chosen below, drag moves one. shift: not on tile centres",
    "click places the kind chosen below, drag moves one. shift: not on tile centres",
    "click a unit or an object to delete it",
};

int8_t lowByte(int32_t kind) {
  return static_cast<int8_t>(static_cast<uint8_t>(kind & 0xff));
}

void fill(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t colour) {
  const Rect rect{left, top, right, bottom};
  colorFill(backBuffer, &rect, colour);
}

// A one-pixel frame, cut to the given area.
void frame(Rect r, uint8_t colour, const Rect& area) {
  auto cut = [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
    left = left < area.left ? area.left : left;
    top = top < area.top ? area.top : top;
    right = right > area.right ? area.right : right;
    bottom = bottom > area.bottom ? area.bottom : bottom;
    if (left < right && top < bottom) fill(left, top, right, bottom, colour);
  };
  cut(r.left, r.top, r.right, r.top + 1);
  cut(r.left, r.bottom - 1, r.right, r.bottom);
  cut(r.left, r.top, r.left + 1, r.bottom);
  cut(r.right - 1, r.top, r.right, r.bottom);
}

constexpr Rect viewArea{0, 0, viewWidth, viewHeight};

int32_t onScreen(double world, int32_t view) {
  if (!(world > -1.0e6 && world < 1.0e6)) return -100000;
  return static_cast<int32_t>(world) - view;
}

void drawEntries(ActorList list, const Rect* pictures) {
  const Placement* entries = listEntries(editor.document, list);
  for (int32_t i = 0; i < listCount(editor.document, list); i++) {
    const Placement& e = entries[i];
    const int32_t x = onScreen(e.x, editor.viewX), y = onScreen(e.y, editor.viewY);
    const Rect box = entryBox(list, e.kind);
    const int8_t kind = lowByte(e.kind);
    if (kind >= 0 && kind < kindCount) {
      bltClipped(backBuffer, x + box.left, y + box.top, surfaceSlotB, pictures[kind], keyed);
    } else {
      frame(Rect{x - 5, y - 5, x + 6, y + 6}, editor.white, viewArea);
    }
    // Entries beyond the table are shown crossed out in red.
    if (i >= (list == unitList ? maxUnits : maxObjects)) {
      frame(Rect{x + box.left, y + box.top, x + box.right + 1, y + box.bottom + 1}, editor.red,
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
      (editor.frame / 15) % 2 == 0) {
    const int32_t x = onScreen(editor.problem.x, editor.viewX);
    const int32_t y = onScreen(editor.problem.y, editor.viewY);
    frame(Rect{x - 17, y - 17, x + 18, y + 18}, editor.problem.fatal ? editor.red : editor.yellow,
          viewArea);
    frame(Rect{x - 16, y - 16, x + 17, y + 17}, editor.problem.fatal ? editor.red : editor.yellow,
          viewArea);
  }
  if (cursorX >= viewWidth) return;
  const int32_t column = (cursorX + editor.viewX) / tileSize;
  const int32_t row = (cursorY + editor.viewY) / tileSize;
  const bool painting = editor.tool == toolLine || editor.tool == toolRectangle;
  if (editor.gesture == gesturePaint && editor.tool == toolRectangle) {
    const int32_t left = (column < editor.dragColumn ? column : editor.dragColumn);
    const int32_t right = (column > editor.dragColumn ? column : editor.dragColumn) + 1;
    const int32_t top = (row < editor.dragRow ? row : editor.dragRow);
    const int32_t bottom = (row > editor.dragRow ? row : editor.dragRow) + 1;
    frame(Rect{left * tileSize - editor.viewX, top * tileSize - editor.viewY,
               right * tileSize - editor.viewX, bottom * tileSize - editor.viewY},
          editor.yellow, viewArea);
  } else if (painting || editor.tool == toolPick) {
    const int32_t x = column * tileSize - editor.viewX, y = row * tileSize - editor.viewY;
    frame(Rect{x, y, x + tileSize, y + tileSize}, editor.yellow, viewArea);
  }
}

// Tiles as the palette and the small map show them, written straight into the back buffer.
void drawSmallPictures() {
  LockedSurface screen{}, tiles{};
  if (lockSurface(backBuffer, &screen) != displayOk) return;
  const bool haveTiles = surfaceSlotA && lockSurface(surfaceSlotA, &tiles) == displayOk;
  auto put = [&](int32_t x, int32_t y, uint8_t colour) {
    if (x >= 0 && y >= 0 && x < screen.width && y < screen.height)
      screen.pixels[y * screen.pitch + x] = colour;
  };
  if (haveTiles) {
    // Every third pixel of each tile: 10 x 10 pictures of the 30 x 30 tiles.
    for (int32_t code = 0; code < paletteTiles; code++) {
      const int32_t left = paletteArea.left + code % 9 * paletteCell;
      const int32_t top = paletteArea.top + code / 9 * paletteCell;
      const int32_t fromX = code % 18 * tileSize, fromY = code / 18 * tileSize;
      for (int32_t y = 0; y < paletteCell; y++) {
        for (int32_t x = 0; x < paletteCell; x++) {
          const int32_t sx = fromX + 3 * x + 1, sy = fromY + 3 * y + 1;
          if (sx < tiles.width && sy < tiles.height)
            put(left + x, top + y, tiles.pixels[sy * tiles.pitch + sx]);
        }
      }
    }
    unlockSurface(surfaceSlotA);
  }
  for (int32_t row = 0; row < mapRows; row++) {
    for (int32_t column = 0; column < mapColumns; column++) {
      const int32_t code = tileOf(editor.document, row, column);
      put(minimapArea.left + column, minimapArea.top + row,
          code >= 0 && code < paletteTiles ? editor.minimapColours[code] : editor.black);
    }
  }
  for (ActorList list : {objectList, unitList}) {
    const Placement* entries = listEntries(editor.document, list);
    for (int32_t i = 0; i < listCount(editor.document, list); i++) {
      const double x = entries[i].x, y = entries[i].y;
      if (!(x >= 0 && y >= 0 && x < mapColumns * tileSize && y < mapRows * tileSize)) continue;
      put(minimapArea.left + static_cast<int32_t>(x) / tileSize,
          minimapArea.top + static_cast<int32_t>(y) / tileSize,
          list == unitList ? editor.white : editor.red);
    }
  }
  unlockSurface(backBuffer);
}

void drawButton(int32_t left, int32_t top, bool plus) {
  fill(left, top, left + buttonSize, top + buttonSize, editor.dark);
  frame(Rect{left, top, left + buttonSize, top + buttonSize}, editor.grey, Rect{0, 0, 640, 480});
  fill(left + 2, top + 4, left + 8, top + 6, editor.white);
  if (plus) fill(left + 4, top + 2, left + 6, top + 8, editor.white);
}

int32_t drawNumber(int32_t value, int32_t x, int32_t y, LetterColour colour) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return drawLetters(text, x, y, colour);
}

// Writes text over as many lines as it needs, breaking between words; returns the next line's y.
int32_t drawWrapped(const char* text, int32_t y, LetterColour colour, int32_t lastY) {
  char line[lettersPerLine + 1];
  const size_t length = std::strlen(text);
  size_t start = 0;
  while (start < length && y <= lastY) {
    size_t end = start + lettersPerLine;
    if (end >= length) {
      end = length;
    } else {
      size_t space = end;
      while (space > start && text[space] != ' ') space--;
      if (space > start) end = space;
    }
    const size_t count = end - start;
    std::memcpy(line, text + start, count);
    line[count] = 0;
    drawLetters(line, 541, y, colour);
    y += textLineHeight;
    start = end;
    while (start < length && text[start] == ' ') start++;
  }
  return y;
}

void drawPanel(int32_t cursorX, int32_t cursorY) {
  fill(viewWidth, 0, screenWidth, screenHeight, panelColour);
  const Rect heading{headingPicture.left, headingPicture.top, headingPicture.right,
                     headingPicture.bottom};
  bltClipped(backBuffer, 540, 0, surfaceSlotC, heading, keyed);
  char title[32];
  std::snprintf(
      title, sizeof title, "stage %d%s%s", editor.content.stageIndex + 1,
      editor.content.newStage ? " new" : "",
      sameDocument(editor.document, editor.saved) && !editor.content.newStage ? "" : " *");
  drawLetters(title, 542, 21, letterGold);

  for (int32_t t = 0; t < toolCount; t++) {
    const int32_t left = toolButtons.left + t % 3 * toolButtonWidth;
    const int32_t top = toolButtons.top + t / 3 * toolButtonHeight;
    const bool chosen = editor.tool == t;
    fill(left, top, left + toolButtonWidth - 1, top + toolButtonHeight - 1,
         chosen ? editor.grey : editor.dark);
    drawLetters(toolNames[t], left + 1, top + 1, chosen ? letterGold : letterPlain);
  }

  drawSmallPictures();
  const int32_t tileLeft = paletteArea.left + editor.tile % 9 * paletteCell;
  const int32_t tileTop = paletteArea.top + editor.tile / 9 * paletteCell;
  if (editor.tile >= 0 && editor.tile < paletteTiles) {
    frame(Rect{tileLeft - 1, tileTop - 1, tileLeft + paletteCell + 1, tileTop + paletteCell + 1},
          editor.yellow, Rect{540, 0, 640, 480});
  }

  // The kinds: a 20 x 20 cut from the middle of each first picture.
  for (int32_t k = 0; k < kindCount; k++) {
    for (ActorList list : {unitList, objectList}) {
      const Rect& picture = (list == unitList ? unitStartPictures : objectStartPictures)[k];
      const Rect& row = list == unitList ? unitKindRow : objectKindRow;
      const int32_t cx = (picture.left + picture.right) / 2,
                    cy = (picture.top + picture.bottom) / 2;
      const int32_t halfW =
          (picture.right - picture.left) < 20 ? (picture.right - picture.left) / 2 : 10;
      const int32_t halfH =
          (picture.bottom - picture.top) < 20 ? (picture.bottom - picture.top) / 2 : 10;
      const int32_t left = row.left + k * 20;
      bltClipped(backBuffer, left + 10 - halfW, row.top + 10 - halfH, surfaceSlotB,
                 Rect{cx - halfW, cy - halfH, cx + halfW, cy + halfH}, keyed);
      const bool chosen = list == unitList ? (editor.tool == toolUnit && editor.unitKind == k)
                                           : (editor.tool == toolObject && editor.objectKind == k);
      if (chosen) frame(Rect{left, row.top, left + 20, row.top + 20}, editor.yellow, row);
    }
  }

  drawLetters("time", 542, timeRowTop, letterPlain);
  drawNumber(editor.document.timeLimit, 572, timeRowTop, letterGold);
  drawButton(minusButtonLeft, timeRowTop, false);
  drawButton(plusButtonLeft, timeRowTop, true);
  for (int32_t s = 0; s < spellCount; s++) {
    const int32_t top = spellRowTop + s * spellRowHeight;
    bltClipped(backBuffer, 544, top, surfaceSlotB, spellIcons[s], keyed);
    drawLetters("stock", 557, top, letterPlain);
    drawNumber(editor.document.spells[s], 590, top, letterGold);
    drawButton(minusButtonLeft, top, false);
    drawButton(plusButtonLeft, top, true);
  }

  // The view's rectangle on the small map.
  const int32_t viewLeft = minimapArea.left + editor.viewX / tileSize;
  const int32_t viewTop = minimapArea.top + editor.viewY / tileSize;
  frame(Rect{viewLeft, viewTop, viewLeft + viewWidth / tileSize + 1,
             viewTop + viewHeight / tileSize + 1},
        editor.yellow, minimapArea);

  // The words: the place under the cursor, the check, the last message.
  char name[64], help[160];
  describePlace(cursorX, cursorY, name, sizeof name, help, sizeof help);
  int32_t y = textTop;
  drawLetters(name, 541, y, letterGold);
  y = drawWrapped(help, y + textLineHeight, letterPlain, textTop + 3 * textLineHeight);
  const StageProblem& problem = editor.problem;
  y = drawWrapped(problem.text, y + 2,
                  problem.kind == problemNone ? letterGreen
                  : problem.fatal             ? letterRed
                                              : letterGold,
                  textTop + 6 * textLineHeight);
  drawWrapped(editor.status, y + 2, editor.statusColour, screenHeight - textLineHeight);
}

}  // namespace

const char* toolName(Tool tool) {
  return tool >= 0 && tool < toolCount ? toolNames[tool] : "";
}

int32_t drawLetters(const char* text, int32_t x, int32_t y, LetterColour colour) {
  for (const char* c = text; *c; c++, x += letterWidth) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    const char* at = std::strchr(editorLetters, upper);
    if (!at || upper == ' ' || *at == 0) continue;
    const int32_t cell = static_cast<int32_t>(at - editorLetters);
    bltClipped(backBuffer, x, y, surfaceSlotC,
               Rect{cell * letterWidth, colour * letterHeight, (cell + 1) * letterWidth,
                    (colour + 1) * letterHeight},
               keyed);
  }
  return x;
}

void describePlace(int32_t x, int32_t y, char* name, size_t nameSize, char* text, size_t textSize) {
  auto inside = [&](const Rect& r) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  };
  if (x < viewWidth) {
    const int32_t column = (x + editor.viewX) / tileSize, row = (y + editor.viewY) / tileSize;
    std::snprintf(name, nameSize, "%s %d,%d", toolWords[editor.tool], column, row);
    if (editor.tool == toolUnit || editor.tool == toolObject) {
      const ActorList list = editor.tool == toolUnit ? unitList : objectList;
      std::snprintf(text, textSize, "%s: %s",
                    kindName(list, list == unitList ? editor.unitKind : editor.objectKind),
                    toolHelp[editor.tool]);
    } else {
      std::snprintf(text, textSize, "%s", toolHelp[editor.tool]);
    }
    return;
  }
  if (inside(toolButtons)) {
    const int32_t t =
        (y - toolButtons.top) / toolButtonHeight * 3 + (x - toolButtons.left) / toolButtonWidth;
    const Tool tool = static_cast<Tool>(t < toolCount ? t : toolCount - 1);
    std::snprintf(name, nameSize, "%s", toolWords[tool]);
    std::snprintf(text, textSize, "%s", toolHelp[tool]);
  } else if (inside(paletteArea)) {
    const int32_t code =
        (y - paletteArea.top) / paletteCell * 9 + (x - paletteArea.left) / paletteCell;
    std::snprintf(name, nameSize, "tile %d", code);
    std::snprintf(text, textSize, "%s: click to paint with it",
                  tileSolid(code) ? "solid" : "ground");
  } else if (inside(unitKindRow) || inside(objectKindRow)) {
    const ActorList list = inside(unitKindRow) ? unitList : objectList;
    std::snprintf(name, nameSize, "%s", kindName(list, (x - 540) / 20));
    std::snprintf(text, textSize, "click, then click the map to place %s",
                  list == unitList ? "units" : "objects");
  } else if (inside(minimapArea)) {
    std::snprintf(name, nameSize, "map");
    std::snprintf(text, textSize, "click to jump there");
  } else if (y >= timeRowTop && y < timeRowTop + buttonSize) {
    std::snprintf(name, nameSize, "time limit");
    std::snprintf(text, textSize, "- and + change it by 10 s, with shift by 1 s");
  } else if (y >= spellRowTop && y < spellRowTop + spellCount * spellRowHeight) {
    std::snprintf(name, nameSize, "spell %d", (y - spellRowTop) / spellRowHeight);
    std::snprintf(text, textSize, "- and + change its charges");
  } else {
    std::snprintf(name, nameSize, "%s", toolWords[editor.tool]);
    std::snprintf(text, textSize, "ctrl s saves, ctrl z y undo redo, f5 plays, esc leaves");
  }
}

void drawEditor(int32_t cursorX, int32_t cursorY) {
  drawMapView(cursorX, cursorY);
  drawPanel(cursorX, cursorY);
  bltClipped(backBuffer, cursorX - 8, cursorY - 8, surfaceSlotB, cursorPicture, keyed);
}
