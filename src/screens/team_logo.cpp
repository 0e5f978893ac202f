// The team logo screen: one picture on black, faded in, held and faded out.
#include "app/scenes.h"
#include "gfx/bitmap.h"
#include "gfx/fade.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "screens/screens.h"
#include "sound/sound.h"

namespace {

constexpr uint32_t framePeriodMs = 33;
constexpr int32_t fadeSteps = 90;
constexpr int32_t holdFrames = 30;
constexpr Rect logoRect{0, 0, 464, 122};

uint32_t logoLastFrameTime = 0;
int32_t logoFadeStep = 0;
int32_t logoFadeDirection = 1;
uint8_t logoPhase = 0;  // 0 fading in, 1 held or fading out
int32_t logoHoldFlag = 0;
int32_t logoHoldCounter = 0;

}  // namespace

void enterTeamLogo() {
  clearBackBuffer();
  releaseSlot(surfaceSlotA);
  createSlotSurface(surfaceSlotA, 464, 122, surfaceOffscreenPlain, true);
  loadBitmapKeepPalette(surfaceSlotA, "team.BMP");
  // Loaded with the screen and released with it; the logo itself is silent.
  releaseSlot(soundSlotA);
  loadSound(soundSlotA, "@Beep005@22St.wav");
  blackenFadePalette();
  currentScene = teamLogoFrame;
}

void teamLogoFrame() {
  uint32_t now = millisecondClock();
  if (now - logoLastFrameTime < framePeriodMs) return;
  logoLastFrameTime = now;

  clearBackBuffer();
  if (logoPhase == 0 || logoPhase == 1) {
    bltClipped(backBuffer, 88, 193, surfaceSlotA, logoRect, blitSourceColorKey | blitWait);
    if (logoHoldFlag == 0) {
      stepFade(&logoFadeStep, fadeSteps, fadePalette, basePalette, &logoFadeDirection);
      installPalette(fadePalette);
      if (logoPhase == 0 && logoFadeDirection == 0) {
        logoPhase = 1;
        logoHoldFlag = 1;
      } else if (logoPhase == 1 && logoFadeDirection == 1) {
        clearBackBuffer();
        logoLastFrameTime = 0;
        logoFadeStep = 0;
        logoPhase = 0;
        logoHoldFlag = 0;
        logoHoldCounter = 0;
        logoFadeDirection = 1;
        currentScene = leaveTeamLogo;
      }
    }
  }
  if (logoHoldFlag == 1) {
    logoHoldCounter++;
    if (logoHoldCounter == holdFrames) {
      logoHoldCounter = 0;
      logoHoldFlag = 0;
    }
  }
  flip(primarySurface);
}
