// What the editor's scene, its drawing and its panel share: the document, the tools, the view,
// the gesture in progress and the words shown.
#pragma once

#include <cstdint>

#include "editor/check.h"
#include "editor/document.h"
#include "editor/editor_sheet.h"
#include "platform/display.h"

enum Tool : int32_t {
  toolLine,
  toolRectangle,
  toolPick,
  toolUnit,
  toolObject,
  toolErase,
  toolCount
};

enum Gesture : int32_t { gestureNone, gesturePaint, gestureMove, gestureJump };

struct EditorState {
  bool open;
  StageDocument document;  // as edited
  StageDocument saved;     // as the files hold it: a difference is an unsaved change
  StageDocument dragBase;  // the document when the painting drag began
  ContentText content;
  Tool tool;
  Tool paintTool;  // the painting tool that picking a tile goes back to
  int32_t tile;
  int32_t unitKind;
  int32_t objectKind;
  int32_t viewX, viewY;  // the world point at the view's top-left corner
  Gesture gesture;
  int32_t dragRow, dragColumn;
  ActorList dragList;
  int32_t dragEntry;
  double grabX, grabY;  // the grabbed entry's offset from the cursor
  bool askingToLeave;
  bool playTesting;
  char status[160];
  LetterColour statusColour;
  StageProblem problem;
  int32_t frame;
  // Colours of the installed palette nearest to the ones the editor draws with.
  uint8_t white, black, yellow, red, cyan, grey, dark;
  uint8_t minimapColours[90];  // per tile code: the colour of the tile's centre
};

extern EditorState editor;

// The view's extent over the map.
constexpr int32_t viewWidth = 540;
constexpr int32_t viewHeight = 480;
constexpr int32_t largestViewX = mapColumns * tileSize - viewWidth;
constexpr int32_t largestViewY = mapRows * tileSize - viewHeight;

// The places of the panel (screen pixels).
constexpr Rect toolButtons{541, 32, 640, 58};  // two rows of three buttons of 32 x 12
constexpr int32_t toolButtonWidth = 33, toolButtonHeight = 13;
constexpr Rect paletteArea{545, 60, 635, 160};  // nine columns, ten rows of 10 x 10
constexpr int32_t paletteCell = 10;
constexpr Rect unitKindRow{540, 162, 640, 182};    // five icons of 20 x 20
constexpr Rect objectKindRow{540, 184, 640, 204};  // five icons of 20 x 20
constexpr int32_t timeRowTop = 207;
constexpr int32_t spellRowTop = 219;  // four rows of 11
constexpr int32_t spellRowHeight = 11;
constexpr int32_t minusButtonLeft = 612, plusButtonLeft = 626, buttonSize = 10;
constexpr Rect minimapArea{550, 266, 550 + mapColumns, 266 + mapRows};
constexpr int32_t textTop = 360;
constexpr int32_t textLineHeight = 12;
constexpr int32_t lettersPerLine = 16;

const char* toolName(Tool tool);
// Draws a whole editor frame into the back buffer (the map view, the panel, the cursor).
void drawEditor(int32_t cursorX, int32_t cursorY);
// Writes text in the editor's letters from (x, y); returns the x after it.
int32_t drawLetters(const char* text, int32_t x, int32_t y, LetterColour colour);
// What the panel says about the place under the cursor: a name and a line on what it does.
void describePlace(int32_t cursorX, int32_t cursorY, char* name, size_t nameSize, char* text,
                   size_t textSize);
void setStatus(LetterColour colour, const char* format, ...);
