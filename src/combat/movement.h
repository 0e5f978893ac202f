// Movement against the tile map and the one box-overlap test.
#pragma once

#include <cstdint>

#include "world/world.h"

// The integer part of a double, toward zero; saturated to the 32-bit range, 0 for NaN.

inline int32_t integerPart(double value) {
  if (value != value) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}
// 1 when the boxes placed at the two positions overlap, edges inclusive; else 0.
int32_t boxesMeet(int32_t ax, int32_t ay, Rect aBox, int32_t bx, int32_t by, Rect bBox);
// Moves an actor by (dx, dy), stopped by solid tiles; returns the side code (0..4).
int32_t moveActor(Actor* actor, double dx, double dy);
// One step in one of the eight direction codes 0..7.
void stepActor(int32_t direction, Actor* actor, double speed);
// One step along the actor's heading; ends its order at a wall or at its target.
void walkToTarget(Actor* actor, double speed);
