// The content check at start-up and the stage writer's tools: --check and --dump-stage N.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/files.h"
#include "stage/records.h"
#include "stage/stage.h"
#include "stage/value_warnings.h"
#include "world/world.h"

namespace {

// The largest scroll values whose tile window stays inside the map.
constexpr int32_t largestScrollX = (mapColumns - 19) * tileSize + tileSize - 1;
// The last top row is 90 - 17 = 73, so the 17 rows 73 to 89 still fit, and the 29 pixels added
// allow any offset inside that row: 73 * 30 + 29 = 2219.
constexpr int32_t largestScrollY = (mapRows - 17) * tileSize + tileSize - 1;

// Text longer than the buffer is cut but still terminated; a buffer of size 0 is left untouched.
void copyMessage(char* message, size_t messageSize, const char* text) {
  if (messageSize > 0) std::snprintf(message, messageSize, "%s", text);
}

// Kinds are compared by their low byte, as the world keeps them, so an entry whose file kind is
// 256 counts as kind 0.
int32_t countOfKind(const Placement* table, int32_t count, int8_t kind) {
  int32_t found = 0;
  for (int32_t i = 0; i < count; i++) found += kindByte(table[i].kind) == kind;
  return found;
}

// Scans the table once for each possible signed byte, so kinds outside the known five are listed
// too. Two entries of kind 1 and one of kind 0 print as "units 3 (kind 0 x1, kind 1 x2)".
void printKinds(const char* label, const Placement* table, int32_t count) {
  std::printf("%s %d", label, count);
  const char* separator = " (";
  // The counter is wider than the kind because an int8_t could never reach 128 to end the loop.
  for (int32_t kind = -128; kind < 128; kind++) {
    int32_t found = countOfKind(table, count, static_cast<int8_t>(kind));
    if (found == 0) continue;
    std::printf("%skind %d x%d", separator, kind, found);
    separator = ", ";
  }
  // The separator starts with a comma only once a kind has been printed, so an empty list gets
  // neither bracket.
  if (separator[0] == ',') std::printf(")");
}

// Tests only the tile under each entry's position, not the tiles its box would cover. The index
// printed is the entry's place in the stage's list, from 0.
void warnPlacement(const StageRecord& record, int32_t stage, const char* label,
                   const Placement* table, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    const Placement& actor = table[i];
    // The far edges lie outside: with 80 columns of 30 pixels, x = 2399.5 is in column 79 and x =
    // 2400 is off the map.
    if (actor.x < 0 || actor.x >= mapColumns * tileSize || actor.y < 0 ||
        actor.y >= mapRows * tileSize) {
      std::printf("stage %d: warning: %s %d (kind %d) at (%g, %g) is outside the map\n", stage,
                  label, i, kindByte(actor.kind), actor.x, actor.y);
      // An entry off the map has no tile of its own; recordTile would give the solid filler and
      // cause a second, misleading warning.
      continue;
    }
    // The position is not negative here, so truncation rounds down: y = 95.5 becomes 95, and 95 /
    // 30 is row 3.
    int32_t row = static_cast<int32_t>(actor.y) / tileSize;
    int32_t column = static_cast<int32_t>(actor.x) / tileSize;
    int32_t code = recordTile(record, row, column);
    if (tileSolid(code)) {
      std::printf(
          "stage %d: warning: %s %d (kind %d) at (%g, %g) stands on solid tile %d (row %d, "
          "column %d)\n",
          stage, label, i, kindByte(actor.kind), actor.x, actor.y, code, row, column);
    }
  }
}

// Compares whole tiles, since the first visible tile decides which cells the view needs. For
// scrollX the largest is 1859, tile 61; 1860 is tile 62 and is warned of.
void warnScroll(int32_t stage, const char* name, int32_t value, int32_t largest) {
  if (value < 0 || value / tileSize > largest / tileSize) {
    std::printf("stage %d: warning: %s %d lets the view leave the map (0 to %d keep it inside)\n",
                stage, name, value, largest);
  }
}

