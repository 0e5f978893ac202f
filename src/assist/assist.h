// The player's assists: ways to play, see and hear the game beyond its own defaults, each off
// unless the settings (or --set) turn it on.
#pragma once

#include <cstdint>

// The assist speeds, in percent of the game's own pace.
constexpr int32_t assistSpeeds[] = {100, 75, 50};

struct Assists {
  bool sendByClick = false;    // send = click: a click picks a unit, the next one sends it
  int32_t speedPercent = 100;  // speed = 100 | 75 | 50: frames and the play clock alike
  bool largeCursor = false;    // cursor = large: the game's pointer (and the touch ring) doubled
  bool shapeCues = false;      // cues = shapes: each element's own mark beside its colour
  bool speech = false;         // speech = yes: what the screens show is read aloud
};

bool operator==(const Assists& a, const Assists& b);

// The assists of this run (set once at start-up, before the first frame).
extern Assists assists;
