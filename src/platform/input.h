// Polled input: asynchronous key and button state, the cursor position, confinement and visibility.
#pragma once

#include <cstdint>

#include "platform/geometry.h"

// Virtual key codes (the classic numbering, so key tests read the same everywhere).
enum Key : int32_t {
  keyLeftButton = 1,
  keyRightButton = 2,
  keyTab = 9,
  keyReturn = 13,
  keyShift = 16,
  keyControl = 17,
  keyAlt = 18,
  keyEscape = 27,
  keySpace = 32,
  keyLeft = 37,
  keyUp = 38,
  keyRight = 39,
  keyDown = 40,
  keyDelete = 46,
  key0 = 48,  // '0'..'9' are 48..57
  keyA = 65,  // 'A'..'Z' are 65..90
  keyM = 77,
  keyP = 80,
  keyS = 83,
  keyX = 88,
  keyY = 89,
  keyZ = 90,
  keyF1 = 112,  // F1..F12 are 112..123
  keyF12 = 123,
  keyPlus = 187,
  keyMinus = 189,
};
constexpr int32_t keyCount = 256;

// Bit 0x8000 while the key is down; bit 0 when it was pressed since the previous query of this key.
// A key that went down and up again since the last frame ended (a tap shorter than a frame) reads
// as down until the next frame ends.
uint16_t asyncKeyState(int32_t key);
// The end of a frame (every flip): taps seen by that frame are over.
void inputFrameEnded();

// Cursor position in game-screen pixels.
void getCursorPos(Point* point);
void setCursorPos(int32_t x, int32_t y);
// Confines the cursor to a rectangle (right and bottom exclusive); null lifts the confinement.
void clipCursor(const Rect* rect);
// Show / hide counter: the pointer shows while the counter is 0 or more. Returns the new counter.
int32_t showCursor(bool show);

// Fed by the backends.
void inputKeyEvent(int32_t key, bool down);
void inputMouseMotion(int32_t x, int32_t y);
void inputReset();
// The window lost the focus while the player wants play to pause then; takeFocusLoss reports
// such a loss once.
void inputFocusLost();
bool takeFocusLoss();
bool inputKeyDown(int32_t key);
int32_t cursorShowCounter();
bool cursorConfined(Rect* rect);
