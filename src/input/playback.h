// Playback of an input script or a recording: its events take effect after the flips they name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "input/script.h"

// Plays a script from flip 0; with clock events (a recording) the millisecond clock reads as the
// recording did until its events run out, then goes on from its last reading with the backend's.
void startPlayback(const ParsedScript& script);
void stopPlayback();
// Applies the events of the flips presented so far: called once at each frame boundary, when the
// window has opened (flip 0) and after every flip.
void applyPlayback(uint64_t presentedFlips);
// Where playback stands, for a snapshot of the whole program (the events themselves stay).
struct PlaybackPosition {
  size_t nextEvent = 0;
  bool active = false;
  bool clockFromScript = false;
  uint32_t lastReading = 0;
};
void savePlayback(PlaybackPosition* position);
void restorePlayback(const PlaybackPosition& position);
// The events being played (a replay's timeline reads its marks and its length from them).
const std::vector<ScriptEvent>& playbackEvents();
// Ends the recording's playback where it stands (a player takes over): the clock goes on from the
// last reading without a jump, and from now on only the given events play (flips counted as the
// game's; none: the live input plays, as in any run that is not a replay).
void takeOverPlayback(const std::vector<ScriptEvent>& events);
// True while a script plays (a backend then leaves out the player's own input, quitting aside).
bool playbackActive();
