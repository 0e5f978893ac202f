// Input state fed by the backends: key bits, the cursor, its confinement and its show counter.
#include "platform/input.h"

#include "platform/backend.h"
#include "platform/display.h"

namespace {

bool keyIsDown[keyCount];
bool keyPressedSinceQuery[keyCount];
uint64_t pressedAtFlip[keyCount];  // flipCount() when the key last went down
bool tapped[keyCount];             // it went up again before the next flip
uint64_t tappedAtFlip[keyCount];
bool focusLossPending = false;
Point cursor{0, 0};
bool confined = false;
Rect confinement{0, 0, 0, 0};
int32_t showCounter = 0;
const InputSink* sink = nullptr;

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
  const bool tapShown = tapped[key] && tappedAtFlip[key] == flipCount();
  uint16_t state = keyIsDown[key] || tapShown ? 0x8000 : 0;
  if (keyPressedSinceQuery[key]) state |= 1;
  keyPressedSinceQuery[key] = false;
  return state;
}

void getCursorPos(Point* point) {
  if (point) *point = cursor;
}

void setCursorPos(int32_t x, int32_t y) {
  cursor = Point{x, y};
  confine(&cursor);
  if (sink) sink->cursorWarp(cursor.x, cursor.y);
  if (DisplayDriver* display = displayDriver()) display->warpCursor(cursor.x, cursor.y);
}

void clipCursor(const Rect* rect) {
  confined = rect != nullptr;
  if (rect) {
    confinement = *rect;
    confine(&cursor);
  }
  if (DisplayDriver* display = displayDriver()) display->setCursorConfinement(rect);
}

int32_t showCursor(bool show) {
  showCounter += show ? 1 : -1;
  if (DisplayDriver* display = displayDriver()) display->setCursorVisible(showCounter >= 0);
  return showCounter;
}

void inputKeyEvent(int32_t key, bool down) {
  if (!validKey(key)) return;
  if (sink) sink->key(key, down);
  if (down) {
    keyPressedSinceQuery[key] = true;
    pressedAtFlip[key] = flipCount();
  } else if (keyIsDown[key] && pressedAtFlip[key] == flipCount()) {
    tapped[key] = true;
    tappedAtFlip[key] = flipCount();
  }
  keyIsDown[key] = down;
}

void inputMouseMotion(int32_t x, int32_t y) {
  cursor = Point{x, y};
  confine(&cursor);
  if (sink) sink->mouse(cursor.x, cursor.y);
}

void inputFocusLost() {
  if (sink) sink->focusLoss();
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
    tapped[key] = false;
  }
  focusLossPending = false;
  cursor = Point{0, 0};
  confined = false;
  showCounter = 0;
}

bool cursorConfined(Rect* rect) {
  if (confined && rect) *rect = confinement;
  return confined;
}

void setInputSink(const InputSink* listener) {
  sink = listener;
}

const InputSink* inputSink() {
  return sink;
}
