// Sprites of units, their markers and charge marks, and the pictures of auras and blasts.
#pragma once

#include "world/world.h"

void drawUnit(Actor* unit);
void drawDeadUnit(const Actor* unit);
void drawHoverMarker(const Actor* unit);
void drawHealerReach(const Actor* unit);
void drawChargeMarks(Actor unit);
void drawAura(const Aura* aura);
void drawBlast(const Blast* blast);
// The blast table in layers: basic kinds 1..5, strong 6..10, mixed 11, then vanishing 40 on top;
// each layer scans up to the first record not in use.
void drawBlasts();
