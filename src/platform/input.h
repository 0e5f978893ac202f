// Polled input: asynchronous key and button state, the cursor position, confinement and visibility,
// and the sink that hears the input the game is given.
#pragma once

#include <cstdint>

#include "platform/geometry.h"

// Virtual key codes (the classic numbering, so key tests read the same everywhere).
enum Key : int32_t {
  keyLeftButton = 1,
  keyRightButton = 2,
  keyReturn = 13,
  keyEscape = 27,
  keySpace = 32,
  keyLeft = 37,
  keyUp = 38,
  keyRight = 39,
  keyDown = 40,
  key0 = 48,  // '0'..'9' are 48..57
  keyX = 88,
  keyZ = 90,
};
constexpr int32_t keyCount = 256;

// Bit 0x8000 while the key is down; bit 0 when it was pressed since the previous query of this key.
uint16_t asyncKeyState(int32_t key);

// Cursor position in game-screen pixels.
void getCursorPos(Point* point);
void setCursorPos(int32_t x, int32_t y);
// Confines the cursor to a rectangle (right and bottom exclusive); null lifts the confinement.
void clipCursor(const Rect* rect);
// Show / hide counter: the pointer shows while the counter is 0 or more. Returns the new counter.
int32_t showCursor(bool show);

// Fed by the backends and by playback.
void inputKeyEvent(int32_t key, bool down);
void inputMouseMotion(int32_t x, int32_t y);
void inputReset();
bool cursorConfined(Rect* rect);

// Hears the input as the game is given it: the recorder listens here. Every routine must be set.
struct InputSink {
  void (*key)(int32_t key, bool down);
  void (*mouse)(int32_t x, int32_t y);       // the cursor after a motion, confined
  void (*cursorWarp)(int32_t x, int32_t y);  // the game moved the cursor itself
  void (*closeRequest)();                    // the window was asked to close
  void (*clockReading)(uint32_t milliseconds);
};
// Null: nobody listens.
void setInputSink(const InputSink* sink);
const InputSink* inputSink();
