// Polled input: asynchronous key and button state, the cursor position, confinement and visibility.
#pragma once

#include <cstdint>

#include "platform/geometry.h"
#include "platform/keys.h"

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
