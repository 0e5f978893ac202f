// The play scene: set-up, frame and tear-down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/keys.h"

void enterPlay();
// The three surfaces play draws from, each made where its slot is empty: the tiles (opaque), the
// sprites and the spell bands (keyed 254); enterPlay then loads their sheets.
void createPlaySurfaces();
void playFrame();
// The play clock: counts playSeconds on by one when a second of the millisecond clock has passed
// since the last one it counted (at most one a call).
void tickPlayClock();
// Play stood still from the clock reading `since` (a pause): the next tick moves the last counted
// second on by the time since then, with the reading that tick makes, so the clock skips the pause.
void resumePlayClock(uint32_t since);
void leavePlay();
void finishGame();
// One line of the trace as it is made, in a fixed buffer: nothing is allocated during play. The
// longest line (every unit, object and blast) takes about 16 KiB; a longer one would be cut.
struct TraceText {
  char bytes[1 << 16];
  size_t size = 0;
};
// Appends to the line as printf formats, or words as they are.
void appendTrace(TraceText* text, const char* format, ...);
void appendTraceText(TraceText* text, const char* words);
// Appends the world-state fields of a play flip to the trace line (",\"scroll\":...").
void writePlayTrace(TraceText* text);
// The same written to a stream.
void writePlayTrace(std::FILE* trace);

// The stage-jump keys the play frame reads: "0" ends the run, "1" to "6" start stages 0 to 5.
constexpr int32_t firstStageJumpKey = key0;
constexpr int32_t stageJumpKeyCount = 7;

// Steps of the play frame, in the order the frame runs them.
void runObjectPass();
void clearIdleAuras();
void runAuraPass();
void scrollView();
// The mouse buttons and the spell keys; the cursor is the screen position read at frame start.
void readButtonsAndSpellKeys(int32_t cursorX, int32_t cursorY);
