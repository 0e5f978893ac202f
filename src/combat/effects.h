// Blast and aura effects on units and objects; healing.
#pragma once

#include <cstdint>

#include "world/world.h"

void healUnits();
void blastUnits();
void blastObjects();
void lowerEffectA(Actor* object, int32_t strength);
void lowerEffectB(Actor* object, int32_t strength);
void lowerEffectAB(Actor* object, int32_t strength);
