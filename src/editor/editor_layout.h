// Where the editor's screen puts everything: the map view, the panel beside it and each place of
// the panel, in screen pixels. Drawing, clicking and the tests all read the places from here.
#pragma once

#include <cstdint>

#include "editor/editor_sheet.h"
#include "platform/display.h"
#include "platform/geometry.h"
#include "world/world.h"

// The view over the map, left of the panel: the play field.
constexpr int32_t viewWidth = playField.right - playField.left;
constexpr int32_t viewHeight = playField.bottom - playField.top;
constexpr int32_t largestViewX = mapColumns * tileSize - viewWidth;
constexpr int32_t largestViewY = mapRows * tileSize - viewHeight;
constexpr Rect viewArea = playField;
constexpr Rect wholeScreen{0, 0, screenWidth, screenHeight};

// The panel.
constexpr Rect panelArea{viewWidth, 0, screenWidth, screenHeight};
constexpr Point headingPlace{viewWidth, 0};
constexpr Point titlePlace{542, 21};
constexpr Rect toolButtons{541, 32, 640, 58};  // two rows of three buttons of 32 x 12
constexpr int32_t toolColumns = 3;
constexpr int32_t toolButtonWidth = 33, toolButtonHeight = 13;
constexpr Rect paletteArea{545, 60, 635, 160};  // nine columns, ten rows of 10 x 10
constexpr int32_t paletteColumns = 9;
constexpr int32_t paletteCell = 10;
constexpr int32_t paletteTiles = 90;
constexpr Rect unitKindRow{viewWidth, 162, screenWidth, 182};    // five icons of 20 x 20
constexpr Rect objectKindRow{viewWidth, 184, screenWidth, 204};  // five icons of 20 x 20
constexpr int32_t kindCell = 20;
constexpr int32_t labelLeft = 542;  // "time"
constexpr int32_t timeNumberLeft = 572;
constexpr int32_t timeRowTop = 207;
constexpr int32_t spellRowTop = 219;  // four rows of 11
constexpr int32_t spellRowHeight = 11;
constexpr int32_t spellIconLeft = 544, stockLabelLeft = 557, stockNumberLeft = 590;
constexpr int32_t minusButtonLeft = 612, plusButtonLeft = 626, buttonSize = 10;
constexpr Rect minimapArea{550, 266, 550 + mapColumns, 266 + mapRows};
// The words at the foot of the panel: the place under the cursor (one line) and what a click
// there does (two), the check, the last message, and the line of key hints at the bottom.
constexpr int32_t textLeft = 541;
constexpr int32_t textTop = 360;
constexpr int32_t textLineHeight = 11;
constexpr int32_t lettersPerLine = 16;
constexpr int32_t placeHelpLines = 2;
constexpr int32_t textGap = 2;  // between the blocks of words
constexpr int32_t placeHelpLastLine = textTop + placeHelpLines * textLineHeight;
constexpr int32_t keyHintTop = screenHeight - letterHeight - 1;
constexpr int32_t statusLastLine = keyHintTop - textLineHeight;
// The check's words take what they need, leaving the last message one line at least.
constexpr int32_t problemLastLine = statusLastLine - textGap - textLineHeight;

// The help page (F1), over the map view.
constexpr Point helpPageStart{6, 6};
constexpr int32_t helpLineHeight = 13;

// The editor's cursor is drawn with its hot spot at the pointer.
constexpr Point cursorHotSpot{8, 8};
