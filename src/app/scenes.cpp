// The scene sequencer: the transitions between screens, the slot releases and the stage counter.
#include "app/scenes.h"

#include "platform/devices.h"
#include "play/play.h"
#include "world/world.h"
#include "screens/screens.h"
#include "stage/stage.h"

SceneRoutine currentScene = nullptr;

namespace {

// Full volume, centred: what the primary buffer goes back to after a screen with sound.
void resetPrimarySound() {
  if (!primarySoundBuffer) return;
  setSoundVolume(primarySoundBuffer, volumeFull);
  setSoundPan(primarySoundBuffer, panCentre);
}

struct SceneNameEntry {
  SceneRoutine routine;
  const char* name;
};

const SceneNameEntry sceneNames[] = {
    {enterTeamLogo, "enterTeamLogo"},
    {teamLogoFrame, "teamLogoFrame"},
    {leaveTeamLogo, "leaveTeamLogo"},
    {enterTitle, "enterTitle"},
    {titleFrame, "titleFrame"},
    {leaveTitle, "leaveTitle"},
    {enterStageStart, "enterStageStart"},
    {stageStartFrame, "stageStartFrame"},
    {leaveStageStart, "leaveStageStart"},
    {enterPlay, "enterPlay"},
    {playFrame, "playFrame"},
    {leavePlay, "leavePlay"},
    {finishGame, "finishGame"},
    {enterStageClear, "enterStageClear"},
    {stageClearFrame, "stageClearFrame"},
    {leaveStageClear, "leaveStageClear"},
    {enterStageFailed, "enterStageFailed"},
    {stageFailedFrame, "stageFailedFrame"},
    {leaveStageFailed, "leaveStageFailed"},
    {enterFinalMessage, "enterFinalMessage"},
    {finalMessageFrame, "finalMessageFrame"},
    {leaveFinalMessage, "leaveFinalMessage"},
    {enterEnding, "enterEnding"},
    {endingFrame, "endingFrame"},
    {leaveEnding, "leaveEnding"},
};

}  // namespace

void releaseSceneSurfaces() {
  releaseSlot(surfaceSlotA);
  releaseSlot(surfaceSlotB);
  releaseSlot(surfaceSlotC);
}

void leaveTeamLogo() {
  resetPrimarySound();
  releaseSlot(surfaceSlotA);
  releaseSlot(soundSlotA);
  currentScene = enterTitle;
}

void leaveTitle() {
  resetPrimarySound();
  releaseSlot(surfaceSlotA);
  releaseSlot(soundSlotA);
  releaseSlot(soundSlotB);
  currentScene = enterStageStart;
}

// A stage the content does not hold (a stage-jump key past the last stage) is never loaded: the
// run goes on to the final message as after the last stage.
void enterStageStart() {
  if (!stageAvailable(stageIndex)) {
    enterFinalMessage();
    return;
  }
  loadStage();
  createMessageSurfaces();
  currentScene = stageStartFrame;
}

void leaveStageStart() {
  releaseSceneSurfaces();
  currentScene = enterPlay;
}

void enterStageClear() {
  createMessageSurfaces();
  currentScene = stageClearFrame;
}

void leaveStageClear() {
  releaseSceneSurfaces();
  stageIndex = stageIndex + 1;
  currentScene = stageIndex == stageCount ? enterFinalMessage : enterStageStart;
}

void enterStageFailed() {
  createMessageSurfaces();
  currentScene = stageFailedFrame;
}

// The failed screen's frame routine calls this and then names the next scene itself.
void leaveStageFailed() {
  releaseSceneSurfaces();
}

void enterFinalMessage() {
  createMessageSurfaces();
  currentScene = finalMessageFrame;
}

void leaveFinalMessage() {
  releaseSceneSurfaces();
  currentScene = enterEnding;
}

void leaveEnding() {
  releaseSlot(surfaceSlotB);
  releaseSlot(soundSlotA);
  stageIndex = 0;
  loadStage();
  currentScene = enterTeamLogo;
}

const char* sceneName(SceneRoutine routine) {
  for (const SceneNameEntry& entry : sceneNames)
    if (entry.routine == routine) return entry.name;
  return "unknown";
}
