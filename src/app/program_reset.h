// The whole program put back as it starts, in one call: for tests that run several games, or
// parts of one, in a single process.
#pragma once

// Ends a playback and a recording, unmounts the pack, stops the backend (releasing the devices),
// and resets the world, the screens and overlays, the input state and the devices' mappings, the
// clock and the flip count; the event front is installed again.
void resetProgram();
