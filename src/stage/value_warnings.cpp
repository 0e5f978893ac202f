// The values of a stage that are refused or warned of, read again from the stage's records.
#include "stage/value_warnings.h"

#include <cstdarg>
#include <cstdio>

#include "stage/limits.h"
#include "world/world.h"

namespace {

// A reader on the same text, from offset: reading it leaves the original as it was.
TextReader readerAt(const TextReader& original, size_t offset) {
  // The copy has its own position and fault but shares the text. Clearing stopped lets it read
  // again even where the original had ended with a fault.
  TextReader reader = original;
  reader.position = offset;
  reader.stopped = false;
  return reader;
}

// "FILE:LINE:COLUMN: stage N: " and the text, of the value the reader read last; an entry of a
// pack is named after the pack's file, as read faults are.
void describeValue(const TextReader& reader, int32_t stage, char* out, size_t size,
                   const char* format, va_list arguments) {
  int32_t line = 0, column = 0;
  lineAndColumn(&reader, reader.valueStart, &line, &column);
  const int written = std::snprintf(
      out, size, "%s%s%s:%d:%d: stage %d: ", reader.packName ? reader.packName : "",
      reader.packName ? "/" : "", reader.name ? reader.name : "", line, column, stage);
  if (written >= 0 && static_cast<size_t>(written) < size)
    std::vsnprintf(out + written, size - static_cast<size_t>(written), format, arguments);
}

bool refuse(const TextReader& reader, int32_t stage, char* message, size_t messageSize,
            const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  if (messageSize > 0) describeValue(reader, stage, message, messageSize, format, arguments);
  va_end(arguments);
  return false;
}

void warn(const TextReader& reader, int32_t stage, const char* format, ...) {
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  describeValue(reader, stage, text, sizeof text, format, arguments);
  va_end(arguments);
  std::printf("%s\n", text);
}

// The kinds of a unit or object list: each must be one of the kinds.
bool checkKinds(int32_t stage, const TextReader& original, size_t start, const char* label,
                int32_t capacity, char* message, size_t messageSize) {
  TextReader reader = readerAt(original, start);
  for (int32_t i = 0; i < capacity; i++) {
    double x = 0, y = 0;
    int32_t kind = 0;
    if (!readPosition(&reader, &x) || x == -1.0 || !readPosition(&reader, &y) ||
        !readInteger(&reader, &kind))
      return true;
    if (kind < 0 || kind >= kindCount)
      return refuse(reader, stage, message, messageSize,
                    "%s %d has kind %d, which is none of the kinds (0 to %d)", label, i, kind,
                    kindCount - 1);
  }
  return true;
}

}  // namespace

bool checkStageValues(int32_t stage, const TextReader readers[stageFileCount],
                      const size_t starts[stageFileCount], char* message, size_t messageSize,
                      bool report) {
  TextReader parameters = readerAt(readers[parameterFile], starts[parameterFile]);
  int32_t value = 0;
  for (int32_t i = 0; i < 5; i++) readInteger(&parameters, &value);
  if (!parameters.stopped && (value < shortestTimeLimit || value > longestTimeLimit)) {
    return refuse(parameters, stage, message, messageSize,
                  "time limit %d s is out of range (%d to %d)%s", value, shortestTimeLimit,
                  longestTimeLimit, value <= 0 ? ": the stage would never run out of time" : "");
  }
  TextReader spells = readerAt(readers[spellFile], starts[spellFile]);
  for (int32_t s = 0; s < 4; s++) {
    if (!readInteger(&spells, &value)) break;
    if (value < 0) {
      return refuse(spells, stage, message, messageSize,
                    "spell %d has %d charges, out of range (0 to %d)", s, value, largestSpellStock);
    }
    if (value > largestSpellStock && report) {
      warn(spells, stage, "warning: spell %d has %d charges, more than the editor gives (0 to %d)",
           s, value, largestSpellStock);
    }
  }
  return checkKinds(stage, readers[unitFile], starts[unitFile], "unit", maxUnits, message,
                    messageSize) &&
         checkKinds(stage, readers[objectFile], starts[objectFile], "object", maxObjects, message,
                    messageSize);
}
