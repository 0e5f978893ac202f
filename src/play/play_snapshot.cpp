// The play snapshot, saved and put back part by part.
#include "play/play_snapshot.h"

#include "platform/display.h"

void savePlay(PlaySnapshot* snapshot) {
  snapshot->world = world;
  saveInput(&snapshot->input);
  snapshot->flips = flipCount();
  saveClock(&snapshot->clock);
  snapshot->scene = currentScene;
}

void restorePlay(const PlaySnapshot& snapshot) {
  world = snapshot.world;
  restoreInput(snapshot.input);
  setFlipCount(snapshot.flips);
  restoreClock(snapshot.clock);
  currentScene = snapshot.scene;
}
