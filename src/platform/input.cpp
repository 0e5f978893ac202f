// Input state fed by the backends: key bits, the cursor, its confinement and its show counter.
#include "platform/input.h"

#include "platform/backend.h"
#include "platform/script.h"
#include "platform/window.h"

namespace {

bool keyIsDown[keyCount];
bool keyPressedSinceQuery[keyCount];
bool keyDownSinceFrame[keyCount];
bool tapHeld[keyCount];
bool focusLossPending = false;
Point cursor{0, 0};
bool confined = false;
Rect confinement{0, 0, 0, 0};
int32_t showCounter = 0;

bool validKey(int32_t key) {
  return key >= 0 && key < keyCount;
}

void confine(Point* p) {
  if (!confined) return;
  if (p->x < confinement.left) p->x = confinement.left;
  if (p->x > confinement.right - 1) p->x = confinement.right - 1;
  if (p->y < confinement.top) p->y = confinement.top;
  if (p->y > confinement.bottom - 1) p->y = confinement.bottom - 1;
}

}  // namespace

uint16_t asyncKeyState(int32_t key) {
  if (!validKey(key)) return 0;
  uint16_t state = keyIsDown[key] || tapHeld[key] ? 0x8000 : 0;
  if (keyPressedSinceQuery[key]) state |= 1;
  keyPressedSinceQuery[key] = false;
  return state;
}

void inputFrameEnded() {
  for (int32_t key = 0; key < keyCount; key++) {
    keyDownSinceFrame[key] = false;
    tapHeld[key] = false;
  }
}

void getCursorPos(Point* point) {
  if (point) *point = cursor;
}

void setCursorPos(int32_t x, int32_t y) {
  cursor = Point{x, y};
  confine(&cursor);
  recordCursorWarp(cursor.x, cursor.y);
  if (Backend* backend = currentBackend()) backend->warpCursor(cursor.x, cursor.y);
}

void clipCursor(const Rect* rect) {
  confined = rect != nullptr;
  if (rect) {
    confinement = *rect;
    confine(&cursor);
  }
  if (Backend* backend = currentBackend()) backend->setCursorConfinement(rect);
}

int32_t showCursor(bool show) {
  showCounter += show ? 1 : -1;
  if (Backend* backend = currentBackend()) backend->setCursorVisible(showCounter >= 0);
  return showCounter;
}

void inputKeyEvent(int32_t key, bool down) {
  if (!validKey(key)) return;
  recordKey(key, down);
  if (down) {
    keyPressedSinceQuery[key] = true;
    keyDownSinceFrame[key] = true;
  } else if (keyIsDown[key] && keyDownSinceFrame[key]) {
    tapHeld[key] = true;
  }
  keyIsDown[key] = down;
}

void inputMouseMotion(int32_t x, int32_t y) {
  cursor = Point{x, y};
  confine(&cursor);
  recordMouse(cursor.x, cursor.y);
}

void inputFocusLost() {
  recordFocusLoss();
  focusLossPending = true;
}

bool takeFocusLoss() {
  const bool lost = focusLossPending;
  focusLossPending = false;
  return lost;
}

void inputReset() {
  for (int32_t key = 0; key < keyCount; key++) {
    keyIsDown[key] = false;
    keyPressedSinceQuery[key] = false;
    keyDownSinceFrame[key] = false;
    tapHeld[key] = false;
  }
  focusLossPending = false;
  cursor = Point{0, 0};
  confined = false;
  showCounter = 0;
}

bool inputKeyDown(int32_t key) {
  return validKey(key) && keyIsDown[key];
}

int32_t cursorShowCounter() {
  return showCounter;
}

bool cursorConfined(Rect* rect) {
  if (confined && rect) *rect = confinement;
  return confined;
}
