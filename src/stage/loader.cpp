// The stage reader: one stage of the five stage files into a record value; and the stage loader,
// which puts a record into the world.
#include <cstring>

#include "stage/kinds.h"
#include "stage/records.h"
#include "stage/stage.h"
#include "world/world.h"

namespace {

// Turns the stage text files into a StageRecord and a StageRecord into the world's tables.
// loadStage fills the scratch record, from the files or as an empty stage, and hands it to
// applyStage. readStageRecord opens the files one after another in a shared buffer, parses and
// drops the records before the wanted one, then keeps one. The given bits travel with the record,
// so that values which did not read leave the world's own values alone.
constexpr int32_t mapEndMarker = 99;
constexpr double listEndMarker = -1.0;
constexpr int32_t parameterCount = 6;

// A file is read whole into this buffer, one file at a time.
char fileText[maxContentFileSize + 2];

// The record the stage loader reads into; a loader's scratch, never read elsewhere.
StageRecord loading;

void fillMap(StageRecord* record, int32_t from, int32_t to) {
  for (int32_t cell = from; cell < to; cell++) record->tiles[cell] = solidFillerTile;
}

void readParameters(TextReader* reader, StageRecord* record) {
  // The order must match the StageValue bits, since index i picks both the target and the bit.
  // With no record the pointers are null and are not followed.
  int32_t* const targets[parameterCount] = {
      record ? &record->scrollX : nullptr,    record ? &record->scrollY : nullptr,
      record ? &record->scrollMaxX : nullptr, record ? &record->scrollMaxY : nullptr,
      record ? &record->timeLimit : nullptr,  record ? &record->clearRule : nullptr};
  for (int32_t i = 0; i < parameterCount; i++) {
    int32_t value = 0;
    // The read comes first in the condition, so a null record still moves the reader past the
    // value. After a fault the later reads fail too, and their bits stay clear.
    if (readInteger(reader, &value) && record) {
      *targets[i] = value;
      // For i = 4 this is 1 << 4, the time limit's bit.
      record->given |= givenScrollX << i;
    }
  }
}

void readSpells(TextReader* reader, StageRecord* record) {
  for (int32_t s = 0; s < spellCount; s++) {
    int32_t value = 0;
    if (readInteger(reader, &value) && record) {
      record->spells[s] = value;
      record->given |= givenSpell0 << s;
    }
  }
}

// 99 at column 0 ends the map, 99 further along ends the row; a full row needs no marker.
void readMap(TextReader* reader, StageRecord* record) {
  constexpr int32_t cellCount = mapRows * mapColumns;
  for (int32_t row = 0; row < mapRows; row++) {
    for (int32_t column = 0; column < mapColumns; column++) {
      const int32_t cell = row * mapColumns + column;
      int32_t code = 0;
      // A failed read ends the map just as the end marker does, so the cells from here on become
      // filler and none keeps an old value. A 99 right after a full row stands at column 0 of the
      // next row, and so ends the map.
      if (!readInteger(reader, &code) || (code == mapEndMarker && column == 0)) {
        if (record) fillMap(record, cell, cellCount);
        return;
      }
      if (code == mapEndMarker) {
        // A 99 at column 3 of row 2 fills from cell 2 * mapColumns + 3 up to the first cell of row
        // 3, and reading goes on with that row.
        if (record) fillMap(record, cell, (row + 1) * mapColumns);
        break;
      }
      if (record) record->tiles[cell] = code;
    }
  }
}

// Up to capacity entries of x, y, kind; a list shorter than capacity ends with x = -1.0. An entry
// is kept only when all three of its values read.
void readPlacements(TextReader* reader, Placement* list, int32_t* count, int32_t capacity) {
  int32_t read = 0;
  for (; read < capacity; read++) {
    double x = 0, y = 0;
    int32_t kind = 0;
    // The order of the tests matters: the end marker is a lone x, so no y or kind may be read
    // after it. A list of exactly capacity entries takes no marker, and the next record starts
    // right behind it.
    if (!readPosition(reader, &x) || x == listEndMarker || !readPosition(reader, &y) ||
        !readInteger(reader, &kind))
      break;
    if (list) list[read] = Placement{x, y, kind};
  }
  if (count) *count = read;
}

// Entries beyond room are dropped. Position and kind are stored before setUp runs, because the
// set-up functions read them from the actor.
void placeActors(Actor* table, int32_t room, const Placement* list, int32_t count, int8_t state,
                 void (*setUp)(Actor*)) {
  for (int32_t i = 0; i < count && i < room; i++) {
    Actor& actor = table[i];
    actor.x = list[i].x;
    actor.y = list[i].y;
    actor.kind = kindByte(list[i].kind);
    actor.state = state;
    setUp(&actor);
  }
}

}  // namespace

void setUpUnit(Actor* actor) {
  // kindByte can give a negative kind (200 becomes -56), so both ends are tested before the table
  // is indexed. An actor of such a kind keeps the values it had.
  if (actor->kind < 0 || actor->kind >= kindCount) return;
  const KindSetup& setup = unitKinds[actor->kind];
  actor->hp = actor->hpMax = setup.hp;
  actor->box = setup.box;
  actor->reach = setup.reach;
}

void setUpObject(Actor* actor) {
  if (actor->kind < 0 || actor->kind >= kindCount) return;
  const KindSetup& setup = objectKinds[actor->kind];
  actor->hp = actor->hpMax = setup.hp;
  actor->box = setup.box;
  actor->reach = setup.reach;
  actor->resistA = setup.resistA;
  actor->resistB = setup.resistB;
  // The target starts on the actor's own position, so x and y must be set before this function is
  // called.
  if (actor->kind == kindPatroller) {
    actor->targetX = actor->x;
    actor->targetY = actor->y;
    actor->targetBox = Rect{-15, -15, 15, 15};
    actor->heading = 0;
  }
}

