// The times after a clear: over the cleared screen, this run's time on the stage, the player's
// best (and the split against it) and the par, as the window and the page show them.
#pragma once

#include "platform/state_part.h"

// After the content is read, before play: reads the best runs of these stages and their pars,
// and puts the overlay up (a headless run only with --show-times: the game's frames stay as
// they are).
void startClearTimes(bool drawn);
// Takes the overlay away.
void stopClearTimes();
// Where the times keep their state, for a snapshot of the whole program.
StatePart clearTimesState();
