// Fuzz target of the input-script and recording reader: parsed loosely and strictly, then played
// through the input state.
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"
#include "platform/input.h"
#include "platform/script.h"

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
    // Played back step by step up to the last event's flip and once past it.
    inputReset();
    startScript(script);
    uint64_t previous = 0;
    for (const ScriptEvent& event : script.events) {
      if (event.flip != previous) applyScriptEvents(event.flip);
      previous = event.flip;
    }
    applyScriptEvents(previous + 1);
    uint32_t clock = 0;
    scriptClock(&clock);
    stopScript();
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
