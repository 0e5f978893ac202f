// The format of input scripts and recordings, read and written: one event per line,
// "<flip> key|mouse|button|close|focus|clock ...", and "seed <n>", "version", "content" and
// "result" lines in recordings.
#include "platform/script.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "platform/key_names.h"
#include "platform/keys.h"

namespace {

// Reads a whole number from -100000 to 100000. The sign is cut off before parseDecimal sees the
// word, so "-25" is read as 25 and negated, while a lone "-" leaves an empty word and fails.
bool parseInt(const std::string& word, int32_t* value) {
  bool negative = !word.empty() && word[0] == '-';
  uint64_t v;
  if (!parseDecimal(negative ? word.substr(1) : word, 100000, &v)) return false;
  *value = negative ? -static_cast<int32_t>(v) : static_cast<int32_t>(v);
  return true;
}

bool parseDirection(const std::string& word, bool* down) {
  // The comma expression stores the direction and then yields true. Any other word leaves *down
  // untouched.
  if (word == "down") return *down = true, true;
  if (word == "up") return *down = false, true;
  return false;
}

}  // namespace

bool parseDecimal(const std::string& word, uint64_t limit, uint64_t* value) {
  // Nineteen digits at most reach 9999999999999999999, which fits in 64 bits, so the sum below
  // cannot overflow and the limit can be tested once at the end. Leading zeros count toward the
  // nineteen.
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
  // Everything is collected here and moved to *script only at the end, so a failed parse leaves
  // the caller's script unchanged.
  ParsedScript parsed;
  uint64_t lastFlip = 0;
  while (std::getline(lines, line)) {
    lineNumber++;
    // A '#' starts a comment that runs to the end of the line. A line left without words is
    // skipped but still counted, so error messages give the line number of the text itself.
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    ScriptEvent event{};
    uint64_t number = 0;
    bool ok;
    if (w[0] == "version" || w[0] == "content" || w[0] == "result") {
      // The words after the first, joined by single spaces.
      std::string rest;
      for (size_t i = 1; i < w.size(); i++) rest += (i > 1 ? " " : "") + w[i];
      ok = !rest.empty();
      // The first content line names the stages the run started on (a dropped pack adds one).
      std::string& field = w[0] == "version"   ? parsed.version
                           : w[0] == "content" ? parsed.content
                                               : parsed.result;
      // A repeated version or result line replaces the earlier one, while content keeps its first
      // value.
      if (field.empty() || w[0] != "content") field = rest;
      // Lines that are not events leave the loop body here, before the order check and the push.
      // If ok is false they fall through to the shared error below.
      if (ok) continue;
    } else if (w[0] == "seed") {
      ok = w.size() == 2 && parseDecimal(w[1], UINT32_MAX, &number);
      parsed.hasSeed = true;
      parsed.seed = static_cast<uint32_t>(number);
      if (ok) continue;
    } else {
      // Every other line starts with its flip number. When that cannot be read, ok stays false
      // through the whole chain and ends in the last branch.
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
        // Runs even when the test above has failed on a short line, which is why the size is
        // checked again before w[2] is read.
        event.key = w.size() > 2 && w[2] == "right" ? keyRightButton : keyLeftButton;
      } else if (ok && w[1] == "close") {
        event.type = ScriptEvent::closeEvent;
        ok = w.size() == 2;
      } else if (ok && w[1] == "focus") {
        event.type = ScriptEvent::focusLossEvent;
        ok = w.size() == 3 && w[2] == "lost";
      } else if (ok && w[1] == "drop") {
        event.type = ScriptEvent::dropEvent;
        ok = w.size() == 2;
      } else if (ok && w[1] == "clock") {
        event.type = ScriptEvent::clockEvent;
        ok = w.size() == 3 && parseDecimal(w[2], UINT32_MAX, &number);
        event.clock = static_cast<uint32_t>(number);
        // A single clock line is enough to mark the script as one that brings its own clock.
        parsed.hasClock = true;
      } else {
        ok = false;
      }
    }
    // Equal flip numbers pass, since several events may belong to one flip. With strictOrder, flip
    // 7 after flip 9 is refused; without it the sort below puts them in order.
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
  // The sort has to be stable: events of the same flip keep their order in the text, so a key's
  // "down" stays ahead of its "up".
  std::stable_sort(parsed.events.begin(), parsed.events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.flip < b.flip; });
  *script = std::move(parsed);
  return true;
}

// Parses without strictOrder and hands on the events alone; a seed in the text is accepted and
// dropped.
bool parseInputScript(const std::string& text, std::vector<ScriptEvent>* events,
                      std::string* error) {
  ParsedScript script;
  if (!parseInputScript(text, &script, error)) return false;
  *events = std::move(script.events);
  return true;
}

// Writes an event as a line that ends in a newline, in the form parseInputScript reads. It returns
// false, with line unwritten, for a key that has no name.
bool formatScriptEvent(const ScriptEvent& event, char* line, size_t size) {
  const unsigned long long flip = event.flip;
  const char* direction = event.down ? "down" : "up";
  switch (event.type) {
    case ScriptEvent::keyEvent:
    case ScriptEvent::buttonEvent:
      // The key code, not the event type, decides between the two forms, so a mouse button that
      // arrives as a key event is still written as a "button" line.
      if (event.key == keyLeftButton || event.key == keyRightButton) {
        std::snprintf(line, size, "%llu button %s %s\n", flip,
                      event.key == keyLeftButton ? "left" : "right", direction);
      } else if (const char* name = nameOfKey(event.key)) {
        std::snprintf(line, size, "%llu key %s %s\n", flip, name, direction);
      } else {
        return false;
      }
      return true;
    case ScriptEvent::mouseEvent:
      std::snprintf(line, size, "%llu mouse %d %d\n", flip, event.x, event.y);
      return true;
    case ScriptEvent::closeEvent:
      std::snprintf(line, size, "%llu close\n", flip);
      return true;
    case ScriptEvent::dropEvent:
      std::snprintf(line, size, "%llu drop\n", flip);
      return true;
    case ScriptEvent::clockEvent:
      std::snprintf(line, size, "%llu clock %u\n", flip, event.clock);
      return true;
    case ScriptEvent::focusLossEvent:
      std::snprintf(line, size, "%llu focus lost\n", flip);
      return true;
  }
  return false;
}

void formatSeedLine(uint32_t seed, char* line, size_t size) {
  std::snprintf(line, size, "seed %u\n", seed);
}