// The summary line and the warnings of one stage. The record holds the values of the stages
// before it that this one's records leave out, as the world would.
void reportStage(const StageRecord& record, int32_t stage) {
  const Placement* unitEntries = record.units;
  const Placement* objectEntries = record.objects;
  const int32_t unitTotal = record.unitCount;
  const int32_t objectTotal = record.objectCount;
  const int32_t rule = record.clearRule;
  std::printf("stage %d: ", stage);
  printKinds("units", unitEntries, unitTotal);
  std::printf(", ");
  printKinds("objects", objectEntries, objectTotal);
  std::printf(", spells %d %d %d %d, time limit %d, clear rule %d\n", record.spells[0],
              record.spells[1], record.spells[2], record.spells[3], record.timeLimit, rule);

  if (unitTotal == 1) {
    std::printf("stage %d: warning: %s is the only unit: the stage fails in its first frame\n",
                stage, kindByte(unitEntries[0].kind) == kindLeader ? "the leader" : "one unit");
  }
  if (countOfKind(unitEntries, unitTotal, kindLeader) == 0) {
    std::printf("stage %d: warning: no leader (unit of kind 0)\n", stage);
  }
  // Only the low byte of the rule counts, so 257 passes as 1. A missing goal matters only under
  // that rule, hence the else: a stage gets at most one of these two warnings.
  if (static_cast<int8_t>(rule & 0xff) != 1) {
    std::printf("stage %d: warning: clear rule %d: the stage can never be cleared\n", stage, rule);
  } else if (countOfKind(objectEntries, objectTotal, 0) == 0) {
    std::printf("stage %d: warning: no goal (object of kind 0): the stage can never be cleared\n",
                stage);
  }
  // A short record leaves scroll values from an earlier stage in place, so a warning here can
  // concern a value that this stage's own record does not give.
  warnScroll(stage, "scrollX", record.scrollX, largestScrollX);
  warnScroll(stage, "scrollY", record.scrollY, largestScrollY);
  warnScroll(stage, "scrollMaxX", record.scrollMaxX, largestScrollX);
  warnScroll(stage, "scrollMaxY", record.scrollMaxY, largestScrollY);
  warnPlacement(record, stage, "unit", unitEntries, unitTotal);
  warnPlacement(record, stage, "object", objectEntries, objectTotal);
}

// Reads every stage of the five files once, in stage order, into one record that carries the
// values a short record leaves out on to the next stage; report prints each stage that reads.
bool checkStages(char* message, size_t messageSize, bool report) {
  // Zeroed once, before the first stage, and not again, which is what lets values carry over. It
  // lives on the heap because its 7200 tile codes alone take 28,800 bytes.
  std::unique_ptr<StageRecord> record(new StageRecord{});
  // All five files stay open side by side, so each needs a buffer of its own. The readers point
  // into these buffers, which must live as long as they do.
  std::unique_ptr<char[]> buffers[stageFileCount];
  TextReader readers[stageFileCount];
  for (int32_t f = 0; f < stageFileCount; f++) {
    // Each buffer fits its file (one byte more shows a file that is too large).
    uint64_t fileSize = 0;
    // A size that cannot be found counts as 0; openReader then meets the file itself and its
    // status decides.
    if (!contentFileSize(stageFileNames[f], &fileSize)) fileSize = 0;
    // The cap bounds the allocation however large the file is: a file of 1 GiB gets a buffer of 16
    // MiB + 2 bytes.
    size_t capacity = static_cast<size_t>(std::min<uint64_t>(fileSize, maxContentFileSize)) + 2;
    buffers[f].reset(new char[capacity]);
    if (openReader(&readers[f], stageFileNames[f], buffers[f].get(), capacity) != fileRead) {
      formatFault(&readers[f], message, messageSize);
      return false;
    }
  }
  for (int32_t stage = 0; stage < stageCount; stage++) {
    // As a stage load does: the limits start from 0, the view and the charges carry over.
    record->timeLimit = 0;
    record->clearRule = 0;
    size_t starts[stageFileCount];
    for (int32_t f = 0; f < stageFileCount; f++) {
      // Must be noted before readStagePart moves the position: checkStageValues reads the same
      // records again from here. Each reader is left at the start of the next stage's record.
      starts[f] = readers[f].position;
      readStagePart(&readers[f], static_cast<StageFile>(f), record.get());
      if (readers[f].stopped) {
        formatFault(&readers[f], message, messageSize);
        return false;
      }
    }
    // Comes before the value check, so a stage that is then refused still has its summary printed.
    if (report) reportStage(*record, stage);
    if (!checkStageValues(stage, readers, starts, message, messageSize, report)) return false;
  }
  return true;
}

// Reads the file only if nothing has read it yet. A fault found by an earlier read is kept and
// makes this call fail again.
bool checkConfiguration(char* message, size_t messageSize) {
  if (!configurationWasRead()) readConfiguration();
  if (const char* fault = configurationFault()) {
    copyMessage(message, messageSize, fault);
    return false;
  }
  return true;
}

// Seventeen significant digits are enough to read the same double back, so 0.1 prints as
// 0.10000000000000001. JSON has no infinity or NaN, so those become null.
void printNumber(double value) {
  if (std::isfinite(value)) {
    std::printf("%.17g", value);
  } else {
    std::printf("null");
  }
}

// Begins with a comma, so it can only follow another member of the same JSON object.
void printBox(const char* name, const Rect& box) {
  std::printf(",\"%s\":[%d,%d,%d,%d]", name, box.left, box.top, box.right, box.bottom);
}

