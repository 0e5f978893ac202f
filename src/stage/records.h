// One stage as the five stage files give it, read into a value, and how the world takes it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "stage/text_reader.h"
#include "world/world.h"

// The five stage files in the order of their names in "gamedata.txt".
enum StageFile { parameterFile, mapFile, unitFile, spellFile, objectFile };

// One entry of the unit or object list: a position in world pixels and the kind as the file
// gives it (the world keeps only its low byte).
struct Placement {
  double x;
  double y;
  int32_t kind;
  bool operator==(const Placement&) const = default;
};

// The kind the world keeps of a kind a file gives: only its low byte counts, as a signed byte (256
// is kind 0).
inline int8_t kindByte(int32_t kind) {
  return static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint32_t>(kind) & 0xff));
}

// The lists hold more entries than the tables, so that the editor's check can show a list that
// has grown too long; a stage file gives at most the tables' room.
constexpr int32_t recordUnitRoom = 2 * maxUnits;
constexpr int32_t recordObjectRoom = 2 * maxObjects;

// The values a stage's records gave: a short record leaves the others as the world had them.
enum StageValue : uint32_t {
  givenScrollX = 1u << 0,
  givenScrollY = 1u << 1,
  givenScrollMaxX = 1u << 2,
  givenScrollMaxY = 1u << 3,
  givenTimeLimit = 1u << 4,
  givenClearRule = 1u << 5,
  givenSpell0 = 1u << 6,  // and the next three bits for spells 1 to 3
  givenEverything = (1u << 10) - 1,
};

struct StageRecord {
  int32_t scrollX;
  int32_t scrollY;
  int32_t scrollMaxX;
  int32_t scrollMaxY;
  int32_t timeLimit;
  int32_t clearRule;
  int32_t spells[spellCount];  // the charges of each spell
  uint32_t given;              // StageValue bits
  int32_t tiles[mapRows * mapColumns];
  int32_t unitCount;
  Placement units[recordUnitRoom];
  int32_t objectCount;
  Placement objects[recordObjectRoom];
  bool operator==(const StageRecord&) const;
};

// Reads the next stage's record of one stage file into record, or reads and drops it when record
// is null. Only the values read are written (and marked given); the map is always written whole,
// the cells the reader did not give as the solid filler tile; a list is written whole. A reader
// that stops writes nothing more.
void readStagePart(TextReader* reader, StageFile file, StageRecord* record);
// Reads stage index of the five stage files named in fileNames into a fresh record. Touches no
// global but the reading buffer, and no device. False, with the first fault in fault (when given),
// when a file is missing or a record does not read; the record then holds what did read.
bool readStageRecord(const char (*fileNames)[stageFileNameSize], int32_t index, StageRecord* record,
                     char* fault = nullptr, size_t faultSize = 0);
// What a stage the content lacks loads as: no units or objects, a map of solid filler tiles, zero
// view values and charges.
void makeEmptyStageRecord(StageRecord* record);
// Fills the world with the record as a stage load does: the stage part reset, the given values,
// the map, the lists set up by kind (as far as the tables have room), the counts. The one place
// that turns placements into actors.
void applyStage(const StageRecord& record);
// The tile at a cell of a record's map; cells outside the map read as the solid filler tile.
int32_t recordTile(const StageRecord& record, int32_t row, int32_t column);

// The first fault of the last readConfiguration ("gamedata.txt:LINE:COLUMN: ..."), or null.
const char* configurationFault();
bool configurationWasRead();

// The one buffer that the configuration reader and the loader read a file into.
char* contentBuffer();
