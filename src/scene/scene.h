// Scenes by identifier: the routine the main loop calls next, and the table of scene routines.
#pragma once

#include <cstdint>

using SceneRoutine = void (*)();

// The routine the main loop calls on its next idle turn.
extern SceneRoutine currentScene;

// One identifier for each scene routine: the ring of screens in its order, then the editor's.
enum class SceneId : uint8_t {
  enterTeamLogo,
  teamLogoFrame,
  leaveTeamLogo,
  enterTitle,
  titleFrame,
  leaveTitle,
  enterStageStart,
  stageStartFrame,
  leaveStageStart,
  enterPlay,
  playFrame,
  leavePlay,
  finishGame,
  enterStageClear,
  stageClearFrame,
  leaveStageClear,
  enterStageFailed,
  stageFailedFrame,
  leaveStageFailed,
  enterFinalMessage,
  finalMessageFrame,
  leaveFinalMessage,
  enterEnding,
  endingFrame,
  leaveEnding,
  // The stage editor (--edit N) and its play-test, outside the ring.
  enterEditor,
  editorFrame,
  leaveEditor,
  enterPlayTest,
  playTestFrame,
  leavePlayTest,
};
constexpr int32_t sceneCount = static_cast<int32_t>(SceneId::leavePlayTest) + 1;

// The routine of each identifier; the program fills it in at start-up (empty entries are null).
extern SceneRoutine sceneRoutines[sceneCount];

// The routine of an identifier; null while the table holds none.
SceneRoutine sceneRoutine(SceneId id);
// Stores the scene's routine in currentScene: the main loop runs it on its next turn.
void goToScene(SceneId id);
// Runs the scene's routine at once, inside the calling routine's turn.
void runScene(SceneId id);

// The routine's name as traces write it ("teamLogoFrame"); "unknown" for any other routine.
const char* sceneName(SceneRoutine routine);
// The identifier's name ("teamLogoFrame").
const char* sceneIdName(SceneId id);
