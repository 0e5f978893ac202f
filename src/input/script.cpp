// The format of input scripts and recordings, read and written: one event per line,
// "<flip> key|mouse|button|close|focus|clock|touch|pad|drop|hint ...", and "seed <n>", "version",
// "content", "assist", "result" and "branched <flip>" lines in recordings.
#include "input/script.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "platform/key_names.h"
#include "platform/keys.h"
#include "input/pad_mapping.h"

namespace {

// Reads whole numbers from -100000 to 100000. The sign is taken off first because parseDecimal
// accepts digits only, so "-" alone, "+5" and "--5" are all refused. On failure *value keeps what
// it held.
bool parseInt(const std::string& word, int32_t* value) {
  bool negative = !word.empty() && word[0] == '-';
  uint64_t v;
  if (!parseDecimal(negative ? word.substr(1) : word, 100000, &v)) return false;
  *value = negative ? -static_cast<int32_t>(v) : static_cast<int32_t>(v);
  return true;
}

// The comma operator stores the direction and then yields true; for another word *down stays as it
// was.
bool parseDirection(const std::string& word, bool* down) {
  if (word == "down") return *down = true, true;
  if (word == "up") return *down = false, true;
  return false;
}

// A pad axis value from -1 to 1 with up to five decimals, as -32767 to 32767.
bool parseAxisValue(const std::string& word, int32_t* value) {
  // The sign is kept apart from the number because the whole part of "-0.5" is 0, which cannot
  // carry it.
  const bool negative = !word.empty() && word[0] == '-';
  const std::string digits = negative ? word.substr(1) : word;
  const size_t point = digits.find('.');
  uint64_t whole = 0, fraction = 0;
  // Without a point, substr(0, npos) is the entire word. An empty whole part is refused, so ".5"
  // must be written "0.5".
  if (!parseDecimal(digits.substr(0, point), 1, &whole)) return false;
  if (point != std::string::npos) {
    std::string decimals = digits.substr(point + 1);
    // This first parse runs before the padding so that "1." is refused: its empty decimals would
    // otherwise become "00000".
    if (decimals.size() > 5 || !parseDecimal(decimals, 99999, &fraction)) return false;
    // Padding gives each digit its place: the "5" of "0.5" becomes 50000 hundred-thousandths, not
    // 5.
    decimals.resize(5, '0');
    parseDecimal(decimals, 99999, &fraction);
  }
  const uint64_t parts = whole * 100000 + fraction;  // hundred-thousandths
  // The whole part and the decimals each pass their own limit in "1.00001", so the sum needs a
  // check too.
  if (parts > 100000) return false;
  // Adding half the divisor rounds to the nearest step. With a limit of 32767, "0.5" gives (50000
  // * 32767 + 50000) / 100000 = 16384.
  const int32_t scaled = static_cast<int32_t>((parts * padAxisLimit + 50000) / 100000);
  *value = negative ? -scaled : scaled;
  return true;
}

// The value as five decimals that read back to the same value.
void formatAxisValue(int32_t value, char* text, size_t size) {
  // Widened to 64 bits before negating, since the lowest int32_t has no positive counterpart in 32
  // bits.
  const uint64_t magnitude = static_cast<uint64_t>(value < 0 ? -int64_t{value} : value);
  // Rounds to the nearest hundred-thousandth. One axis step is about three of these, so the
  // nearest one leads back to the same step: 16384 becomes 50002, written "0.50002", and
  // parseAxisValue turns that into 16384 again.
  const uint64_t parts = (magnitude * 100000 + padAxisLimit / 2) / padAxisLimit;
  std::snprintf(text, size, "%s%llu.%05llu", value < 0 ? "-" : "",
                static_cast<unsigned long long>(parts / 100000),
                static_cast<unsigned long long>(parts % 100000));
}

}  // namespace

// Nineteen digits at most stay below 2^64, so the sum cannot wrap and the limit can be tested once
// at the end. Leading zeros count toward the nineteen. *value is written only on success.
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

