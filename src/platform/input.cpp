// Input state fed by the backends: key bits, the cursor, its confinement and its show counter.
#include "platform/input.h"

#include <cstring>

#include "platform/backend.h"
#include "platform/display.h"

namespace {

bool keyIsDown[keyCount];
// Bit 0 of asyncKeyState; set by each down event and cleared by the query.
bool keyPressedSinceQuery[keyCount];
uint64_t pressedAtFlip[keyCount];  // flipCount() when the key last went down
bool tapped[keyCount];             // it went up again before the next flip
// Counts changes from up to down, so a repeated down event for a held key adds nothing.
uint32_t pressCount[keyCount];
// The flip count at the release. A tap runs out by itself once flipCount() moves on, so nothing
// has to clear tapped at a flip.
uint64_t tappedAtFlip[keyCount];
bool focusLossPending = false;
Point cursorPosition{0, 0};
bool confined = false;
Rect confinement{0, 0, 0, 0};
int32_t showCounter = 0;
// Not owned: whoever sets it must keep it alive until another listener or null takes its place.
const InputSink* inputListener = nullptr;

bool validKey(int32_t key) {
  return key >= 0 && key < keyCount;
}

// Right and bottom are exclusive, so with right at 640 the largest x is 639.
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
  // A key pressed and released while the count is 7 still reads as down here until the count
  // becomes 8, so a screen that polls once per frame does not miss it.
  const bool tapShown = tapped[key] && tappedAtFlip[key] == flipCount();
  uint16_t state = keyIsDown[key] || tapShown ? 0x8000 : 0;
  if (keyPressedSinceQuery[key]) state |= 1;
  // Asking uses up the pressed bit. isKeyDown and the latch helpers come through here too, so they
  // also clear it for a later caller that looks at bit 0.
  keyPressedSinceQuery[key] = false;
  return state;
}

bool isKeyDown(int32_t key) {
  return (asyncKeyState(key) & 0x8000) != 0;
}

bool takeKeyPress(int32_t key, int32_t& latch) {
  if (!isKeyDown(key) || latch != 0) return false;
  latch = 1;
  return true;
}

bool releaseKeyLatch(int32_t key, int32_t& latch) {
  if (isKeyDown(key)) return false;
  latch = 0;
  return true;
}

bool keyPressedOnce(int32_t key, int32_t& latch) {
  const bool down = isKeyDown(key);
  if (!down) {
    latch = 0;
    return false;
  }
  if (latch != 0) return false;
  latch = 1;
  return true;
}

uint32_t keyPressCount(int32_t key) {
  return validKey(key) ? pressCount[key] : 0;
}

// Combines the latch with the press counter. Call it once per reading with the same KeyEdges,
// since latch and presses carry the previous reading over to the next.
void readKeyEdges(KeyEdges& keys) {
  for (int32_t key = 0; key < keyCount; key++) {
    // Taken before keyPressedOnce below overwrites the latch.
    const bool before = keys.latch[key] != 0;
    const uint32_t presses = keyPressCount(key);
    const bool newPress = presses != keys.presses[key];
    keys.presses[key] = presses;
    // keyPressedOnce runs first and brings the latch up to date, which the right side then tests.
    // If the latch was already set and the count went from 3 to 4, the key was tapped again
    // between readings, so this is a new press. After inputReset the count also differs, but the
    // key reads as up, its latch is clear, and no false press appears.
    keys.pressed[key] = keyPressedOnce(key, keys.latch[key]) || (newPress && keys.latch[key] != 0);
    keys.down[key] = keys.latch[key] != 0;
    keys.held[key] = keys.down[key] || before;
  }
}

bool anyKeyPressed(const KeyEdges& keys) {
  for (int32_t key = 0; key < keyCount; key++)
    if (keys.pressed[key]) return true;
  return false;
}

void getCursorPos(Point* point) {
  if (point) *point = cursorPosition;
}

// The position is confined first, so the listener and the display both get the place where the
// cursor really ends up.
void setCursorPos(int32_t x, int32_t y) {
  cursorPosition = Point{x, y};
  confine(&cursorPosition);
  if (inputListener) inputListener->cursorWarp(cursorPosition.x, cursorPosition.y);
  if (DisplayDriver* display = displayDriver())
    display->warpCursor(cursorPosition.x, cursorPosition.y);
}

