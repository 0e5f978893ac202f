// The configuration file "gamedata.txt": the stage count and the five stage file names.
#include <cstdio>

#include "stage/records.h"
#include "stage/stage.h"
#include "world/world.h"

namespace {

bool wasRead = false;
bool haveFault = false;
char fault[512];

}  // namespace

const char* configurationFault() {
  return haveFault ? fault : nullptr;
}
bool configurationWasRead() {
  return wasRead;
}

void readConfiguration() {
  wasRead = true;
  haveFault = false;
  // Read afresh every time: what a file does not give stays 0 or empty.
  stageCount = 0;
  for (auto& name : stageFileNames) name[0] = 0;
  TextReader reader;
  if (openReader(&reader, "gamedata.txt", contentBuffer()) != fileRead) {
    formatFault(&reader, fault, sizeof fault);
    haveFault = true;
    return;
  }
  int32_t count = 0;
  if (readInteger(&reader, &count)) {
    stageCount = count;
    if (count < 1) {
      int32_t line = 0, column = 0;
      lineAndColumn(&reader, reader.valueStart, &line, &column);
      std::snprintf(fault, sizeof fault,
                    "%s%sgamedata.txt:%d:%d: expected a stage count of at least 1 but found \"%d\"",
                    reader.packName ? reader.packName : "", reader.packName ? "/" : "", line,
                    column, count);
      haveFault = true;
    }
  }
  for (int32_t i = 0; i < stageFileCount; i++) {
    char name[stageFileNameSize];
    // A name that is too long is refused whole, never cut: its slot stays empty.
    if (readWord(&reader, name, sizeof name)) {
      std::snprintf(stageFileNames[i], sizeof stageFileNames[i], "%s", name);
    }
  }
  if (reader.stopped && !haveFault) {
    formatFault(&reader, fault, sizeof fault);
    haveFault = true;
  }
}
