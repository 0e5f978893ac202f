// The play scene: set-up, frame and tear-down.
#pragma once

#include <cstdint>
#include <cstdio>

void enterPlay();
// The three surfaces play draws from, each made where its slot is empty: the tiles (opaque), the
// sprites and the spell bands (keyed 254); enterPlay then loads their sheets.
void createPlaySurfaces();
void playFrame();
void leavePlay();
void finishGame();
// Appends the world-state fields of a play flip to the current trace line (",\"scroll\":...").
void writePlayTrace(std::FILE* trace);

// The outcome that the last play frame's end-of-stage test found (0 playing, 1 cleared,
// 2 failed), kept after the frame has reset stageResult.
extern uint8_t playFrameResult;

// Steps of the play frame, in the order the frame runs them.
void runObjectPass();
void clearIdleAuras();
void runAuraPass();
void scrollView();
// The mouse buttons and the spell keys; the cursor is the screen position read at frame start.
void readButtonsAndSpellKeys(int32_t cursorX, int32_t cursorY);
