// The title screen: the logo fading in, a pulsing prompt, then a two-item menu (start, quit).
#include "app/scenes.h"
#include "gfx/alpha.h"
#include "gfx/bitmap.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/input.h"
#include "platform/window.h"
#include "screens/screens.h"
#include "sound/sound.h"

namespace {

constexpr uint32_t framePeriodMs = 33;
constexpr uint32_t keyedBlit = blitSourceColorKey | blitWait;

constexpr Rect tileRect{1, 388, 21, 408};
constexpr Rect logoRect{1, 1, 421, 253};
constexpr Rect barRect{1, 329, 427, 366};
constexpr Rect promptRect{1, 254, 190, 278};
constexpr Rect startRect{1, 279, 107, 303};
constexpr Rect quitRect{1, 304, 166, 328};
constexpr Rect cursorRect{1, 367, 20, 387};

enum : uint8_t { titleLogo = 0, titlePrompt = 1, titleStartSelected = 2, titleQuitSelected = 3 };

uint8_t titleState = titleLogo;
int32_t titlePulse = 0;
int32_t titlePulseDirection = 0;  // 0 counting up, 1 counting down
int32_t spaceLatch = 0;
int32_t upLatch = 0;
int32_t downLatch = 0;
uint32_t titleLastFrameTime = 0;

bool isDown(int32_t key) {
  return (asyncKeyState(key) & 0x8000) != 0;
}

void playSlot(SoundBuffer* slot) {
  if (slot) playSoundBuffer(slot, 0, 0, 0);
}

// A key acts once per press: when it is down and its latch is clear.
bool accepted(int32_t key, int32_t* latch) {
  if (!isDown(key) || *latch != 0) return false;
  *latch = 1;
  return true;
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
  if (titlePulseDirection == 0) {
    titlePulse++;
    if (titlePulse == 50) {
      titlePulse = 45;
      titlePulseDirection = 1;
    }
  } else {
    titlePulse--;
    if (titlePulse == 0) titlePulseDirection = 0;
  }
}

void selectItem(uint8_t state) {
  playSlot(soundSlotA);
  titleState = state;
  titlePulseDirection = 0;
  titlePulse = 0;
}

}  // namespace

void enterTitle() {
  clearBackBuffer();
  releaseSlot(surfaceSlotA);
  createSlotSurface(surfaceSlotA, 640, 1000, surfaceOffscreenPlain | surfaceSystemMemory, true);
  loadBitmapKeepPalette(surfaceSlotA, "title.BMP");
  releaseSlot(soundSlotA);
  releaseSlot(soundSlotB);
  loadSound(soundSlotA, "pochi01@11.wav");
  loadSound(soundSlotB, "@MagicC@11.wav");
  blackenFadePalette();
  loadAlphaTables();
  currentScene = titleFrame;
}

void titleFrame() {
  uint32_t now = millisecondClock();
  if (now - titleLastFrameTime < framePeriodMs) return;
  titleLastFrameTime = now;

  clearBackBuffer();
  playSlot(soundSlotB);
  bool closing = false;

  if (titleState == titleLogo) {
    drawTiles();
    drawBlended(logoRect, 110, 0, 9 - titlePulse / 4);
    titlePulse++;
    if (titlePulse == 40) {
      titlePulse = 0;
      titleState = titlePrompt;
    }
    if (accepted(keySpace, &spaceLatch)) {
      titlePulse = 0;
      titleState = titlePrompt;
    }
  }
  if (titleState == titlePrompt) {
    drawBackdrop();
    drawBlended(promptRect, 225, 336, titlePulse / 5);
    advancePulse();
    if (accepted(keySpace, &spaceLatch)) selectItem(titleStartSelected);
  }
  if (titleState == titleStartSelected) {
    drawBackdrop();
    drawBlended(startRect, 267, 297, titlePulse / 5);
    drawKeyed(quitRect, 237, 382);
    drawKeyed(cursorRect, 237, 297);
    advancePulse();
    if (accepted(keyUp, &upLatch)) selectItem(titleQuitSelected);
    if (accepted(keyDown, &downLatch)) selectItem(titleQuitSelected);
    if (accepted(keySpace, &spaceLatch)) {
      playSlot(soundSlotA);
      clearBackBuffer();
      titleLastFrameTime = 0;
      titleState = titleLogo;
      titlePulse = 0;
      titlePulseDirection = 0;
      spaceLatch = 0;
      upLatch = 0;
      downLatch = 0;
      currentScene = leaveTitle;
    }
  }
  if (titleState == titleQuitSelected) {
    drawBackdrop();
    drawKeyed(startRect, 267, 297);
    drawBlended(quitRect, 237, 382, titlePulse / 5);
    drawKeyed(cursorRect, 207, 382);
    advancePulse();
    if (accepted(keyUp, &upLatch)) selectItem(titleStartSelected);
    if (accepted(keyDown, &downLatch)) selectItem(titleStartSelected);
    if (accepted(keySpace, &spaceLatch)) {
      playSlot(soundSlotA);
      clearBackBuffer();
      // The window procedure shuts the program down inside this call.
      sendMessage(gameWindow, messageClose, 0, 0);
      closing = true;
    }
  }

  if (!isDown(keyUp)) upLatch = 0;
  if (!isDown(keyDown)) downLatch = 0;
  if (!isDown(keySpace)) spaceLatch = 0;
  if (!closing) flip(primarySurface);
}
