// The side panel and the play clock.
#pragma once

#include <cstdint>

#include "platform/display.h"

extern uint32_t lastSecondTick;

void tickPlayClock();
void drawPlayClock();
void drawUnitList();
void drawSpellList(int32_t selectedSpell);
// The plates with no figures, as the stage message screens show them.
void drawEmptyPanel();
