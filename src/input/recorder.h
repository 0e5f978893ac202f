// The recorder: a run's input changes and clock readings per flip, written in the script format.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Starts writing a recording and listens as the input sink; false when the file cannot be made.
bool startRecording(const std::string& path);
// The same into a stream the caller opened; the recorder closes it.
bool startRecordingTo(std::FILE* file);
// Whether a write of the recording has failed (a full disk): the lines after it may be lost.
bool recordingFailed();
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
