// Polled input: asynchronous key and button state, the cursor position, confinement and visibility,
// and the sink that hears the input the game is given.
#pragma once

#include <cstdint>

#include "platform/geometry.h"
#include "platform/keys.h"

// Bit 0x8000 while the key is down; bit 0 when it was pressed since the previous query of this key.
// A key that went down and up again with no flip between (a tap shorter than a frame) reads as
// down until the next flip.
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
// The window lost the focus while the player wants play to pause then (the backend asks the
// setting and posts messageKillFocus, which calls this); takeFocusLoss reports it once.
void inputFocusLost();
bool takeFocusLoss();
bool cursorConfined(Rect* rect);

// The whole input state (key bits, presses, taps, the cursor and its confinement), saved and put
// back by a search that tries input and goes back to try other input.
struct InputSnapshot {
  bool keyIsDown[keyCount];
  bool keyPressedSinceQuery[keyCount];
  uint64_t pressedAtFlip[keyCount];
  bool tapped[keyCount];
  uint64_t tappedAtFlip[keyCount];
  Point cursor;
  bool confined;
  Rect confinement;
};
void saveInput(InputSnapshot* snapshot);
void restoreInput(const InputSnapshot& snapshot);

// Hears the input as the game is given it: the recorder listens here. Every routine must be set.
struct InputSink {
  void (*key)(int32_t key, bool down);
  void (*mouse)(int32_t x, int32_t y);       // the cursor after a motion, confined
  void (*cursorWarp)(int32_t x, int32_t y);  // the game moved the cursor itself
  void (*closeRequest)();                    // the window was asked to close
  void (*focusLoss)();                       // the window lost the focus (inputFocusLost)
  void (*clockReading)(uint32_t milliseconds);
};
// Null: nobody listens.
void setInputSink(const InputSink* sink);
const InputSink* inputSink();