char* contentBuffer() {
  return fileText;
}

// List entries past the counts are ignored. The counts are compared before sameList runs, so one
// count serves both lists.
bool StageRecord::operator==(const StageRecord& other) const {
  auto sameList = [](const Placement* a, const Placement* b, int32_t count) {
    for (int32_t i = 0; i < count; i++) {
      if (!(a[i] == b[i])) return false;
    }
    return true;
  };
  return scrollX == other.scrollX && scrollY == other.scrollY && scrollMaxX == other.scrollMaxX &&
         scrollMaxY == other.scrollMaxY && timeLimit == other.timeLimit &&
         clearRule == other.clearRule && std::memcmp(spells, other.spells, sizeof spells) == 0 &&
         given == other.given && std::memcmp(tiles, other.tiles, sizeof tiles) == 0 &&
         unitCount == other.unitCount && objectCount == other.objectCount &&
         sameList(units, other.units, unitCount) && sameList(objects, other.objects, objectCount);
}

void readStagePart(TextReader* reader, StageFile file, StageRecord* record) {
  switch (file) {
    case parameterFile:
      readParameters(reader, record);
      break;
    case mapFile:
      readMap(reader, record);
      break;
    case unitFile:
      readPlacements(reader, record ? record->units : nullptr,
                     record ? &record->unitCount : nullptr, maxUnits);
      break;
    case spellFile:
      readSpells(reader, record);
      break;
    case objectFile:
      readPlacements(reader, record ? record->objects : nullptr,
                     record ? &record->objectCount : nullptr, maxObjects);
      break;
  }
}

bool readStageRecord(const char (*fileNames)[stageFileNameSize], int32_t index, StageRecord* record,
                     char* fault, size_t faultSize) {
  // Values that do not read stay 0 with their given bit clear.
  std::memset(record, 0, sizeof *record);
  bool whole = true;
  for (int32_t f = 0; f < stageFileCount; f++) {
    const StageFile file = static_cast<StageFile>(f);
    TextReader reader;
    openReader(&reader, fileNames[f], fileText);
    // Records have no fixed length, so the way to stage 3 is to parse stages 0, 1 and 2 of the
    // file.
    for (int32_t k = 0; k < index && !reader.stopped; k++) readStagePart(&reader, file, nullptr);
    // This runs even on a stopped reader: the map then becomes all filler and a list gets the
    // count 0.
    readStagePart(&reader, file, record);
    // The first fault is kept, but the remaining files are still read. It is formatted here
    // because the line and column come from fileText, which the next openReader overwrites.
    if (reader.stopped && whole) {
      whole = false;
      if (fault && faultSize > 0) formatFault(&reader, fault, faultSize);
    }
  }
  return whole;
}

void makeEmptyStageRecord(StageRecord* record) {
  std::memset(record, 0, sizeof *record);
  fillMap(record, 0, mapRows * mapColumns);
  // Bits 0 to 3 and 6 to 9, or 0x3cf. The time limit and clear rule are not marked, so applyStage
  // leaves them as they are in the world.
  record->given =
      givenScrollX | givenScrollY | givenScrollMaxX | givenScrollMaxY | (givenSpell0 * 0xfu);
}

void applyStage(const StageRecord& record) {
  // The reset has to come first, or it would undo what is filled in below.
  resetWorld(worldStage);
  int32_t* const view[] = {&scrollX, &scrollY, &scrollMaxX, &scrollMaxY, &timeLimit, &clearRule};
  const int32_t values[] = {record.scrollX,    record.scrollY,   record.scrollMaxX,
                            record.scrollMaxY, record.timeLimit, record.clearRule};
  for (int32_t i = 0; i < parameterCount; i++) {
    if (record.given & (givenScrollX << i)) *view[i] = values[i];
  }
  for (int32_t s = 0; s < spellCount; s++) {
    if (record.given & (givenSpell0 << s)) {
      spellStocks[s] = SpellStock{record.spells[s], record.spells[s]};
    }
  }
  std::memcpy(tileMap.cells, record.tiles, sizeof tileMap.cells);
  placeActors(units, maxUnits, record.units, record.unitCount, unitNormal, setUpUnit);
  placeActors(objects, maxObjects, record.objects, record.objectCount, objectActive, setUpObject);
  // Counts the leading run of filled slots instead of taking the record's count, which may be
  // larger than the table. The set-up functions must therefore leave state alone.
  unitCount = 0;
  while (unitCount < maxUnits && units[unitCount].state == unitNormal) unitCount++;
  objectCount = 0;
  while (objectCount < maxObjects && objects[objectCount].state == objectActive) objectCount++;
}

int32_t recordTile(const StageRecord& record, int32_t row, int32_t column) {
  if (row < 0 || row >= mapRows || column < 0 || column >= mapColumns) return solidFillerTile;
  return record.tiles[row * mapColumns + column];
}

bool stageAvailable(int32_t index) {
  return index >= 0 && index < stageCount;
}

void loadStage() {
  if (stageAvailable(stageIndex)) {
    // The result is not tested: after a fault the stage is applied with whatever did read.
    readStageRecord(stageFileNames, stageIndex, &loading);
  } else {
    makeEmptyStageRecord(&loading);
  }
  applyStage(loading);
}
