// Fuzz target of the input-script and recording reader: parsed loosely and strictly, each event
// written back and read again, then played through the input state.
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "input/playback.h"
#include "input/script.h"

int fuzzScript(const uint8_t* data, size_t size) {
  fuzzing::InputTimer timer;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptEvent> events;
  std::string error;
  if (!parseInputScript(text, &events, &error)) FUZZ_CHECK(error.rfind("line ", 0) == 0);

  for (bool strict : {false, true}) {
    ParsedScript script;
    error.clear();
    if (!parseInputScript(text, &script, &error, strict)) {
      FUZZ_CHECK(error.rfind("line ", 0) == 0);
      continue;
    }
    for (size_t i = 1; i < script.events.size(); i++)
      FUZZ_CHECK(script.events[i - 1].flip <= script.events[i].flip);
    // The writer gives a line the reader takes back as the same event.
    for (const ScriptEvent& event : script.events) {
      char line[96];
      FUZZ_CHECK(formatScriptEvent(event, line, sizeof line));
      std::vector<ScriptEvent> again;
      FUZZ_CHECK(parseInputScript(line, &again, &error) && again.size() == 1);
      const ScriptEvent& back = again[0];
      FUZZ_CHECK(back.flip == event.flip && back.type == event.type);
      if (event.type == ScriptEvent::keyEvent || event.type == ScriptEvent::buttonEvent)
        FUZZ_CHECK(back.key == event.key && back.down == event.down);
      if (event.type == ScriptEvent::mouseEvent) FUZZ_CHECK(back.x == event.x && back.y == event.y);
      if (event.type == ScriptEvent::clockEvent) FUZZ_CHECK(back.clock == event.clock);
    }
    // Played back step by step up to the last event's flip and once past it.
    inputReset();
    startPlayback(script);
    uint64_t previous = 0;
    for (const ScriptEvent& event : script.events) {
      if (event.flip != previous) applyPlayback(event.flip);
      previous = event.flip;
    }
    applyPlayback(previous + 1);
    millisecondClock();
    stopPlayback();
    Point cursor{};
    getCursorPos(&cursor);
    inputReset();
  }
  return 0;
}

#ifndef AURA_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzScript(data, size);
}
#endif
