// The play-test: the play scene runs on the stage as edited until the stage ends, Escape stops it
// or a stage-jump key would leave it; then the editor takes the run back.

#include "editor/editor.h"
#include "editor/editor_state.h"
#include "play/play.h"
#include "scene/scene.h"
#include "world/world.h"

namespace {

const char* const resultWords[] = {"stopped", "cleared", "failed"};

void stopPlayTest(uint8_t result) {
  editor.playTestResult = result;
  runScene(SceneId::leavePlayTest);
}

// A stage-jump key would start another stage of the content: in a play-test it stops the test.
bool stageJumpKeyDown() {
  for (int32_t key = firstStageJumpKey; key < firstStageJumpKey + stageJumpKeyCount; key++)
    if (editor.keys.down[key]) return true;
  return false;
}

}  // namespace

void enterPlayTest() {
  releaseEditorSurfaces();
  applyToWorld(editor.document);
  resetWorld(worldControls);
  stageResult = stagePlaying;
  editor.playTesting = true;
  clipCursor(&playField);
  setCursorPos(playFieldCentre.x, playFieldCentre.y);
  printMessage("play-test of stage %d", editor.content.stageIndex + 1);
  enterPlay();
  goToScene(SceneId::playTestFrame);
}

void playTestFrame() {
  readKeyEdges(editor.keys);
  if (editor.keys.pressed[keyEscape] || stageJumpKeyDown()) {
    stopPlayTest(stagePlaying);
    return;
  }
  playFrame();
  if (stageResult != stagePlaying) stopPlayTest(stageResult);
}

void leavePlayTest() {
  leavePlay();
  resetWorld(worldControls);
  editor.playTesting = false;
  const uint8_t result = editor.playTestResult;
  setStatus(result == stageCleared ? letterGreen : letterPlain, "play-test: stage %s",
            resultWords[result <= stageFailed ? result : 0]);
  runScene(SceneId::enterEditor);
}
