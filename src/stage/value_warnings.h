// The values of a stage that play cannot take and the editor never writes (a time limit out of
// its range, a negative charge, a unit or object kind that is none of the kinds), refused with the
// file, line and column; and a charge above what the editor gives, which play takes, warned of.
#pragma once

#include <cstddef>
#include <cstdint>

#include "stage/records.h"
#include "world/world.h"

// Reads the stage's records again from where each started (starts[f] in readers[f]'s text); the
// readers stay as they are. False with "FILE:LINE:COLUMN: stage N: ..." in message for the first
// value refused; with report, prints "FILE:LINE:COLUMN: stage N: warning: ..." for each warned.
bool checkStageValues(int32_t stage, const TextReader readers[stageFileCount],
                      const size_t starts[stageFileCount], char* message, size_t messageSize,
                      bool report);
