// Scenes by identifier: currentScene, the routine table and the names that traces write.
#include "scene/scene.h"

// Turns scene identifiers into routines, and both into names. goToScene only stores a routine in
// currentScene, while runScene calls it before returning; both look it up through sceneRoutine,
// which gives null for an identifier out of range or an empty entry. sceneRoutines and sceneNames
// share the order of SceneId, so one index serves both.
SceneRoutine currentScene = nullptr;
SceneRoutine sceneRoutines[sceneCount] = {};

namespace {

// In the order of SceneId.
constexpr const char* sceneNames[sceneCount] = {
    "enterTeamLogo",     "teamLogoFrame",     "leaveTeamLogo",    "enterTitle",
    "titleFrame",        "leaveTitle",        "enterStageStart",  "stageStartFrame",
    "leaveStageStart",   "enterPlay",         "playFrame",        "leavePlay",
    "finishGame",        "enterStageClear",   "stageClearFrame",  "leaveStageClear",
    "enterStageFailed",  "stageFailedFrame",  "leaveStageFailed", "enterFinalMessage",
    "finalMessageFrame", "leaveFinalMessage", "enterEnding",      "endingFrame",
    "leaveEnding",       "enterEditor",       "editorFrame",      "leaveEditor",
    "enterPlayTest",     "playTestFrame",     "leavePlayTest",
};

// Callers must test for -1 before they index a table.
int32_t indexOf(SceneId id) {
  int32_t index = static_cast<int32_t>(id);
  return index >= 0 && index < sceneCount ? index : -1;
}

}  // namespace

SceneRoutine sceneRoutine(SceneId id) {
  int32_t index = indexOf(id);
  return index < 0 ? nullptr : sceneRoutines[index];
}

// An empty entry sets currentScene to null; the previous routine is not kept.
void goToScene(SceneId id) {
  currentScene = sceneRoutine(id);
}

void runScene(SceneId id) {
  if (SceneRoutine routine = sceneRoutine(id)) routine();
}

const char* sceneName(SceneRoutine routine) {
  if (!routine) return "unknown";
  // Should one routine fill several entries, the lowest identifier gives the name.
  for (int32_t i = 0; i < sceneCount; i++)
    if (sceneRoutines[i] == routine) return sceneNames[i];
  return "unknown";
}

const char* sceneIdName(SceneId id) {
  int32_t index = indexOf(id);
  return index < 0 ? "unknown" : sceneNames[index];
}