// Everything is gathered in a local ParsedScript and moved out at the end, so a failed parse
// leaves *script untouched. Lines about the whole run skip the event handling with continue; a
// line that sets ok to false reaches the error return below the branches.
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
    // Cuts the comment wherever it starts, even inside a version or result line; an error message
    // then quotes the line without it.
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    // The braces zero each field, so the ones an event type does not use have a defined value.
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
      // A later version or result line replaces the earlier one, while content keeps its first.
      if (field.empty() || w[0] != "content") field = rest;
      if (ok) continue;
    } else if (w[0] == "branched") {
      // Where a player took over a replay: the lines before are the replayed recording's.
      ok = w.size() == 2 && parseDecimal(w[1], UINT64_MAX / 2, &number);
      // Stored before ok is tested, which does no harm because a failure discards parsed as a
      // whole.
      parsed.branched.push_back(number);
      if (ok) continue;
    } else if (w[0] == "assist") {
      // "assist speed N": the run was played at that share of the game's pace.
      ok = w.size() == 3 && w[1] == "speed" && parseDecimal(w[2], 100, &number) && number >= 1;
      parsed.assistSpeed = static_cast<int32_t>(number);
      if (ok) continue;
    } else if (w[0] == "seed") {
      ok = w.size() == 2 && parseDecimal(w[1], UINT32_MAX, &number);
      parsed.hasSeed = true;
      parsed.seed = static_cast<uint32_t>(number);
      if (ok) continue;
    } else {
      // The limit keeps flips within the range of a signed 64-bit number.
      ok = w.size() >= 2 && parseDecimal(w[0], UINT64_MAX / 2, &event.flip);
      if (ok && w[1] == "key") {
        event.type = ScriptEvent::keyEvent;
        // The word count is tested first, as && then keeps w[2] and w[3] from being read on a
        // short line.
        ok = w.size() == 4 && keyByName(w[2], &event.key) && parseDirection(w[3], &event.down);
      } else if (ok && w[1] == "mouse") {
        event.type = ScriptEvent::mouseEvent;
        ok = w.size() == 4 && parseInt(w[2], &event.x) && parseInt(w[3], &event.y);
      } else if (ok && w[1] == "button") {
        event.type = ScriptEvent::buttonEvent;
        ok = w.size() == 4 && (w[2] == "left" || w[2] == "right") &&
             parseDirection(w[3], &event.down);
        // This runs even when ok is already false, so it needs its own size test: "5 button" has
        // only two words.
        event.key = w.size() > 2 && w[2] == "right" ? keyRightButton : keyLeftButton;
      } else if (ok && w[1] == "touch" && w.size() >= 4) {
        uint64_t id = 0;
        ok = parseDecimal(w[3], 1000000, &id);
        event.key = static_cast<int32_t>(id);
        if (w[2] == "down" || w[2] == "move") {
          event.type = w[2] == "down" ? ScriptEvent::touchDownEvent : ScriptEvent::touchMoveEvent;
          ok = ok && w.size() == 6 && parseInt(w[4], &event.x) && parseInt(w[5], &event.y);
        } else {
          // Reached for each word other than "down" and "move"; the next line then accepts only
          // "up".
          event.type = ScriptEvent::touchUpEvent;
          ok = ok && w[2] == "up" && w.size() == 4;
        }
      } else if (ok && w[1] == "pad" && w.size() == 5 && w[2] == "button") {
        event.type = ScriptEvent::padButtonChange;
        ok = padButtonByName(w[3], &event.key) && parseDirection(w[4], &event.down);
      } else if (ok && w[1] == "pad" && w.size() == 5 && w[2] == "axis") {
        event.type = ScriptEvent::padAxisChange;
        ok = padAxisByName(w[3], &event.key) && parseAxisValue(w[4], &event.x);
      } else if (ok && w[1] == "close") {
        event.type = ScriptEvent::closeEvent;
        ok = w.size() == 2;
      } else if (ok && w[1] == "focus") {
        event.type = ScriptEvent::focusLossEvent;
        ok = w.size() == 3 && w[2] == "lost";
      } else if (ok && w[1] == "drop") {
        event.type = ScriptEvent::dropEvent;
        ok = w.size() == 2;
      } else if (ok && w[1] == "hint") {
        event.type = ScriptEvent::hintEvent;
        ok = w.size() == 2;
      } else if (ok && w[1] == "clock") {
        event.type = ScriptEvent::clockEvent;
        ok = w.size() == 3 && parseDecimal(w[2], UINT32_MAX, &number);
        event.clock = static_cast<uint32_t>(number);
        parsed.hasClock = true;
      } else {
        ok = false;
      }
    }
    // Equal flips are allowed, as one flip may have several events. Flip 7 after flip 9 is an
    // error here under strictOrder and is sorted into place otherwise.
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
  // The sort must be stable: a key's down and up on the same flip have to stay in the order they
  // were written.
  std::stable_sort(parsed.events.begin(), parsed.events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.flip < b.flip; });
  *script = std::move(parsed);
  return true;
}

// Order is not strict here, so events may be listed in any flip order.
bool parseInputScript(const std::string& text, std::vector<ScriptEvent>* events,
                      std::string* error) {
  ParsedScript script;
  if (!parseInputScript(text, &script, error)) return false;
  *events = std::move(script.events);
  return true;
}

// Returns false, with line unwritten, when the key, pad button or axis has no name; writeEvent in
// the recorder then leaves that event out.
bool formatScriptEvent(const ScriptEvent& event, char* line, size_t size) {
  const unsigned long long flip = event.flip;
  const char* direction = event.down ? "down" : "up";
  switch (event.type) {
    case ScriptEvent::keyEvent:
    case ScriptEvent::buttonEvent:
      // Chosen by the key and not by the type: the recorder stores mouse buttons as keyEvent, and
      // they come out as "button" lines, which read back as buttonEvent.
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
    case ScriptEvent::hintEvent:
      std::snprintf(line, size, "%llu hint\n", flip);
      return true;
    case ScriptEvent::clockEvent:
      std::snprintf(line, size, "%llu clock %u\n", flip, event.clock);
      return true;
    case ScriptEvent::focusLossEvent:
      std::snprintf(line, size, "%llu focus lost\n", flip);
      return true;
    case ScriptEvent::touchDownEvent:
    case ScriptEvent::touchMoveEvent:
      std::snprintf(line, size, "%llu touch %s %d %d %d\n", flip,
                    event.type == ScriptEvent::touchDownEvent ? "down" : "move", event.key, event.x,
                    event.y);
      return true;
    case ScriptEvent::touchUpEvent:
      std::snprintf(line, size, "%llu touch up %d\n", flip, event.key);
      return true;
    case ScriptEvent::padButtonChange:
      if (!padButtonName(event.key)) return false;
      std::snprintf(line, size, "%llu pad button %s %s\n", flip, padButtonName(event.key),
                    direction);
      return true;
    case ScriptEvent::padAxisChange: {
      // Tested before formatting because a null name must not reach %s.
      if (!padAxisName(event.key)) return false;
      char value[16];
      formatAxisValue(event.x, value, sizeof value);
      std::snprintf(line, size, "%llu pad axis %s %s\n", flip, padAxisName(event.key), value);
      return true;
    }
  }
  // Reached only when type holds none of the listed values.
  return false;
}

void formatSeedLine(uint32_t seed, char* line, size_t size) {
  // The longest line, for seed 4294967295, takes 17 bytes with its newline and terminator.
  std::snprintf(line, size, "seed %u\n", seed);
}
