// What the program shows over the game: the pause and the help page, which freeze play, and the
// master volume, which M, Minus and Plus change anywhere and which shows for a moment.
#pragma once

#include <cstdint>

#include "platform/state_part.h"

// Loads the overlay sheet and puts the overlays in front of every presented frame; closeOverlays
// takes them away. Without the sheet the keys still work and nothing is drawn.
void openOverlays();
void closeOverlays();

// One turn of the main loop, before the scene runs: reads P, F1, M, Minus and Plus (and a lost
// focus). While play is paused or shows help, the turn presents the frozen picture with the
// overlay and returns true: the scene is not called, and the play clock stands still.
bool overlayTurn(bool inPlay);
bool playFrozen();

// The master volume in percent and the mute, as the settings give them and the keys change them.
void setMasterVolume(int32_t percent, bool muted);
int32_t masterVolumePercent();
bool masterMuted();

// Where the overlays keep their state, for a snapshot of the whole program; after putting it back,
// setMasterVolume(masterVolumePercent(), masterMuted()) gives the mix its volume again.
StatePart overlayState();

// The state of the overlays back to program start; resetScreens calls it.
void resetOverlays();
