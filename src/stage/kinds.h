// What a unit or an object of each kind starts a stage with: hit points, boxes and tolerances.
#pragma once

#include "world/world.h"

struct KindSetup {
  int32_t hp;
  Rect box;
  Rect reach;
  int8_t resistA;
  int8_t resistB;
};

// By unit kind: leader, striker, guard, scout, healer.
inline constexpr KindSetup unitKinds[kindCount] = {
    {1000, {-30, -30, 30, 30}, {0, 0, 0, 0}, 0, 0},
    {500, {-10, -10, 10, 10}, {0, 0, 0, 0}, 0, 0},
    {2000, {-10, -10, 10, 10}, {0, 0, 0, 0}, 0, 0},
    {300, {-10, -10, 10, 10}, {0, 0, 0, 0}, 0, 0},
    {100, {-10, -10, 10, 10}, {-30, -30, 30, 30}, 0, 0},
};

// By object kind: goal, grabber, block, catcher, patroller.
inline constexpr KindSetup objectKinds[kindCount] = {
    {180, {-30, -30, 30, 30}, {-10, -10, 10, 10}, 0, 0},
    {600, {-15, -15, 15, 15}, {0, 0, 0, 0}, 1, 2},
    {20, {-15, -15, 15, 15}, {0, 0, 0, 0}, 0, 0},
    {1, {-5, -5, 5, 5}, {0, 0, 0, 0}, 4, 4},
    {10, {-15, -15, 15, 15}, {0, 0, 0, 0}, 0, 0},
};

// What the loader does to an entry after it has read x, y and kind: hp and hpMax, box and reach
// from the kind's row (objects also their tolerances, and a patroller its anchor at its
// position). An actor of a kind outside the tables is left as it is.
void setUpUnit(Actor* actor);
void setUpObject(Actor* actor);
