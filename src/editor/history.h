// Undo and redo: a bounded history of whole documents, the oldest dropped when it is full.
#pragma once

#include <cstdint>

#include "editor/document.h"

constexpr int32_t historyRoom = 100;  // versions kept: the present one and 99 steps back

// Starts the history with the document as its only version.
void startHistory(const StageDocument& document);
// Records the document as the newest version after an edit; the versions that redo would have
// brought back are dropped. A document equal to the present version records nothing.
void recordEdit(const StageDocument& document);
// One step back or forward: false, and the document untouched, when there is none.
bool undoEdit(StageDocument* document);
bool redoEdit(StageDocument* document);
int32_t undoSteps();
int32_t redoSteps();
