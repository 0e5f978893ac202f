// The content check's warnings, with the file and line, about the values of a stage that the
// editor would refuse: a time limit out of its range (0 or less never times out), a charge below 0
// or above the largest, a unit or object kind that is none of the kinds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "stage/records.h"
#include "world/world.h"

// Reads the stage's records again from where each started (starts[f] in readers[f]'s text) and
// prints "FILE:LINE: stage N: warning: ..." for each such value; the readers stay as they are.
void warnRefusedValues(int32_t stage, const TextReader readers[stageFileCount],
                       const size_t starts[stageFileCount]);
