// Unit walking, the grabber's chase and death.
#pragma once

#include <cstdint>

#include "world/world.h"

// Walking speed of a unit kind in pixels per frame; 0 for a kind outside 0..4.
double unitSpeed(int32_t kind);
void moveUnit(int32_t index);
void chaseHeldUnit(Actor* unit, Actor* object, double speed);
void killUnit(Actor* actor);
