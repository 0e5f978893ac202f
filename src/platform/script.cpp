// Input scripts and recordings: one event per line, "<flip> key|mouse|button|close|focus|clock
// ...", and a "seed <n>" line in recordings.
#include "platform/script.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "platform/input.h"
#include "platform/key_names.h"
#include "platform/window.h"

namespace {

bool parseInt(const std::string& word, int32_t* value) {
  bool negative = !word.empty() && word[0] == '-';
  uint64_t v;
  if (!parseDecimal(negative ? word.substr(1) : word, 100000, &v)) return false;
  *value = negative ? -static_cast<int32_t>(v) : static_cast<int32_t>(v);
  return true;
}

bool parseDirection(const std::string& word, bool* down) {
  if (word == "down") return *down = true, true;
  if (word == "up") return *down = false, true;
  return false;
}

// The script being played.
std::vector<ScriptEvent> playing;
size_t nextEvent = 0;
bool active = false;
bool clockFromScript = false;
uint32_t scriptedClock = 0;

// The recording being written.
std::FILE* recordFile = nullptr;
uint64_t recordedFlip = 0;
bool mousePending = false;
int32_t mouseX = 0, mouseY = 0;
bool clockPending = false;
bool clockWritten = false;
uint32_t clockReading = 0, clockLastWritten = 0;

}  // namespace

bool parseDecimal(const std::string& word, uint64_t limit, uint64_t* value) {
  if (word.empty() || word.size() > 19) return false;
  uint64_t v = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > limit) return false;
  *value = v;
  return true;
}

bool parseInputScript(const std::string& text, ParsedScript* script, std::string* error,
                      bool strictOrder) {
  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  ParsedScript parsed;
  uint64_t lastFlip = 0;
  while (std::getline(lines, line)) {
    lineNumber++;
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    ScriptEvent event{};
    uint64_t number = 0;
    bool ok;
    if (w[0] == "seed") {
      ok = w.size() == 2 && parseDecimal(w[1], UINT32_MAX, &number);
      parsed.hasSeed = true;
      parsed.seed = static_cast<uint32_t>(number);
      if (ok) continue;
    } else {
      ok = w.size() >= 2 && parseDecimal(w[0], UINT64_MAX / 2, &event.flip);
      if (ok && w[1] == "key") {
        event.type = ScriptEvent::keyEvent;
        ok = w.size() == 4 && keyByName(w[2], &event.key) && parseDirection(w[3], &event.down);
      } else if (ok && w[1] == "mouse") {
        event.type = ScriptEvent::mouseEvent;
        ok = w.size() == 4 && parseInt(w[2], &event.x) && parseInt(w[3], &event.y);
      } else if (ok && w[1] == "button") {
        event.type = ScriptEvent::buttonEvent;
        ok = w.size() == 4 && (w[2] == "left" || w[2] == "right") &&
             parseDirection(w[3], &event.down);
        event.key = w.size() > 2 && w[2] == "right" ? keyRightButton : keyLeftButton;
      } else if (ok && w[1] == "close") {
        event.type = ScriptEvent::closeEvent;
        ok = w.size() == 2;
      } else if (ok && w[1] == "focus") {
        event.type = ScriptEvent::focusLossEvent;
        ok = w.size() == 3 && w[2] == "lost";
      } else if (ok && w[1] == "clock") {
        event.type = ScriptEvent::clockEvent;
        ok = w.size() == 3 && parseDecimal(w[2], UINT32_MAX, &number);
        event.clock = static_cast<uint32_t>(number);
        parsed.hasClock = true;
      } else {
        ok = false;
      }
    }
    if (ok && strictOrder && event.flip < lastFlip) {
      if (error)
        *error = "line " + std::to_string(lineNumber) + ": flip " + std::to_string(event.flip) +
                 " comes after flip " + std::to_string(lastFlip);
      return false;
    }
    if (!ok) {
      if (error) *error = "line " + std::to_string(lineNumber) + ": cannot read \"" + line + "\"";
      return false;
    }
    lastFlip = event.flip;
    parsed.events.push_back(event);
  }
  std::stable_sort(parsed.events.begin(), parsed.events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.flip < b.flip; });
  *script = std::move(parsed);
  return true;
}

bool parseInputScript(const std::string& text, std::vector<ScriptEvent>* events,
                      std::string* error) {
  ParsedScript script;
  if (!parseInputScript(text, &script, error)) return false;
  *events = std::move(script.events);
  return true;
}

