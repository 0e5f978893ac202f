// Set-up and tear-down of the play scene: the three surfaces it draws from, and its exits.
#include "gfx/bitmap.h"
#include "platform/devices.h"
#include "play/play.h"
#include "scene/scene.h"

namespace {

// Fills a slot only when it is empty, so a surface left in it is never lost.
void createPlaySurface(Surface*& slot, int32_t width, int32_t height, uint32_t caps, bool keyed) {
  if (!slot) createSlotSurface(slot, width, height, caps, keyed);
}

}  // namespace

void enterPlay() {
  createPlaySurface(surfaceSlotA, 540, 150, surfaceOffscreenPlain, false);
  createPlaySurface(surfaceSlotB, 640, 600, surfaceOffscreenPlain, true);
  createPlaySurface(surfaceSlotC, 400, 4800, surfaceOffscreenPlain | surfaceSystemMemory, true);
  loadBitmap(surfaceSlotB, "char.BMP");
  loadBitmap(surfaceSlotA, "back.BMP");
  loadBitmap(surfaceSlotC, "area.BMP");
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
