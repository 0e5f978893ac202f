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

// The key helper every screen reads its keys with. isKeyDown: bit 0x8000 of asyncKeyState, so a tap
// shorter than a frame reads as down until the next flip.
bool isKeyDown(int32_t key);
// A pressed-once edge on a latch that the caller keeps (0 clear, 1 set), so the latch can live in
// the caller's own state. takeKeyPress is true when the key is down and the latch clear, and sets
// the latch; releaseKeyLatch clears the latch while the key is up and says whether it is up. A
// screen that tests its keys and clears its latches at different moments calls the two halves.
bool takeKeyPress(int32_t key, int32_t& latch);
bool releaseKeyLatch(int32_t key, int32_t& latch);
// Both halves at once: true once per press.
bool keyPressedOnce(int32_t key, int32_t& latch);

// How many times the key has gone down since the input was reset.
uint32_t keyPressCount(int32_t key);

// Every key read once per frame, for a screen that asks about many keys: down now, pressed since
// the previous reading (each press counts, even two taps in frames one after the other, which a
// latch alone would take for one), and held (down now or at the previous reading, which keeps a
// modifier that went up in the same frame as a tap of its key, as a quick Ctrl+Y does).
struct KeyEdges {
  int32_t latch[keyCount];     // down at the previous reading
  uint32_t presses[keyCount];  // keyPressCount at the previous reading
  bool down[keyCount];
  bool pressed[keyCount];
  bool held[keyCount];
};
void readKeyEdges(KeyEdges& keys);
// Whether any key or button went down since the previous reading.
bool anyKeyPressed(const KeyEdges& keys);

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

// The whole input state (key bits, presses, taps, the cursor, its confinement and show counter,
// a focus loss not yet taken), saved and put back by a search that tries input and goes back, and
// by the play snapshot. The input sink is not part of it.
struct InputSnapshot {
  bool keyIsDown[keyCount] = {};
  bool keyPressedSinceQuery[keyCount] = {};
  uint64_t pressedAtFlip[keyCount] = {};  // flipCount() when the key last went down
  bool tapped[keyCount] = {};             // it went up again before the next flip
  uint64_t tappedAtFlip[keyCount] = {};
  uint32_t pressCount[keyCount] = {};
  Point cursor{0, 0};
  bool confined = false;
  Rect confinement{0, 0, 0, 0};
  int32_t showCounter = 0;
  bool focusLossPending = false;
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
