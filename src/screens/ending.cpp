// The ending: five pages of lines faded in and out, a repeating sound panned from side to side
// and turned down on the last page.
#include "app/scenes.h"
#include "gfx/bitmap.h"
#include "gfx/fade.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/input.h"
#include "screens/screens.h"
#include "sound/sound.h"

namespace {

constexpr uint32_t framePeriodMs = 33;
constexpr int32_t fadeSteps = 50;
constexpr int32_t holdFrames = 66;  // the hold ends when the counter exceeds this
constexpr int32_t pageCount = 5;
constexpr int32_t soundStep = 10;

struct EndingLine {
  Rect rect;
  int32_t x;
};
constexpr EndingLine endingLines[9] = {
    {{1, 1, 304, 49}, 163},    {{1, 51, 372, 101}, 134},  {{1, 103, 243, 152}, 194},
    {{1, 154, 323, 211}, 158}, {{1, 213, 308, 270}, 166}, {{1, 272, 494, 307}, 73},
    {{1, 309, 120, 368}, 260}, {{1, 370, 291, 431}, 184}, {{1, 433, 100, 478}, 270},
};

constexpr int32_t noLine = -1;
constexpr int32_t lineRows[3] = {100, 200, 300};

enum SoundChange { panUp, panDown, volumeDown };

struct EndingPage {
  int32_t lines[3];  // the lines at y 100, 200 and 300
  SoundChange change;
};
constexpr EndingPage endingPages[pageCount] = {
    {{0, 3, 4}, panUp},
    {{1, 3, 4}, panDown},
    {{2, 5, noLine}, panDown},
    {{6, 7, noLine}, panUp},
    {{noLine, 8, noLine}, volumeDown},
};

uint32_t endingLastFrameTime = 0;
int32_t endingFadeStep = 0;
int32_t endingFadeDirection = 1;
uint8_t endingPhase = 0;  // 0 fading in, 1 held, 2 fading out
uint8_t endingHoldCounter = 0;
uint8_t endingPage = 0;
int32_t endingPan = 0;
int32_t endingVolume = 0;

void applySoundChange(SoundChange change) {
  switch (change) {
    case panUp:
      endingPan = endingPan + soundStep > panRight ? panRight : endingPan + soundStep;
      if (primarySoundBuffer) setSoundPan(primarySoundBuffer, endingPan);
      break;
    case panDown:
      endingPan = endingPan - soundStep < panLeft ? panLeft : endingPan - soundStep;
      if (primarySoundBuffer) setSoundPan(primarySoundBuffer, endingPan);
      break;
    case volumeDown:
      endingVolume =
          endingVolume - soundStep < volumeSilent ? volumeSilent : endingVolume - soundStep;
      if (primarySoundBuffer) setSoundVolume(primarySoundBuffer, endingVolume);
      break;
  }
}

void drawPage(const EndingPage& page) {
  for (int32_t column = 0; column < 3; column++) {
    int32_t line = page.lines[column];
    if (line == noLine) continue;
    bltFast(backBuffer, endingLines[line].x, lineRows[column], surfaceSlotB,
            &endingLines[line].rect, blitSourceColorKey | blitWait);
  }
}

void finishEnding() {
  endingPage = 0;
  endingFadeStep = 0;
  endingPhase = 0;
  endingHoldCounter = 0;
  endingFadeDirection = 1;
  if (soundSlotA) stopSoundBuffer(soundSlotA);
  if (primarySoundBuffer) {
    setSoundVolume(primarySoundBuffer, volumeFull);
    setSoundPan(primarySoundBuffer, panCentre);
  }
  // The next showing turns the sound down from full volume again.
  endingVolume = volumeFull;
  currentScene = leaveEnding;
}

}  // namespace

void enterEnding() {
  releaseSlot(surfaceSlotB);
  createSlotSurface(surfaceSlotB, 640, 500, surfaceOffscreenPlain, true);
  Rect screen{0, 0, screenWidth, screenHeight};
  colorFill(primarySurface, &screen, 0);
  loadBitmapKeepPalette(surfaceSlotB, "EndBack.BMP");
  releaseSlot(soundSlotA);
  loadSound(soundSlotA, "Beep001@11.wav");
  blackenFadePalette();
  currentScene = endingFrame;
}

void endingFrame() {
  uint32_t now = millisecondClock();
  if (now - endingLastFrameTime < framePeriodMs) return;
  endingLastFrameTime = now;

  clearBackBuffer();
  const EndingPage& page = endingPages[endingPage < pageCount ? endingPage : pageCount - 1];
  drawPage(page);
  applySoundChange(page.change);

  if (endingPhase == 0 || endingPhase == 2) {
    stepFade(&endingFadeStep, fadeSteps, fadePalette, basePalette, &endingFadeDirection);
    installPalette(fadePalette);
    if (endingPhase == 0 && endingFadeDirection == 0) {
      endingPhase = 1;
    } else if (endingPhase == 2 && endingFadeDirection == 1) {
      endingPhase = 0;
      endingPage++;
      if (endingPage >= pageCount) finishEnding();
    }
  } else {
    endingHoldCounter++;
    if (endingHoldCounter > holdFrames) {
      endingPhase = 2;
      endingHoldCounter = 0;
    }
  }

  if (soundSlotA) playSoundBuffer(soundSlotA, 0, 0, 0);
  if (asyncKeyState(keySpace) & 0x8000) endingPage = pageCount - 1;
  flip(primarySurface);
}
