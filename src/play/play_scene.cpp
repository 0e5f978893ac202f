// Set-up and tear-down of the play scene: the three surfaces it draws from, and its exits.
#include "gfx/bitmap.h"
#include "gfx/sheets.h"
#include "platform/devices.h"
#include "play/play.h"
#include "scene/scene.h"

namespace {

// Fills a slot only when it is empty, so a surface left in it is never lost.
void createPlaySurface(Surface*& slot, const SheetSize& sheet, uint32_t caps, bool keyed) {
  if (!slot) createSlotSurface(slot, sheet.width, sheet.height, caps, keyed);
}

}  // namespace

void createPlaySurfaces() {
  createPlaySurface(surfaceSlotA, tileSheet, surfaceOffscreenPlain, false);
  createPlaySurface(surfaceSlotB, spriteSheet, surfaceOffscreenPlain, true);
  createPlaySurface(surfaceSlotC, bandSheet, surfaceOffscreenPlain | surfaceSystemMemory, true);
}

void enterPlay() {
  createPlaySurfaces();
  loadBitmap(surfaceSlotB, spriteSheet.fileName);
  loadBitmap(surfaceSlotA, tileSheet.fileName);
  loadBitmap(surfaceSlotC, bandSheet.fileName);
  goToScene(SceneId::playFrame);
}

void leavePlay() {
  releaseSlot(surfaceSlotA);
  releaseSlot(surfaceSlotB);
  releaseSlot(surfaceSlotC);
  goToScene(SceneId::enterStageClear);
}

void finishGame() {
  runScene(SceneId::enterFinalMessage);
}
