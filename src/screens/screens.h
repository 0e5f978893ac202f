// The front-end screens: team logo, title, stage messages, ending.
#pragma once

#include "platform/state_part.h"

void enterTeamLogo();
void teamLogoFrame();
void enterTitle();
void titleFrame();
void createMessageSurfaces();
// Empties surfaceSlotA, surfaceSlotB and surfaceSlotC, in this order.
void releaseSceneSurfaces();
void stageStartFrame();
void stageClearFrame();
void stageFailedFrame();
void finalMessageFrame();
void enterEnding();
void endingFrame();

// Each screen's own variables back to their program-start values.
void resetTeamLogo();
void resetTitle();
void resetMessages();
void resetEnding();
// Where each screen keeps its state, for a snapshot of the whole program.
StatePart teamLogoState();
StatePart titleState();
StatePart messageState();
StatePart endingState();
// All four of the above and the overlays (pause, help, master volume): the one reset of the front
// end.
void resetScreens();
