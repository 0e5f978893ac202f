// Fuzz target of the configuration and stage reader: the input is split into "gamedata.txt" and
// the five record files it names; the start-up check runs, then the stage reader (twice, for the
// same record) and loadStage of the stages it accepts.
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"
#include "stage/records.h"
#include "stage/stage.h"
#include "world/world.h"

namespace stageFuzz {

// The slices of an input are separated by this line.
constexpr char separator[] = "\n@@\n";
constexpr size_t separatorSize = sizeof separator - 1;
constexpr int32_t sliceCount = 1 + stageFileCount;
// The first stages and the last one are loaded; loading all of a long list would only repeat.
constexpr int32_t leadingStages = 4;

struct Slice {
  const uint8_t* data;
  size_t size;
};

void splitInput(const uint8_t* data, size_t size, Slice* slices) {
  size_t at = 0;
  for (int32_t i = 0; i < sliceCount; i++) {
    size_t end = size;
    if (i < sliceCount - 1) {
      const void* found =
          at < size ? memmem(data + at, size - at, separator, separatorSize) : nullptr;
      if (found) end = static_cast<size_t>(static_cast<const uint8_t*>(found) - data);
    }
    slices[i] = Slice{data + (at < size ? at : size), end > at ? end - at : 0};
    at = end < size ? end + separatorSize : size;
  }
}

// A name the harness may create in its own directory.
bool nameStaysHere(const char* name) {
  return name[0] && std::strchr(name, '/') == nullptr && std::strcmp(name, ".") != 0 &&
         std::strcmp(name, "..") != 0;
}

bool validUnitState(int8_t state) {
  switch (state) {
    case unitEmpty:
    case unitNormal:
      return true;
    default:
      return false;
  }
}

// What a fresh load may leave in the tables: no gaps, only load states, sane counts.
void checkLoadedTables() {
  bool ended = false;
  for (int32_t i = 0; i < maxUnits; i++) {
    FUZZ_CHECK(validUnitState(units[i].state));
    if (units[i].state == unitEmpty) ended = true;
    FUZZ_CHECK(!ended || units[i].state == unitEmpty);
    if (units[i].state != unitEmpty) {
      FUZZ_CHECK(std::isfinite(units[i].x) && std::isfinite(units[i].y));
      FUZZ_CHECK(units[i].hp == units[i].hpMax);
    }
  }
  ended = false;
  for (int32_t i = 0; i < maxObjects; i++) {
    FUZZ_CHECK(objects[i].state == objectEmpty || objects[i].state == objectActive);
    if (objects[i].state == objectEmpty) ended = true;
    FUZZ_CHECK(!ended || objects[i].state == objectEmpty);
    if (objects[i].state != objectEmpty)
      FUZZ_CHECK(std::isfinite(objects[i].x) && std::isfinite(objects[i].y));
  }
  FUZZ_CHECK(unitCount >= 0 && unitCount <= maxUnits);
  FUZZ_CHECK(objectCount >= 0 && objectCount <= maxObjects);
  for (const Blast& blast : blasts) FUZZ_CHECK(blast.active == 0);
  for (const Aura& aura : auras) FUZZ_CHECK(aura.active == 0);
  FUZZ_CHECK(playSeconds == 0);
}

// Two reads of one stage, compared.
StageRecord firstRead;
StageRecord secondRead;

// The files of the previous input, removed before the next one is written.
char written[sliceCount][stageFileNameSize + 1];

void removeWrittenFiles() {
  for (auto& name : written) {
    if (name[0]) unlink(name);
    name[0] = 0;
  }
}

void writeSlice(int32_t slot, const char* name, const Slice& slice) {
  fuzzing::writeWholeFile(name, slice.data, slice.size);
  const size_t length = strnlen(name, stageFileNameSize);
  std::memcpy(written[slot], name, length);
  written[slot][length] = 0;
}

}  // namespace stageFuzz

int fuzzStage(const uint8_t* data, size_t size) {
  using namespace stageFuzz;
  fuzzing::InputTimer timer;
  fuzzing::enterScratchDirectory();
  removeWrittenFiles();
  Slice slices[sliceCount];
  splitInput(data, size, slices);
  writeSlice(0, "gamedata.txt", slices[0]);
  readConfiguration();
  for (int32_t f = 0; f < stageFileCount; f++) {
    FUZZ_CHECK(std::memchr(stageFileNames[f], 0, stageFileNameSize) != nullptr);
    // A configuration naming files elsewhere would read the machine's files: not this input's.
    if (stageFileNames[f][0] && !nameStaysHere(stageFileNames[f])) return 0;
  }
  for (int32_t f = 0; f < stageFileCount; f++) {
    if (stageFileNames[f][0]) writeSlice(1 + f, stageFileNames[f], slices[1 + f]);
  }

  char message[512];
  message[0] = 0;
  const bool accepted = checkContent(message, sizeof message);
  timer.pause();
  if (!accepted) {
    // A clear message: the file, the line and the column, then what was wrong.
    FUZZ_CHECK(std::memchr(message, 0, sizeof message) != nullptr);
    FUZZ_CHECK(std::strchr(message, ':') != nullptr);
    return 0;
  }
  FUZZ_CHECK(stageCount >= 1);
  for (int32_t stage = 0; stage < stageCount; stage++) {
    if (stage == leadingStages && stageCount - 1 > stage) stage = stageCount - 1;
    stageIndex = stage;
    timer.resume();
    // The record the reader gives, twice over: a value, whatever was read in between; the world
    // takes it as a load does.
    readStageRecord(stageFileNames, stage, &firstRead);
    readStageRecord(stageFileNames, stage, &secondRead);
    loadStage();
    timer.pause();
    FUZZ_CHECK(firstRead == secondRead);
    FUZZ_CHECK(firstRead.unitCount >= 0 && firstRead.unitCount <= maxUnits);
    FUZZ_CHECK(firstRead.objectCount >= 0 && firstRead.objectCount <= maxObjects);
    checkLoadedTables();
  }
  // An index past the content loads the empty stage.
  stageIndex = stageCount;
  loadStage();
  checkLoadedTables();
  FUZZ_CHECK(unitCount == 0 && objectCount == 0);
  stageIndex = 0;
  return 0;
}

#ifndef AURA_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzStage(data, size);
}
#endif
