// cues = shapes: each element's own mark, a white shape on a black badge that reads the same in
// any colour vision (fire a flame, spark a bolt, star a star, void a ring), drawn on an aura's
// ring, on a charged unit, beside each spell of the panel, and in pairs on a blast.
#pragma once

#include <cstdint>

#include "world/world.h"

constexpr int32_t cueMarkCount = 4;
constexpr int32_t cueBadgeSize = 11;  // the mark's 9 x 9 cells and the badge's rim

// The mark of an aura's element (0 fire, 1 spark, 2 star, 3 void); -1 for none.
int32_t elementMark(int32_t element);
// A badge centred on a point of the screen.
void drawCueMark(int32_t mark, int32_t centreX, int32_t centreY);
// At the top of the aura's ring; above a charged unit; the two marks a blast's kind was made of.
void drawAuraCue(const Aura* aura);
void drawChargeCue(const Actor* unit);
void drawBlastCues(const Blast* blast);