void printActor(const Actor& actor) {
  std::printf("{\"x\":");
  printNumber(actor.x);
  std::printf(",\"y\":");
  printNumber(actor.y);
  std::printf(
      ",\"hp\":%d,\"hpMax\":%d,\"resistA\":%d,\"resistB\":%d,\"blastEffect\":%d,\"state\":%d",
      actor.hp, actor.hpMax, actor.resistA, actor.resistB, actor.blastEffect, actor.state);
  printBox("box", actor.box);
  printBox("reach", actor.reach);
  std::printf(",\"animFrame\":%d,\"animTick\":%d,\"order\":%d,\"targetX\":", actor.animFrame,
              actor.animTick, actor.order);
  printNumber(actor.targetX);
  std::printf(",\"targetY\":");
  printNumber(actor.targetY);
  printBox("targetBox", actor.targetBox);
  // A held unit is named by its index in the unit table.
  if (actor.held && actor.held >= units && actor.held < units + maxUnits) {
    // Pointer subtraction counts actors, not bytes: a pointer to units[3] gives 3.
    std::printf(",\"held\":%d", static_cast<int32_t>(actor.held - units));
  } else {
    std::printf(",\"held\":null");
  }
  std::printf(",\"heading\":%d,\"kind\":%d}", actor.heading, actor.kind);
}

// Stops at the first entry whose state is 0, so used entries must lie together at the front of the
// table; one after a gap is not written.
void printActors(const char* name, const Actor* table, int32_t capacity) {
  std::printf(",\n\"%s\":[", name);
  for (int32_t i = 0; i < capacity && table[i].state != 0; i++) {
    std::printf(i == 0 ? "\n" : ",\n");
    printActor(table[i]);
  }
  std::printf("]");
}

}  // namespace

// The configuration must come first, because it supplies the stage count and file names that
// checkStages works with.
bool checkContent(char* message, size_t messageSize) {
  if (!checkConfiguration(message, messageSize)) return false;
  return checkStages(message, messageSize, false);
}

int runStageCheck() {
  char message[512];
  if (!checkConfiguration(message, sizeof message) || !checkStages(message, sizeof message, true)) {
    // Pushes out the buffered summaries first, so that the error appears after the stages that led
    // up to it when both streams share one output.
    std::fflush(stdout);
    std::fprintf(stderr, "aura-tactics: %s\n", message);
    return 1;
  }
  std::printf("content ok: %d stage%s\n", stageCount, stageCount == 1 ? "" : "s");
  return 0;
}

bool contentHoldsStage(int32_t index) {
  char message[512];
  if (!checkContent(message, sizeof message)) {
    std::fprintf(stderr, "aura-tactics: %s\n", message);
    return false;
  }
  // Asked only after checkContent, which makes sure the configuration that sets the stage count
  // has been read.
  if (!stageAvailable(index)) {
    std::fprintf(stderr, "aura-tactics: the content has no stage %d (stages 0 to %d)\n", index,
                 stageCount - 1);
    return false;
  }
  return true;
}

int dumpStage(int32_t index) {
  // The check runs without reports and its errors go to stderr, so standard output carries nothing
  // but the JSON.
  if (!contentHoldsStage(index)) return 1;
  // loadStage takes its stage from this global, so it has to be set first.
  stageIndex = index;
  loadStage();
  std::printf("{\"stageIndex\":%d,\"stageCount\":%d", stageIndex, stageCount);
  std::printf(",\"scrollX\":%d,\"scrollY\":%d,\"scrollMaxX\":%d,\"scrollMaxY\":%d", scrollX,
              scrollY, scrollMaxX, scrollMaxY);
  std::printf(",\"timeLimit\":%d,\"clearRule\":%d,\"unitCount\":%d,\"objectCount\":%d", timeLimit,
              clearRule, unitCount, objectCount);
  std::printf(",\"playSeconds\":%d,\"currentSpell\":%d,\"stageResult\":%d", playSeconds,
              currentSpell, stageResult);
  std::printf(",\n\"spellStocks\":[");
  for (int32_t s = 0; s < 4; s++) {
    std::printf("%s{\"initial\":%d,\"remaining\":%d}", s ? "," : "", spellStocks[s].initial,
                spellStocks[s].remaining);
  }
  std::printf("]");
  printActors("units", units, maxUnits);
  printActors("objects", objects, maxObjects);
  std::printf(",\n\"tileMap\":[");
  // Writes one inner array per row, 90 arrays of 80 codes. Cells lie row after row: row 2, column
  // 5 is cell 2 * 80 + 5 = 165.
  for (int32_t row = 0; row < mapRows; row++) {
    std::printf(row ? ",\n[" : "\n[");
    for (int32_t column = 0; column < mapColumns; column++) {
      std::printf(column ? ",%d" : "%d", tileMap.cells[row * mapColumns + column]);
    }
    std::printf("]");
  }
  std::printf("]}\n");
  return 0;
}