void clipCursor(const Rect* rect) {
  confined = rect != nullptr;
  if (rect) {
    // Copied, so the caller's rectangle need not last. The cursor is pulled inside at once; the
    // listener is not told of that move.
    confinement = *rect;
    confine(&cursorPosition);
  }
  if (DisplayDriver* display = displayDriver()) display->setCursorConfinement(rect);
}

// Calls nest: after two hides from 0 the counter is -2, and it takes two shows to bring the
// pointer back.
int32_t showCursor(bool show) {
  showCounter += show ? 1 : -1;
  if (DisplayDriver* display = displayDriver()) display->setCursorVisible(showCounter >= 0);
  return showCounter;
}

void inputKeyEvent(int32_t key, bool down) {
  if (!validKey(key)) return;
  // The listener hears each event with a valid key, repeats included, before the state changes.
  if (inputListener) inputListener->key(key, down);
  // Needs the old keyIsDown, which is why that is updated last; the tap test below depends on it
  // as well.
  if (down && !keyIsDown[key]) pressCount[key]++;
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
  // Unlike setCursorPos, this does not warp the display's cursor.
  cursorPosition = Point{x, y};
  confine(&cursorPosition);
  if (inputListener) inputListener->mouse(cursorPosition.x, cursorPosition.y);
}

// A flag, not a count: several losses before the next takeFocusLoss are reported as one.
void inputFocusLost() {
  if (inputListener) inputListener->focusLoss();
  focusLossPending = true;
}

bool takeFocusLoss() {
  const bool lost = focusLossPending;
  focusLossPending = false;
  return lost;
}

// The flip stamps and the old confinement rectangle may stay, because they are not consulted until
// a new event or clipCursor sets them again. The listener stays too.
void inputReset() {
  for (int32_t key = 0; key < keyCount; key++) {
    keyIsDown[key] = false;
    keyPressedSinceQuery[key] = false;
    tapped[key] = false;
    pressCount[key] = 0;
  }
  focusLossPending = false;
  cursorPosition = Point{0, 0};
  confined = false;
  showCounter = 0;
}

// *rect is left untouched when the cursor is not confined.
bool cursorConfined(Rect* rect) {
  if (confined && rect) *rect = confinement;
  return confined;
}

// The pending focus loss, the show counter and the listener are not part of the snapshot.
void saveInput(InputSnapshot* snapshot) {
  std::memcpy(snapshot->keyIsDown, keyIsDown, sizeof keyIsDown);
  std::memcpy(snapshot->keyPressedSinceQuery, keyPressedSinceQuery, sizeof keyPressedSinceQuery);
  std::memcpy(snapshot->pressedAtFlip, pressedAtFlip, sizeof pressedAtFlip);
  std::memcpy(snapshot->tapped, tapped, sizeof tapped);
  std::memcpy(snapshot->tappedAtFlip, tappedAtFlip, sizeof tappedAtFlip);
  std::memcpy(snapshot->pressCount, pressCount, sizeof pressCount);
  snapshot->cursor = cursorPosition;
  snapshot->confined = confined;
  snapshot->confinement = confinement;
}

// Neither the listener nor the display is told. The stamps are flip numbers, so a restored tap
// reads as down only if flipCount() is back at the value it had.
void restoreInput(const InputSnapshot& snapshot) {
  std::memcpy(keyIsDown, snapshot.keyIsDown, sizeof keyIsDown);
  std::memcpy(keyPressedSinceQuery, snapshot.keyPressedSinceQuery, sizeof keyPressedSinceQuery);
  std::memcpy(pressedAtFlip, snapshot.pressedAtFlip, sizeof pressedAtFlip);
  std::memcpy(tapped, snapshot.tapped, sizeof tapped);
  std::memcpy(tappedAtFlip, snapshot.tappedAtFlip, sizeof tappedAtFlip);
  std::memcpy(pressCount, snapshot.pressCount, sizeof pressCount);
  cursorPosition = snapshot.cursor;
  confined = snapshot.confined;
  confinement = snapshot.confinement;
}

void setInputSink(const InputSink* listener) {
  inputListener = listener;
}

const InputSink* inputSink() {
  return inputListener;
}
