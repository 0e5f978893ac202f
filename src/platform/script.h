// Input scripts and recordings: parsing, playing them back flip by flip, and recording a run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One scripted input event, applied after flip `flip` has been presented (0: before the first).
struct ScriptEvent {
  uint64_t flip;
  enum Type { keyEvent, mouseEvent, buttonEvent, closeEvent, clockEvent, focusLossEvent } type;
  int32_t key;  // virtual key (key and button events)
  bool down;
  int32_t x, y;    // mouse events
  uint32_t clock;  // clock events: the millisecond reading from this flip on
};

struct ParsedScript {
  std::vector<ScriptEvent> events;  // in flip order
  bool hasSeed = false;
  uint32_t seed = 0;
  bool hasClock = false;  // a recording: the clock comes from the script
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

// Plays a script: its events take effect after the flips they name; with a clock, the
// millisecond clock reads as the recording did.
void startScript(const ParsedScript& script);
void stopScript();
void queueScriptEvent(const ScriptEvent& event);
// Applies the events of the flips presented so far (called by the display after each flip and
// when the window opens).
void applyScriptEvents(uint64_t presentedFlips);
bool scriptActive();
bool scriptClock(uint32_t* milliseconds);

// Records a run: input changes and clock readings per flip, in the script format.
bool startRecording(const std::string& path);
void recordSeed(uint32_t seed);
void recordKey(int32_t key, bool down);
void recordMouse(int32_t x, int32_t y);
// The game moved the cursor itself; a replay does the same, so later motion is compared with it.
void recordCursorWarp(int32_t x, int32_t y);
void recordClose();
void recordFocusLoss();
void recordClock(uint32_t milliseconds);
// Writes what the interval before this flip left (the last cursor position and clock reading).
void recordFlip(uint64_t flipBeingPresented);
void stopRecording();
bool recording();
