// Warnings about the values the editor would refuse, read again from the stage's records.
#include "stage/value_warnings.h"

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

// Gives the line of the last value that read, so it must be called before the next read.
int32_t lineOfValue(const TextReader& reader) {
  int32_t line = 0, column = 0;
  lineAndColumn(&reader, reader.valueStart, &line, &column);
  return line;
}

void warnKinds(int32_t stage, const TextReader& original, size_t start, const char* label,
               int32_t capacity) {
  TextReader reader = readerAt(original, start);
  for (int32_t i = 0; i < capacity; i++) {
    double x = 0, y = 0;
    int32_t kind = 0;
    // The same stopping tests as readPlacements, so the entry numbers printed match the indices in
    // the record's list.
    if (!readPosition(&reader, &x) || x == -1.0 || !readPosition(&reader, &y) ||
        !readInteger(&reader, &kind))
      return;
    // Tests the number as written, not the byte the world keeps: 256 is warned about although it
    // becomes kind 0.
    if (kind < 0 || kind >= kindCount) {
      std::printf(
          "%s:%d: stage %d: warning: %s %d has kind %d, which is none of the kinds (0 to %d)\n",
          reader.name, lineOfValue(reader), stage, label, i, kind, kindCount - 1);
    }
  }
}

}  // namespace

void warnRefusedValues(int32_t stage, const TextReader readers[stageFileCount],
                       const size_t starts[stageFileCount]) {
  TextReader parameters = readerAt(readers[parameterFile], starts[parameterFile]);
  int32_t value = 0;
  // The time limit is the fifth parameter, so after five reads value holds it. If a read failed,
  // value is left from an earlier one, which is why stopped is tested next.
  for (int32_t i = 0; i < 5; i++) readInteger(&parameters, &value);
  if (!parameters.stopped && (value < shortestTimeLimit || value > longestTimeLimit)) {
    std::printf("%s:%d: stage %d: warning: time limit %d s is out of range (%d to %d)%s\n",
                parameters.name, lineOfValue(parameters), stage, value, shortestTimeLimit,
                longestTimeLimit, value <= 0 ? ": the stage never runs out of time" : "");
  }
  TextReader spells = readerAt(readers[spellFile], starts[spellFile]);
  for (int32_t s = 0; s < 4; s++) {
    // Leaving the loop here keeps a stale value from being reported for the missing spells.
    if (!readInteger(&spells, &value)) break;
    if (value < 0 || value > largestSpellStock) {
      std::printf("%s:%d: stage %d: warning: spell %d has %d charges, out of range (0 to %d)\n",
                  spells.name, lineOfValue(spells), stage, s, value, largestSpellStock);
    }
  }
  warnKinds(stage, readers[unitFile], starts[unitFile], "unit", maxUnits);
  warnKinds(stage, readers[objectFile], starts[objectFile], "object", maxObjects);
}
