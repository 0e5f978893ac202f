// The play scene: set-up, frame and tear-down.
#pragma once

#include <cstdio>

void enterPlay();
void playFrame();
void leavePlay();
void finishGame();
// Appends the world-state fields of a play flip to the current trace line (",\"scroll\":...").
void writePlayTrace(std::FILE* trace);
