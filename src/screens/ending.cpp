// The ending: five pages of lines faded in and out, a repeating sound panned from side to side
// and turned down on the last page.
#include "gfx/bitmap.h"
#include "gfx/fade.h"
#include "gfx/sheets.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/input.h"
#include "scene/scene.h"
#include "screens/screens.h"
#include "sound/sound.h"

namespace {

// Drawn frames are at least this far apart, about 30 a second; fades, hold and sound steps all
// count drawn frames.
constexpr uint32_t framePeriodMs = 33;
constexpr int32_t fadeSteps = 50;
// Must stay below 255, since holdCounter has 8 bits and would wrap to 0 before passing it. As set,
// the hold takes 67 frames, about 2.2 seconds.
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

// The end of a showing sets the page, the fade and the volume back; the pan and the frame time
// carry over to the next showing.
struct EndingState {
  uint32_t lastFrameTime = 0;
  int32_t fadeStep = 0;
  // Moves in step with phase: 1 as a fade in begins, 0 as a fade out begins, so the two must be
  // set back together.
  int32_t fadeDirection = 1;
  uint8_t phase = 0;  // 0 fading in, 1 held, 2 fading out
  uint8_t holdCounter = 0;
  uint8_t page = 0;
  int32_t pan = 0;
  int32_t volume = 0;
};

EndingState ending;

// Runs on every drawn frame, fades included. It acts on the primary buffer and not on the slot
// that plays the sound, so finishEnding has to set that buffer back. A step past a limit stops at
// the limit.
void applySoundChange(SoundChange change) {
  switch (change) {
    case panUp:
      ending.pan = ending.pan + soundStep > panRight ? panRight : ending.pan + soundStep;
      if (primarySoundBuffer) setSoundPan(primarySoundBuffer, ending.pan);
      break;
    case panDown:
      ending.pan = ending.pan - soundStep < panLeft ? panLeft : ending.pan - soundStep;
      if (primarySoundBuffer) setSoundPan(primarySoundBuffer, ending.pan);
      break;
    case volumeDown:
      ending.volume =
          ending.volume - soundStep < volumeSilent ? volumeSilent : ending.volume - soundStep;
      if (primarySoundBuffer) setSoundVolume(primarySoundBuffer, ending.volume);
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
  ending.page = 0;
  ending.fadeStep = 0;
  ending.phase = 0;
  ending.holdCounter = 0;
  ending.fadeDirection = 1;
  if (soundSlotA) stopSoundBuffer(soundSlotA);
  if (primarySoundBuffer) {
    setSoundVolume(primarySoundBuffer, volumeFull);
    setSoundPan(primarySoundBuffer, panCentre);
  }
  // The next showing turns the sound down from full volume again.
  ending.volume = volumeFull;
  // Only stores the next routine; endingFrame still runs on to its flip after this returns.
  goToScene(SceneId::leaveEnding);
}

}  // namespace

StatePart endingState() {
  return StatePart{&ending, sizeof ending};
}

void resetEnding() {
  ending = EndingState{};
}

// Sets neither page, phase nor fade step: it relies on finishEnding or resetEnding having left
// them at their start values.
void enterEnding() {
  releaseSlot(surfaceSlotB);
  createSlotSurface(surfaceSlotB, endingSheet.width, endingSheet.height, surfaceOffscreenPlain,
                    true);
  Rect screen{0, 0, screenWidth, screenHeight};
  colorFill(primarySurface, &screen, 0);
  loadBitmapKeepPalette(surfaceSlotB, endingSheet.fileName);
  releaseSlot(soundSlotA);
  loadSound(soundSlotA, "Beep001@11.wav");
  blackenFadePalette();
  goToScene(SceneId::endingFrame);
}

void endingFrame() {
  uint32_t now = millisecondClock();
  // The unsigned difference stays right when the clock wraps: from 4294967290 to 30 it gives 36,
  // so the frame is due.
  if (now - ending.lastFrameTime < framePeriodMs) {
    idleUntil(ending.lastFrameTime + framePeriodMs);
    return;
  }
  ending.lastFrameTime = now;

  clearBackBuffer();
  // Picked before the phase moves on below, so the frame that ends a page still shows that page.
  // The clamp keeps the table read in range.
  const EndingPage& page = endingPages[ending.page < pageCount ? ending.page : pageCount - 1];
  drawPage(page);
  applySoundChange(page.change);

  if (ending.phase == 0 || ending.phase == 2) {
    stepFade(&ending.fadeStep, fadeSteps, fadePalette, basePalette, &ending.fadeDirection);
    installPalette(fadePalette);
    // The turn of the direction signals the end of a fade: 0 ends the fade in and starts the hold,
    // 1 ends the fade out and brings the next page.
    if (ending.phase == 0 && ending.fadeDirection == 0) {
      ending.phase = 1;
    } else if (ending.phase == 2 && ending.fadeDirection == 1) {
      ending.phase = 0;
      ending.page++;
      if (ending.page >= pageCount) finishEnding();
    }
  } else {
    ending.holdCounter++;
    if (ending.holdCounter > holdFrames) {
      ending.phase = 2;
      ending.holdCounter = 0;
    }
  }

  if (soundSlotA) playSoundBuffer(soundSlotA, 0, 0, 0);
  // Phase, fade step and hold counter stay as they are, so the last page takes over at the
  // brightness already reached.
  if (isKeyDown(keySpace)) ending.page = pageCount - 1;
  flip(primarySurface);
}
