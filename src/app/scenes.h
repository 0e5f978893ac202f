// The scene sequencer: the table of scene routines and the transitions between screens.
#pragma once

#include "scene/scene.h"

// Fills the scene module's table with the routine of every SceneId; start-up calls it before the
// first scene, and so does anything else that runs scenes (tests, benchmarks).
void installScenes();

// Loads the stage that stageIndex names and puts the cursor in the middle of the play field, as
// every start of a stage does (the stage reader itself touches no device).
void startStage();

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
