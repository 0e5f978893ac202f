// Playback of an input script or a recording: its events take effect after the flips they name.
#pragma once

#include <cstdint>

#include "input/script.h"

// Plays a script from flip 0; with clock events (a recording) the millisecond clock reads as the
// recording did until its events run out, then goes on from its last reading with the backend's.
void startPlayback(const ParsedScript& script);
void stopPlayback();
// Applies the events of the flips presented so far: called once at each frame boundary, when the
// window has opened (flip 0) and after every flip.
void applyPlayback(uint64_t presentedFlips);
// True while a script plays (a backend then leaves out the player's own input, quitting aside).
bool playbackActive();
