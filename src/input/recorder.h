// The recorder: a run's input changes and clock readings per flip, written in the script format.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Starts writing a recording and listens as the input sink; false when the file cannot be made.
bool startRecording(const std::string& path);
// Goes on with a recording begun by another run (a replay taken over): writes `lines` as they
// stand, then records as startRecording does from flip `flip` on, the cursor standing at x, y.
bool continueRecording(const std::string& path, const std::string& lines, uint64_t flip,
                       int32_t x, int32_t y);
// The same into a stream the caller opened; the recorder closes it.
bool startRecordingTo(std::FILE* file);
// Whether a write of the recording has failed (a full disk): the lines after it may be lost.
bool recordingFailed();
// While held (the runs of a replay that nobody watches), the recorder hears and writes nothing.
void holdRecording(bool held);
// Writes out what the recorder holds so far.
void flushRecording();
void recordSeed(uint32_t seed);
// Writes the drop of a stage pack onto the window at the current flip.
void recordDrop();
// Writes that the player asked for a hint at the current flip.
void recordHint();
// Writes one line of its own ("version ...", "content ...", "result ...") as it stands.
void recordLine(const std::string& line);
// Writes what the interval before this flip left (the last cursor position and clock reading);
// called once at each frame boundary after a flip.
void recordFlip(uint64_t presentedFlips);
void stopRecording();
