// The title screen: the logo fading in, a pulsing prompt, then a two-item menu (start, quit).
#include "gfx/alpha.h"
#include "gfx/bitmap.h"
#include "gfx/sheets.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/input.h"
#include "platform/speech.h"
#include "platform/window.h"
#include "scene/scene.h"
#include "screens/screens.h"
#include "sound/sound.h"

namespace {

constexpr uint32_t framePeriodMs = 33;
constexpr uint32_t keyedBlit = blitSourceColorKey | blitWait;

// Right and bottom are exclusive: this tile is 20 by 20, the step drawTiles uses.
constexpr Rect tileRect{1, 388, 21, 408};
constexpr Rect logoRect{1, 1, 421, 253};
constexpr Rect barRect{1, 329, 427, 366};
constexpr Rect promptRect{1, 254, 190, 278};
constexpr Rect startRect{1, 279, 107, 303};
constexpr Rect quitRect{1, 304, 166, 328};
constexpr Rect cursorRect{1, 367, 20, 387};

enum : uint8_t { titleLogo = 0, titlePrompt = 1, titleStartSelected = 2, titleQuitSelected = 3 };

struct TitleState {
  uint8_t state = titleLogo;
  int32_t pulse = 0;
  int32_t pulseDirection = 0;  // 0 counting up, 1 counting down
  int32_t spaceLatch = 0;
  int32_t upLatch = 0;
  int32_t downLatch = 0;
  uint32_t lastFrameTime = 0;
  Point lastCursor{-1, -1};  // the pointer at the previous frame, so a hover needs a motion
};

TitleState title;

// Return and the left button act as Space does, under Space's one latch.
bool confirmDown() {
  return isKeyDown(keySpace) || isKeyDown(keyReturn) || isKeyDown(keyLeftButton);
}

// Takes a press once and sets the latch, so a press that ends the logo cannot also confirm the
// prompt drawn later in the same frame.
bool takeConfirm() {
  if (!confirmDown() || title.spaceLatch != 0) return false;
  title.spaceLatch = 1;
  return true;
}

void playSlot(SoundBuffer* slot) {
  if (slot) playSoundBuffer(slot, 0, 0, 0);
}

void drawKeyed(const Rect& rect, int32_t x, int32_t y) {
  bltClipped(backBuffer, x, y, surfaceSlotA, rect, keyedBlit);
}

void drawBlended(const Rect& rect, int32_t x, int32_t y, int32_t level) {
  if (surfaceSlotA) blendBlit(backBuffer, x, y, surfaceSlotA, rect, level);
}

void drawTiles() {
  for (int32_t row = 0; row < 24; row++)
    for (int32_t column = 0; column < 32; column++) drawKeyed(tileRect, 20 * column, 20 * row);
}

void drawBackdrop() {
  drawTiles();
  drawKeyed(logoRect, 110, 0);
  drawKeyed(barRect, 107, 443);
}

// 0, 1, ..., 49, 45, 44, ..., 1, 0, 1, ...
void advancePulse() {
  if (title.pulseDirection == 0) {
    title.pulse++;
    // The callers draw with pulse / 5, so 50 would give level 10. Jumping to 45 keeps the level at
    // 9, and the turn does not show; a full cycle takes 95 frames.
    if (title.pulse == 50) {
      title.pulse = 45;
      title.pulseDirection = 1;
    }
  } else {
    title.pulse--;
    if (title.pulse == 0) title.pulseDirection = 0;
  }
}

void selectItem(uint8_t state) {
  announce(state == titleStartSelected ? "Menu: Start. Up or down for Quit, Space to choose."
                                       : "Menu: Quit. Up or down for Start, Space to choose.");
  playSlot(soundSlotA);
  title.state = state;
  title.pulseDirection = 0;
  title.pulse = 0;
}

// The menu's items where they lie on the screen; a pointer over one highlights it when it moves
// there, so a left click chooses the item under it (a click beside the items is Space).
constexpr Rect startPlace{267, 297, 267 + (startRect.right - startRect.left),
                          297 + (startRect.bottom - startRect.top)};
constexpr Rect quitPlace{237, 382, 237 + (quitRect.right - quitRect.left),
                         382 + (quitRect.bottom - quitRect.top)};

bool inside(const Rect& rect, const Point& point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
         point.y < rect.bottom;
}

void hoverMenu(const Point& cursor, bool moved) {
  // A fresh click counts as a hover too: it chooses the item under it even without a motion.
  const bool clicking = isKeyDown(keyLeftButton) && title.spaceLatch == 0;
  if (!moved && !clicking) return;
  if (title.state == titleQuitSelected && inside(startPlace, cursor))
    selectItem(titleStartSelected);
  else if (title.state == titleStartSelected && inside(quitPlace, cursor))
    selectItem(titleQuitSelected);
}

}  // namespace

