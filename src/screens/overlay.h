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
// On the title F1 shows the help page over it, and the title stands still meanwhile.
bool overlayTurn(bool inPlay, bool onTitle = false);
bool playFrozen();

// The master volume in percent and the mute, as the settings give them and the keys change them.
void setMasterVolume(int32_t percent, bool muted);
int32_t masterVolumePercent();
bool masterMuted();

// A tap on the picture in the page: when play stands paused because the page was away, it goes
// on at the next turn and the tap is taken for that (true); otherwise false.
bool goOnAfterAway();

// A one-line notice at the top of the picture for a few seconds (a refused drop or pack, a
// screenshot that could not be written); longer text keeps its end behind "...".
void showNotice(const char* text);

// "F1: help" over the first seconds of the first play, in a window or a page (never headless,
// whose frames stay as they are); showHelpHint(false) turns it off.
void showHelpHint(bool shown);

// Where the overlays keep their state, for a snapshot of the whole program; after putting it back,
// setMasterVolume(masterVolumePercent(), masterMuted()) gives the mix its volume again.
StatePart overlayState();

// Overlays of the program's own over the game's picture (the hint, the times after a clear), up to
// ownOverlaySlots: shown() says whether one is up at this flip, draw() draws it into the composed
// frame with the routines below. A null shown() takes the slot's overlay away.
constexpr int32_t ownOverlaySlots = 4;
struct OwnOverlay {
  bool (*shown)() = nullptr;
  void (*draw)() = nullptr;
};
void setOwnOverlay(int32_t slot, OwnOverlay overlay);
// Drawing into the composed frame, clipped to the screen: a line of text in the notices'
// lettering (a light letter on a dark cell, noticeCellWidth pixels each), a line and a ring in the
// lettering's light ink.
void drawOverlayText(const char* text, int32_t x, int32_t y);
void drawOverlayLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void drawOverlayRing(int32_t x, int32_t y, int32_t radius);
// Whether the help page is up (an own overlay may add its line to it).
bool helpPageShown();

// The state of the overlays back to program start; resetScreens calls it.
void resetOverlays();
