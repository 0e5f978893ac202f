// Clips of a replay (--export): its frames from one flip to another at a whole scale with their
// sound, as a video through the ffmpeg program when it is installed, else as a folder of PNG
// frames and a WAV file.
#pragma once

#include <cstdint>

// After the headless backend has started: takes every presented frame from here on. A clip with
// no --to ends at recordedFlips, the recording's last flip. False (with a message) when the clip
// cannot be started.
bool startClipExport(uint64_t recordedFlips);
// After the backend has stopped: writes what is left (the sound, the finished video). False
// (with a message) when the clip could not be written whole.
bool finishClipExport();
