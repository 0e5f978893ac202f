// Input state fed by the backends: key bits, the cursor, its confinement and its show counter.
#include "platform/input.h"

#include "platform/backend.h"
#include "platform/display.h"

namespace {

// The whole input state is one record, so a snapshot is an assignment.
InputSnapshot inputState;
// Kept outside inputState, so a reset or a restored snapshot leaves the listener in place.
const InputSink* inputListener = nullptr;

bool validKey(int32_t key) {
  return key >= 0 && key < keyCount;
}

// Right and bottom are exclusive, hence the - 1: with right 640 the largest x is 639.
void confine(Point* p) {
  if (!inputState.confined) return;
  if (p->x < inputState.confinement.left) p->x = inputState.confinement.left;
  if (p->x > inputState.confinement.right - 1) p->x = inputState.confinement.right - 1;
  if (p->y < inputState.confinement.top) p->y = inputState.confinement.top;
  if (p->y > inputState.confinement.bottom - 1) p->y = inputState.confinement.bottom - 1;
}

}  // namespace

// Reading has a side effect: it clears the pressed bit, so of two queries after one press only the
// first returns bit 0. isKeyDown and the latch helpers come through here and use the bit up too.
uint16_t asyncKeyState(int32_t key) {
  if (!validKey(key)) return 0;
  // A tap that began and ended at flip 7 reads as down while flipCount() is 7 and as up from flip
  // 8 on; nothing has to clear tapped.
  const bool tapShown = inputState.tapped[key] && inputState.tappedAtFlip[key] == flipCount();
  uint16_t state = inputState.keyIsDown[key] || tapShown ? 0x8000 : 0;
  if (inputState.keyPressedSinceQuery[key]) state |= 1;
  inputState.keyPressedSinceQuery[key] = false;
  return state;
}

bool isKeyDown(int32_t key) {
  return (asyncKeyState(key) & 0x8000) != 0;
}

// The latch stays set while the key is held, so later calls return false until releaseKeyLatch or
// keyPressedOnce finds the key up.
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
  return validKey(key) ? inputState.pressCount[key] : 0;
}

void readKeyEdges(KeyEdges& keys) {
  for (int32_t key = 0; key < keyCount; key++) {
    // Taken before keyPressedOnce below changes the latch.
    const bool before = keys.latch[key] != 0;
    const uint32_t presses = keyPressCount(key);
    const bool newPress = presses != keys.presses[key];
    keys.presses[key] = presses;
    // The second test catches taps in consecutive frames: the key reads as down both times, so the
    // latch never clears and keyPressedOnce gives false, but the count has gone from 1 to 2.
    keys.pressed[key] = keyPressedOnce(key, keys.latch[key]) || (newPress && keys.latch[key] != 0);
    keys.down[key] = keys.latch[key] != 0;
    // If Control was down at the previous reading and is up now, down is false but held is still
    // true for this one reading.
    keys.held[key] = keys.down[key] || before;
  }
}

bool anyKeyPressed(const KeyEdges& keys) {
  for (int32_t key = 0; key < keyCount; key++)
    if (keys.pressed[key]) return true;
  return false;
}

void getCursorPos(Point* point) {
  if (point) *point = inputState.cursor;
}

void setCursorPos(int32_t x, int32_t y) {
  inputState.cursor = Point{x, y};
  // Confined before anyone is told, so the sink and the display get the position that was really
  // kept.
  confine(&inputState.cursor);
  if (inputListener) inputListener->cursorWarp(inputState.cursor.x, inputState.cursor.y);
  if (DisplayDriver* display = displayDriver())
    display->warpCursor(inputState.cursor.x, inputState.cursor.y);
}

void clipCursor(const Rect* rect) {
  inputState.confined = rect != nullptr;
  if (rect) {
    inputState.confinement = *rect;
    // A cursor outside the new rectangle is pulled in at once, not at its next motion.
    confine(&inputState.cursor);
  }
  if (DisplayDriver* display = displayDriver()) display->setCursorConfinement(rect);
}

// Calls nest: from 0, two hides give -2, and the pointer shows again only after two shows.
int32_t showCursor(bool show) {
  inputState.showCounter += show ? 1 : -1;
  if (DisplayDriver* display = displayDriver()) display->setCursorVisible(inputState.showCounter >= 0);
  return inputState.showCounter;
}

// Compares the new event with the old keyIsDown, so that field must be written last. The sink
// hears each valid event, including a repeated down of a held key.
void inputKeyEvent(int32_t key, bool down) {
  if (!validKey(key)) return;
  if (inputListener) inputListener->key(key, down);
  // Only a change from up to down counts, so key repeat does not raise the count.
  if (down && !inputState.keyIsDown[key]) inputState.pressCount[key]++;
  if (down) {
    inputState.keyPressedSinceQuery[key] = true;
    inputState.pressedAtFlip[key] = flipCount();
  } else if (inputState.keyIsDown[key] && inputState.pressedAtFlip[key] == flipCount()) {
    // Down and up within one flip: noted so that asyncKeyState can still show the key to a game
    // that polls once a frame.
    inputState.tapped[key] = true;
    inputState.tappedAtFlip[key] = flipCount();
  }
  inputState.keyIsDown[key] = down;
}

void inputMouseMotion(int32_t x, int32_t y) {
  inputState.cursor = Point{x, y};
  confine(&inputState.cursor);
  if (inputListener) inputListener->mouse(inputState.cursor.x, inputState.cursor.y);
}

void inputFocusLost() {
  if (inputListener) inputListener->focusLoss();
  inputState.focusLossPending = true;
}

// Taking the loss clears it, so several losses before one call are reported as one.
bool takeFocusLoss() {
  const bool lost = inputState.focusLossPending;
  inputState.focusLossPending = false;
  return lost;
}

void inputReset() {
  inputState = InputSnapshot{};
}

bool cursorConfined(Rect* rect) {
  // rect is written only while a confinement is in force; otherwise the caller's value stays as it
  // was.
  if (inputState.confined && rect) *rect = inputState.confinement;
  return inputState.confined;
}

void saveInput(InputSnapshot* snapshot) {
  *snapshot = inputState;
}

// The display is brought in line with the restored state; the sink is not told, as no new input
// has happened.
void restoreInput(const InputSnapshot& snapshot) {
  inputState = snapshot;
  // The window shows the restored cursor as the game left it.
  if (DisplayDriver* display = displayDriver()) {
    display->setCursorVisible(inputState.showCounter >= 0);
    display->setCursorConfinement(inputState.confined ? &inputState.confinement : nullptr);
  }
}

void setInputSink(const InputSink* listener) {
  // Only the pointer is kept, so the sink must outlive its use here or be replaced by null first.
  inputListener = listener;
}

const InputSink* inputSink() {
  return inputListener;
}