StatePart titleState() {
  return StatePart{&title, sizeof title};
}

void resetTitle() {
  title = TitleState{};
}

// Leaves the title state alone: the screen opens on the logo because the state starts there and
// titleFrame resets it when the player picks start.
void enterTitle() {
  clearBackBuffer();
  releaseSlot(surfaceSlotA);
  createSlotSurface(surfaceSlotA, titleSheet.width, titleSheet.height,
                    surfaceOffscreenPlain | surfaceSystemMemory, true);
  loadBitmapKeepPalette(surfaceSlotA, titleSheet.fileName);
  releaseSlot(soundSlotA);
  releaseSlot(soundSlotB);
  loadSound(soundSlotA, "pochi01@11.wav");
  loadSound(soundSlotB, "@MagicC@11.wav");
  blackenFadePalette();
  loadAlphaTables();
  goToScene(SceneId::titleFrame);
}

void titleFrame() {
  uint32_t now = millisecondClock();
  if (now - title.lastFrameTime < framePeriodMs) {
    idleUntil(title.lastFrameTime + framePeriodMs);
    return;
  }
  title.lastFrameTime = now;

  clearBackBuffer();
  playSlot(soundSlotB);
  bool closing = false;
  Point cursor;
  getCursorPos(&cursor);
  const bool moved = cursor.x != title.lastCursor.x || cursor.y != title.lastCursor.y;
  title.lastCursor = cursor;
  if (title.state == titleStartSelected || title.state == titleQuitSelected)
    hoverMenu(cursor, moved);

  if (title.state == titleLogo) {
    drawTiles();
    drawBlended(logoRect, 110, 0, 9 - title.pulse / 4);
    title.pulse++;
    if (title.pulse == 40) {
      title.pulse = 0;
      title.state = titlePrompt;
    }
    if (takeConfirm()) {
      title.pulse = 0;
      title.state = titlePrompt;
    }
    if (title.state == titlePrompt) announce("Aura Tactics. Press Space.");
  }
  if (title.state == titlePrompt) {
    drawBackdrop();
    drawBlended(promptRect, 225, 336, title.pulse / 5);
    advancePulse();
    if (takeConfirm()) selectItem(titleStartSelected);
  }
  if (title.state == titleStartSelected) {
    drawBackdrop();
    drawBlended(startRect, 267, 297, title.pulse / 5);
    drawKeyed(quitRect, 237, 382);
    drawKeyed(cursorRect, 237, 297);
    advancePulse();
    if (takeKeyPress(keyUp, title.upLatch)) selectItem(titleQuitSelected);
    if (takeKeyPress(keyDown, title.downLatch)) selectItem(titleQuitSelected);
    if (takeConfirm()) {
      playSlot(soundSlotA);
      clearBackBuffer();
      resetTitle();
      goToScene(SceneId::leaveTitle);
    }
  }
  if (title.state == titleQuitSelected) {
    drawBackdrop();
    drawKeyed(startRect, 267, 297);
    drawBlended(quitRect, 237, 382, title.pulse / 5);
    drawKeyed(cursorRect, 207, 382);
    advancePulse();
    if (takeKeyPress(keyUp, title.upLatch)) selectItem(titleStartSelected);
    if (takeKeyPress(keyDown, title.downLatch)) selectItem(titleStartSelected);
    if (takeConfirm()) {
      playSlot(soundSlotA);
      clearBackBuffer();
      // The window procedure shuts the program down inside this call.
      sendMessage(gameWindow, messageClose, 0, 0);
      closing = true;
    }
  }

  // A key acts once per press: its latch, set when it acts, clears at the end of a frame it is up.
  releaseKeyLatch(keyUp, title.upLatch);
  releaseKeyLatch(keyDown, title.downLatch);
  if (!confirmDown()) title.spaceLatch = 0;
  if (!closing) flip(primarySurface);
}
