// The side panel and the play clock.
#pragma once

#include <cstdint>

#include "platform/display.h"

extern uint32_t lastSecondTick;

void tickPlayClock();
// Play stood still from the clock reading `since` (a pause): the next tick moves lastSecondTick on
// by the time since then, with the reading that tick makes, so the play clock skips the pause.
void resumePlayClock(uint32_t since);
void drawPlayClock();
void drawUnitList();
void drawSpellList(int32_t selectedSpell);
// The plates with no figures, as the stage message screens show them.
void drawEmptyPanel();
