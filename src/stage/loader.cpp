// The stage loader: resets the world state and fills it with one stage of the five stage files.
#include "platform/input.h"
#include "stage/kinds.h"
#include "stage/records.h"
#include "stage/stage.h"
#include "world/world.h"

namespace {

constexpr int32_t mapEndMarker = 99;
constexpr double listEndMarker = -1.0;
constexpr int32_t parameterCount = 6;
constexpr int32_t spellCount = 4;

// A file is read whole into this buffer, one file at a time.
char fileText[maxContentFileSize + 2];

void fillMap(int32_t from) {
  for (int32_t cell = from; cell < mapRows * mapColumns; cell++) {
    tileMap.cells[cell] = solidFillerTile;
  }
}

void readParameters(TextReader* reader, bool store) {
  int32_t* const targets[parameterCount] = {&scrollX,    &scrollY,   &scrollMaxX,
                                            &scrollMaxY, &timeLimit, &clearRule};
  for (int32_t i = 0; i < parameterCount; i++) {
    int32_t value = 0;
    if (readInteger(reader, &value) && store) *targets[i] = value;
  }
}

void readSpells(TextReader* reader, bool store) {
  for (int32_t s = 0; s < spellCount; s++) {
    int32_t value = 0;
    if (readInteger(reader, &value) && store) {
      spellStocks[s].initial = value;
      spellStocks[s].remaining = value;
    }
  }
}

// 99 at column 0 ends the map, 99 further along ends the row; a full row needs no marker.
void readMap(TextReader* reader, bool store) {
  for (int32_t row = 0; row < mapRows; row++) {
    for (int32_t column = 0; column < mapColumns; column++) {
      int32_t cell = row * mapColumns + column;
      int32_t code = 0;
      if (!readInteger(reader, &code)) {
        if (store) fillMap(cell);
        return;
      }
      if (code == mapEndMarker && column == 0) {
        if (store) fillMap(cell);
        return;
      }
      if (code == mapEndMarker) {
        if (store) {
          for (int32_t c = column; c < mapColumns; c++) {
            tileMap.cells[row * mapColumns + c] = solidFillerTile;
          }
        }
        break;
      }
      if (store) tileMap.cells[cell] = code;
    }
  }
}

// Up to capacity entries of x, y, kind; a list shorter than capacity ends with x = -1.0. An entry
// is stored only when all three of its values read.
void readActors(TextReader* reader, Actor* table, int32_t capacity, int8_t state,
                void (*setUp)(Actor*), bool store) {
  bool ended = false;
  for (int32_t i = 0; i < capacity; i++) {
    if (ended) {
      if (store) table[i].state = 0;
      continue;
    }
    double x = 0, y = 0;
    int32_t kind = 0;
    if (!readPosition(reader, &x) || x == listEndMarker || !readPosition(reader, &y) ||
        !readInteger(reader, &kind)) {
      ended = true;
      if (store) table[i].state = 0;
      continue;
    }
    if (!store) continue;
    Actor* actor = &table[i];
    actor->x = x;
    actor->y = y;
    // Only the low byte of the kind counts, as a signed byte: 256 is kind 0.
    actor->kind = static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint32_t>(kind) & 0xff));
    actor->state = state;
    setUp(actor);
  }
}

// What an index beyond the content loads: nothing from the files, an empty stage.
void loadEmptyStage() {
  fillMap(0);
  scrollX = scrollY = scrollMaxX = scrollMaxY = 0;
  for (SpellStock& stock : spellStocks) stock = SpellStock{0, 0};
}

}  // namespace

void setUpUnit(Actor* actor) {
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

void readStageRecord(TextReader* reader, StageFile file, bool store) {
  switch (file) {
    case parameterFile:
      readParameters(reader, store);
      break;
    case mapFile:
      readMap(reader, store);
      break;
    case unitFile:
      readActors(reader, units, maxUnits, unitNormal, setUpUnit, store);
      break;
    case spellFile:
      readSpells(reader, store);
      break;
    case objectFile:
      readActors(reader, objects, maxObjects, objectActive, setUpObject, store);
      break;
  }
}

void countLoadedActors() {
  unitCount = 0;
  while (unitCount < maxUnits && units[unitCount].state == unitNormal) unitCount++;
  objectCount = 0;
  while (objectCount < maxObjects && objects[objectCount].state == objectActive) objectCount++;
}

bool stageAvailable(int32_t index) {
  return index >= 0 && index < stageCount;
}

void loadStage() {
  resetWorld(worldStage);
  if (stageAvailable(stageIndex)) {
    for (int32_t f = 0; f < stageFileCount; f++) {
      StageFile file = static_cast<StageFile>(f);
      TextReader reader;
      openReader(&reader, stageFileNames[f], fileText);
      for (int32_t k = 0; k < stageIndex && !reader.stopped; k++) {
        readStageRecord(&reader, file, false);
      }
      readStageRecord(&reader, file, true);
    }
    countLoadedActors();
  } else {
    loadEmptyStage();
  }
  setCursorPos(270, 240);
}
