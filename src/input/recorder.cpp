// The recorder: hears the input sink and writes each change, the last cursor position and the
// last clock reading of every flip's interval as lines of the script format.
#include "input/recorder.h"

#include <cstdio>

#include "platform/files.h"
#include "platform/input.h"
#include "input/script.h"

namespace {

std::FILE* recordFile = nullptr;
bool recordHeld = false;
bool recordFailed = false;
uint64_t recordedFlip = 0;
bool mousePending = false;
int32_t mouseX = 0, mouseY = 0;
bool clockPending = false;
bool clockWritten = false;
uint32_t clockReading = 0, clockLastWritten = 0;

void writeEvent(const ScriptEvent& event) {
  char line[96];
  if (formatScriptEvent(event, line, sizeof line)) std::fputs(line, recordFile);
}

void heardKey(int32_t key, bool down) {
  ScriptEvent event{};
  event.flip = recordedFlip;
  event.type = ScriptEvent::keyEvent;
  event.key = key;
  event.down = down;
  writeEvent(event);
}

void heardMouse(int32_t x, int32_t y) {
  if (!mousePending && x == mouseX && y == mouseY) return;
  mousePending = true;
  mouseX = x;
  mouseY = y;
}

// The game moved the cursor itself; a replay does the same, so later motion is compared with it.
void heardCursorWarp(int32_t x, int32_t y) {
  mouseX = x;
  mouseY = y;
}

void heardCloseRequest() {
  ScriptEvent event{};
  event.flip = recordedFlip;
  event.type = ScriptEvent::closeEvent;
  writeEvent(event);
}

void heardFocusLoss() {
  ScriptEvent event{};
  event.flip = recordedFlip;
  event.type = ScriptEvent::focusLossEvent;
  writeEvent(event);
}

void heardClockReading(uint32_t milliseconds) {
  clockPending = true;
  clockReading = milliseconds;
}

const InputSink recorderSink{heardKey,          heardMouse,     heardCursorWarp,
                             heardCloseRequest, heardFocusLoss, heardClockReading};

// Takes the stream and listens as the input sink; a header, when given, opens the recording.
bool takeRecordingStream(std::FILE* file, const char* header) {
  stopRecording();
  recordFile = file;
  recordFailed = false;
  if (!recordFile) return false;
  if (header) std::fputs(header, recordFile);
  recordedFlip = 0;
  mousePending = clockPending = clockWritten = false;
  setInputSink(&recorderSink);
  return true;
}

constexpr char recordingHeader[] = "# aura-tactics recording\n";

}  // namespace

bool startRecording(const std::string& path) {
  stopRecording();
  return startRecordingTo(openFile(path.c_str(), "wb"));
}

bool startRecordingTo(std::FILE* file) {
  return takeRecordingStream(file, recordingHeader);
}

bool continueRecording(const std::string& path, const std::string& lines, uint64_t flip,
                       int32_t x, int32_t y) {
  stopRecording();
  if (!takeRecordingStream(openFile(path.c_str(), "wb"), nullptr)) return false;
  std::fputs(lines.c_str(), recordFile);
  recordedFlip = flip;
  mouseX = x;
  mouseY = y;
  std::fflush(recordFile);
  return true;
}

void recordDrop() {
  if (!recordFile) return;
  ScriptEvent event{};
  event.flip = recordedFlip;
  event.type = ScriptEvent::dropEvent;
  writeEvent(event);
}

void recordHint() {
  if (!recordFile) return;
  ScriptEvent event{};
  event.flip = recordedFlip;
  event.type = ScriptEvent::hintEvent;
  writeEvent(event);
}

void recordLine(const std::string& line) {
  if (!recordFile) return;
  std::fputs(line.c_str(), recordFile);
  std::fputc('\n', recordFile);
}

void recordSeed(uint32_t seed) {
  if (!recordFile) return;
  char line[32];
  formatSeedLine(seed, line, sizeof line);
  std::fputs(line, recordFile);
}

void holdRecording(bool held) {
  recordHeld = held;
  if (!recordFile) return;
  if (held && inputSink() == &recorderSink) setInputSink(nullptr);
  if (!held) setInputSink(&recorderSink);
}

void flushRecording() {
  if (recordFile) std::fflush(recordFile);
}

void recordFlip(uint64_t presentedFlips) {
  if (!recordFile || recordHeld) return;
  // The readings of the interval that this flip ends: the frame that flips read them last.
  if (clockPending && (!clockWritten || clockReading != clockLastWritten)) {
    ScriptEvent event{};
    event.flip = recordedFlip;
    event.type = ScriptEvent::clockEvent;
    event.clock = clockReading;
    writeEvent(event);
    clockLastWritten = clockReading;
    clockWritten = true;
  }
  if (mousePending) {
    ScriptEvent event{};
    event.flip = recordedFlip;
    event.type = ScriptEvent::mouseEvent;
    event.x = mouseX;
    event.y = mouseY;
    writeEvent(event);
  }
  clockPending = mousePending = false;
  recordedFlip = presentedFlips;
  // A run that is killed keeps every flip it recorded.
  if (std::fflush(recordFile) != 0 || std::ferror(recordFile)) recordFailed = true;
}

bool recordingFailed() {
  return recordFailed || (recordFile && std::ferror(recordFile));
}

void stopRecording() {
  if (inputSink() == &recorderSink) setInputSink(nullptr);
  if (recordFile && std::fclose(recordFile) != 0) recordFailed = true;
  recordFile = nullptr;
}
