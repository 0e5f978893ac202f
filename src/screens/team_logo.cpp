// The team logo screen: one picture on black, faded in, held and faded out.
#include "gfx/bitmap.h"
#include "gfx/fade.h"
#include "gfx/sheets.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "scene/scene.h"
#include "screens/screens.h"
#include "sound/sound.h"

namespace {

constexpr uint32_t framePeriodMs = 33;
constexpr int32_t fadeSteps = 90;
constexpr int32_t holdFrames = 30;
constexpr Rect logoRect{0, 0, 464, 122};

struct TeamLogoState {
  uint32_t lastFrameTime = 0;
  int32_t fadeStep = 0;
  int32_t fadeDirection = 1;
  uint8_t phase = 0;  // 0 fading in, 1 held or fading out
  // While this is 1 the fade stands still and frames are counted instead; it is set once, when the
  // fade in ends.
  int32_t holdFlag = 0;
  int32_t holdCounter = 0;
};

TeamLogoState logo;

}  // namespace

StatePart teamLogoState() {
  return StatePart{&logo, sizeof logo};
}

void resetTeamLogo() {
  logo = TeamLogoState{};
}

void enterTeamLogo() {
  clearBackBuffer();
  releaseSlot(surfaceSlotA);
  createSlotSurface(surfaceSlotA, teamSheet.width, teamSheet.height, surfaceOffscreenPlain, true);
  loadBitmapKeepPalette(surfaceSlotA, teamSheet.fileName);
  // Loaded with the screen and released with it; the logo itself is silent.
  releaseSlot(soundSlotA);
  loadSound(soundSlotA, "@Beep005@22St.wav");
  blackenFadePalette();
  goToScene(SceneId::teamLogoFrame);
}

void teamLogoFrame() {
  uint32_t now = millisecondClock();
  // The unsigned difference stays right when the millisecond clock wraps to 0. A call that comes
  // too early draws nothing and leaves the state as it was.
  if (now - logo.lastFrameTime < framePeriodMs) {
    idleUntil(logo.lastFrameTime + framePeriodMs);
    return;
  }
  logo.lastFrameTime = now;

  clearBackBuffer();
  if (logo.phase == 0 || logo.phase == 1) {
    bltClipped(backBuffer, 88, 193, surfaceSlotA, logoRect, blitSourceColorKey | blitWait);
    if (logo.holdFlag == 0) {
      stepFade(&logo.fadeStep, fadeSteps, fadePalette, basePalette, &logo.fadeDirection);
      installPalette(fadePalette);
      // A finished fade shows as a turned direction: 1 becomes 0 once the logo is fully in, and 0
      // becomes 1 once it is fully out.
      if (logo.phase == 0 && logo.fadeDirection == 0) {
        logo.phase = 1;
        logo.holdFlag = 1;
      } else if (logo.phase == 1 && logo.fadeDirection == 1) {
        // The logo is already in the back buffer and the flip below still runs, so it is wiped
        // again here. enterTeamLogo leaves the state alone, so the reset must happen before
        // leaving.
        clearBackBuffer();
        resetTeamLogo();
        goToScene(SceneId::leaveTeamLogo);
      }
    }
  }
  if (logo.holdFlag == 1) {
    logo.holdCounter++;
    // The frame that sets the flag counts as the first, so the fade moves again 30 frames later,
    // after about a second.
    if (logo.holdCounter == holdFrames) {
      logo.holdCounter = 0;
      logo.holdFlag = 0;
    }
  }
  flip(primarySurface);
}
