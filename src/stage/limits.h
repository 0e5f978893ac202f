// The ranges the editor keeps a stage's values in; the content check refuses a time limit outside
// its range and a negative charge, and warns of more charges than the largest.
#pragma once

#include <cstdint>

// The time limits a stage may have: at least one second, at most what the play clock shows.
constexpr int32_t shortestTimeLimit = 1;
constexpr int32_t longestTimeLimit = 99 * 60 + 59;
// The charges of one spell at the start of a stage.
constexpr int32_t largestSpellStock = 99;
