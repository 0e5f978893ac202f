// Sprites of units, their markers and charge marks, and the pictures of auras and blasts.
#pragma once

#include "world/world.h"

// The first picture of each unit kind and of each object kind on the sprite sheet as a stage
// starts: the leader's first walking picture, healthy carriers and the healer, a live goal, a free
// grabber, a block, a catcher in its first phase and a patroller (stage pictures and the editor).
inline constexpr Rect unitStartPictures[kindCount] = {
    {0, 84, 60, 144}, {0, 0, 20, 20}, {21, 0, 41, 20}, {42, 0, 62, 20}, {63, 0, 83, 20}};
inline constexpr Rect objectStartPictures[kindCount] = {{0, 377, 60, 437},
                                                        {0, 284, 30, 314},
                                                        {0, 315, 30, 345},
                                                        {167, 267, 177, 277},
                                                        {0, 346, 30, 376}};

void drawUnit(const Actor* unit);
void drawDeadUnit(const Actor* unit);
void drawHoverMarker(const Actor* unit);
// send = click: the corners of a frame around the unit the next click sends, white on black so
// that it shows on any ground.
void drawPickedMarker(const Actor* unit);
void drawHealerReach(const Actor* unit);
void drawChargeMarks(Actor unit);
void drawAura(const Aura* aura);
void drawBlast(const Blast* blast);
// The blast table in layers: basic kinds 1..5, strong 6..10, mixed 11, then vanishing 40 on top;
// each layer scans up to the first record not in use.
void drawBlasts();
