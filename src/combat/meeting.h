// The meeting of auras and the element combination rule.
#pragma once

#include "world/world.h"

// Rebuilds the blast table from overlapping auras (the play frame draws it afterwards).
void combineAuras();
void setBlastKind(Blast* blast, Aura first, Aura second);
