// The format of input scripts and recordings: one event per line, read and written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The largest input script or recording read (a recording of an hour is about 10 MiB).
constexpr size_t maxScriptSize = 64 * 1024 * 1024;

// One scripted input event, applied after flip `flip` has been presented (0: before the first).
struct ScriptEvent {
  uint64_t flip;
  enum Type {
    keyEvent,
    mouseEvent,
    buttonEvent,
    closeEvent,
    clockEvent,
    focusLossEvent,
    touchDownEvent,  // the devices' events go through their mapping (device_input.h)
    touchMoveEvent,
    touchUpEvent,
    padButtonChange,
    padAxisChange,
    dropEvent,  // a stage pack was dropped onto the window (a replay takes its --pack)
    hintEvent,  // the player asked for a hint (a mark: the hint key's own events replay it)
  } type;
  int32_t key;  // virtual key (key and button events); finger id; pad button or axis
  bool down;
  int32_t x, y;    // mouse and touch events; x is a pad axis's value, -32767 to 32767
  uint32_t clock;  // clock events: the millisecond reading from this flip on
};

struct ParsedScript {
  std::vector<ScriptEvent> events;  // in flip order
  bool hasSeed = false;
  uint32_t seed = 0;
  bool hasClock = false;  // a recording: the clock comes from the script
  // What a recording says it was made with: the "version", "content" and "result" lines, each
  // the rest of its line ("" when the recording has none; older ones have none).
  std::string version;
  std::string content;
  std::string result;
  std::vector<uint64_t> branched;  // the flips of its "branched" lines: where a replay was taken over
  // The "assist speed N" line of a run played slower than the game's pace; 100 when none.
  int32_t assistSpeed = 100;
};

// A whole decimal number of at most limit, digits only (no sign, no spaces).
bool parseDecimal(const std::string& word, uint64_t limit, uint64_t* value);

// Parses an input script or a recording. With strictOrder a flip number going backwards is an
// error; otherwise the events are put in flip order. Errors read "line N: ...".
bool parseInputScript(const std::string& text, ParsedScript* script, std::string* error,
                      bool strictOrder = false);
// The events only (for scripts without seed or clock lines).
bool parseInputScript(const std::string& text, std::vector<ScriptEvent>* events,
                      std::string* error);

// One event as a line of the format, with its newline; false for a key that has no name in it.
bool formatScriptEvent(const ScriptEvent& event, char* line, size_t size);
// The "seed <n>" line of a recording, with its newline.
void formatSeedLine(uint32_t seed, char* line, size_t size);
