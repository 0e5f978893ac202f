// The side panel and the play clock.
#pragma once

#include <cstdint>

#include "platform/display.h"

// The clock plate with playSeconds as minutes and seconds (the play frame ticks the clock first).
void drawPlayClock();
void drawUnitList();
void drawSpellList(int32_t selectedSpell);
// The plates with no figures, as the stage message screens show them.
void drawEmptyPanel();
