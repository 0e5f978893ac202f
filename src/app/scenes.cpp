// The scene sequencer: the table of scene routines, the transitions between screens and the stage
// counter.
#include "app/scenes.h"

#include "app/hint.h"
#include "editor/editor.h"
#include "platform/devices.h"
#include "platform/input.h"
#include "play/play.h"
#include "screens/screens.h"
#include "stage/stage.h"
#include "world/world.h"

namespace {

// Full volume, centred: what the primary buffer goes back to after a screen with sound.
void resetPrimarySound() {
  if (!primarySoundBuffer) return;
  setSoundVolume(primarySoundBuffer, volumeFull);
  setSoundPan(primarySoundBuffer, panCentre);
}

}  // namespace

void startStage() {
  loadStage();
  setCursorPos(playFieldCentre.x, playFieldCentre.y);
}

void leaveTeamLogo() {
  resetPrimarySound();
  releaseSlot(surfaceSlotA);
  releaseSlot(soundSlotA);
  goToScene(SceneId::enterTitle);
}

void leaveTitle() {
  resetPrimarySound();
  releaseSlot(surfaceSlotA);
  releaseSlot(soundSlotA);
  releaseSlot(soundSlotB);
  goToScene(SceneId::enterStageStart);
}

// A stage the content does not hold (a stage-jump key past the last stage) is never loaded: the
// run goes on to the final message as after the last stage.
void enterStageStart() {
  if (!stageAvailable(stageIndex)) {
    enterFinalMessage();
    return;
  }
  startStage();
  createMessageSurfaces();
  goToScene(SceneId::stageStartFrame);
}

void leaveStageStart() {
  releaseSceneSurfaces();
  // The hint's search buffers are made here, as play is entered, never in a play frame.
  prepareHints();
  goToScene(SceneId::enterPlay);
}

void enterStageClear() {
  createMessageSurfaces();
  goToScene(SceneId::stageClearFrame);
}

void leaveStageClear() {
  releaseSceneSurfaces();
  stageIndex = stageIndex + 1;
  goToScene(stageIndex == stageCount ? SceneId::enterFinalMessage : SceneId::enterStageStart);
}

void enterStageFailed() {
  createMessageSurfaces();
  goToScene(SceneId::stageFailedFrame);
}

// The failed screen's frame routine calls this and then names the next scene itself.
void leaveStageFailed() {
  releaseSceneSurfaces();
}

void enterFinalMessage() {
  createMessageSurfaces();
  goToScene(SceneId::finalMessageFrame);
}

void leaveFinalMessage() {
  releaseSceneSurfaces();
  goToScene(SceneId::enterEnding);
}

void leaveEnding() {
  releaseSlot(surfaceSlotB);
  releaseSlot(soundSlotA);
  stageIndex = 0;
  startStage();
  goToScene(SceneId::enterTeamLogo);
}

void restartAtStage(int32_t index) {
  resetPrimarySound();
  releaseSceneSurfaces();
  releaseSlot(soundSlotA);
  releaseSlot(soundSlotB);
  stageIndex = index;
  goToScene(SceneId::enterStageStart);
}

void installScenes() {
  const struct {
    SceneId id;
    SceneRoutine routine;
  } entries[] = {
      {SceneId::enterTeamLogo, enterTeamLogo},
      {SceneId::teamLogoFrame, teamLogoFrame},
      {SceneId::leaveTeamLogo, leaveTeamLogo},
      {SceneId::enterTitle, enterTitle},
      {SceneId::titleFrame, titleFrame},
      {SceneId::leaveTitle, leaveTitle},
      {SceneId::enterStageStart, enterStageStart},
      {SceneId::stageStartFrame, stageStartFrame},
      {SceneId::leaveStageStart, leaveStageStart},
      {SceneId::enterPlay, enterPlay},
      {SceneId::playFrame, playFrame},
      {SceneId::leavePlay, leavePlay},
      {SceneId::finishGame, finishGame},
      {SceneId::enterStageClear, enterStageClear},
      {SceneId::stageClearFrame, stageClearFrame},
      {SceneId::leaveStageClear, leaveStageClear},
      {SceneId::enterStageFailed, enterStageFailed},
      {SceneId::stageFailedFrame, stageFailedFrame},
      {SceneId::leaveStageFailed, leaveStageFailed},
      {SceneId::enterFinalMessage, enterFinalMessage},
      {SceneId::finalMessageFrame, finalMessageFrame},
      {SceneId::leaveFinalMessage, leaveFinalMessage},
      {SceneId::enterEnding, enterEnding},
      {SceneId::endingFrame, endingFrame},
      {SceneId::leaveEnding, leaveEnding},
      {SceneId::enterEditor, enterEditor},
      {SceneId::editorFrame, editorFrame},
      {SceneId::leaveEditor, leaveEditor},
      {SceneId::enterPlayTest, enterPlayTest},
      {SceneId::playTestFrame, playTestFrame},
      {SceneId::leavePlayTest, leavePlayTest},
  };
  for (const auto& entry : entries) sceneRoutines[static_cast<int32_t>(entry.id)] = entry.routine;
}
