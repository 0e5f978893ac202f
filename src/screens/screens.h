// The front-end screens: team logo, title, stage messages, ending.
#pragma once

void enterTeamLogo();
void teamLogoFrame();
void enterTitle();
void titleFrame();
void createMessageSurfaces();
void stageStartFrame();
void stageClearFrame();
void stageFailedFrame();
void finalMessageFrame();
void enterEnding();
void endingFrame();