void startScript(const ParsedScript& script) {
  playing = script.events;
  nextEvent = 0;
  active = true;
  clockFromScript = script.hasClock;
  scriptedClock = 0;
}

void stopScript() {
  playing.clear();
  nextEvent = 0;
  active = false;
  clockFromScript = false;
}

void queueScriptEvent(const ScriptEvent& event) {
  if (!active) startScript(ParsedScript{});
  auto at = std::upper_bound(playing.begin() + static_cast<std::ptrdiff_t>(nextEvent),
                             playing.end(), event.flip,
                             [](uint64_t flip, const ScriptEvent& e) { return flip < e.flip; });
  playing.insert(at, event);
}

void applyScriptEvents(uint64_t presentedFlips) {
  while (nextEvent < playing.size() && playing[nextEvent].flip <= presentedFlips) {
    const ScriptEvent& event = playing[nextEvent++];
    switch (event.type) {
      case ScriptEvent::keyEvent:
        inputKeyEvent(event.key, event.down);
        if (event.down) postWindowMessage(messageKeyDown, static_cast<uintptr_t>(event.key));
        break;
      case ScriptEvent::buttonEvent:
        inputKeyEvent(event.key, event.down);
        break;
      case ScriptEvent::mouseEvent:
        inputMouseMotion(event.x, event.y);
        break;
      case ScriptEvent::closeEvent:
        postWindowMessage(messageClose, 0);
        break;
      case ScriptEvent::clockEvent:
        scriptedClock = event.clock;
        break;
      case ScriptEvent::focusLossEvent:
        inputFocusLost();
        break;
    }
  }
}

bool scriptActive() {
  return active;
}

bool scriptClock(uint32_t* milliseconds) {
  if (!clockFromScript) return false;
  *milliseconds = scriptedClock;
  return true;
}

bool startRecording(const std::string& path) {
  recordFile = std::fopen(path.c_str(), "w");
  if (!recordFile) return false;
  std::fputs("# aura-tactics recording\n", recordFile);
  recordedFlip = 0;
  mousePending = clockPending = clockWritten = false;
  return true;
}

void recordSeed(uint32_t seed) {
  if (recordFile) std::fprintf(recordFile, "seed %u\n", seed);
}

void recordKey(int32_t key, bool down) {
  if (!recordFile) return;
  const char* direction = down ? "down" : "up";
  if (key == keyLeftButton || key == keyRightButton) {
    std::fprintf(recordFile, "%llu button %s %s\n", static_cast<unsigned long long>(recordedFlip),
                 key == keyLeftButton ? "left" : "right", direction);
  } else if (const char* name = nameOfKey(key)) {
    std::fprintf(recordFile, "%llu key %s %s\n", static_cast<unsigned long long>(recordedFlip),
                 name, direction);
  }
}

void recordMouse(int32_t x, int32_t y) {
  if (!recordFile) return;
  if (!mousePending && x == mouseX && y == mouseY) return;
  mousePending = true;
  mouseX = x;
  mouseY = y;
}

void recordCursorWarp(int32_t x, int32_t y) {
  if (!recordFile) return;
  mouseX = x;
  mouseY = y;
}

void recordClose() {
  if (recordFile)
    std::fprintf(recordFile, "%llu close\n", static_cast<unsigned long long>(recordedFlip));
}

void recordFocusLoss() {
  if (recordFile)
    std::fprintf(recordFile, "%llu focus lost\n", static_cast<unsigned long long>(recordedFlip));
}

void recordClock(uint32_t milliseconds) {
  if (!recordFile) return;
  clockPending = true;
  clockReading = milliseconds;
}

void recordFlip(uint64_t flipBeingPresented) {
  if (!recordFile) return;
  // The readings of the interval that this flip ends: the frame that flips read them last.
  if (clockPending && (!clockWritten || clockReading != clockLastWritten)) {
    std::fprintf(recordFile, "%llu clock %u\n", static_cast<unsigned long long>(recordedFlip),
                 clockReading);
    clockLastWritten = clockReading;
    clockWritten = true;
  }
  if (mousePending)
    std::fprintf(recordFile, "%llu mouse %d %d\n", static_cast<unsigned long long>(recordedFlip),
                 mouseX, mouseY);
  clockPending = mousePending = false;
  recordedFlip = flipBeingPresented;
}

void stopRecording() {
  if (recordFile) std::fclose(recordFile);
  recordFile = nullptr;
}

bool recording() {
  return recordFile != nullptr;
}
