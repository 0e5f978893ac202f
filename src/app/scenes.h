// The scene sequencer: the current scene routine and the transitions between screens.
#pragma once

using SceneRoutine = void (*)();

extern SceneRoutine currentScene;

void releaseSceneSurfaces();
void leaveTeamLogo();
void leaveTitle();
void enterStageStart();
void leaveStageStart();
void enterStageClear();
void leaveStageClear();
void enterStageFailed();
void leaveStageFailed();
void enterFinalMessage();
void leaveFinalMessage();
void leaveEnding();

// The name of a scene routine for traces ("teamLogoFrame"); "unknown" when it is not one.
const char* sceneName(SceneRoutine routine);
