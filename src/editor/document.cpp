// The stage document: read through the stage reader, put into the world tables, and edited.
#include "editor/document.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pack/pack.h"
#include "platform/files.h"
#include "stage/kinds.h"
#include "stage/records.h"
#include "stage/text_reader.h"

namespace {

constexpr int32_t grassTile = 0;
// The view shows 18 by 16 whole tiles; the scroll limits of a new stage leave one more column and
// row for a view that is not aligned to the tiles.
constexpr int32_t viewColumns = 18;
constexpr int32_t viewRows = 16;

// A content file, from the mounted stage pack when there is one (as the stage reader reads it).
bool readWholeText(const char* path, std::string* text) {
  // A mounted pack is the only source: a file it lacks counts as unreadable, without a second try
  // on disk.
  if (const Pack* pack = mountedPack()) {
    const ZipEntry* entry = findPackEntry(*pack, path);
    if (entry) *text = entry->bytes;
    return entry != nullptr;
  }
  return readWholeFile(path, text) == fileOk;
}

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool inMap(int32_t row, int32_t column) {
  return row >= 0 && row < mapRows && column >= 0 && column < mapColumns;
}

}  // namespace

void makeNewStage(StageDocument* document) {
  std::memset(document, 0, sizeof *document);
  document->given = givenEverything;
  // Gives the first pixel of column mapColumns - 19. The live check accepts values up to the last
  // pixel of that same column, so a new stage passes its view test.
  document->scrollMaxX = (mapColumns - viewColumns - 1) * tileSize;
  document->scrollMaxY = (mapRows - viewRows - 1) * tileSize;
  document->timeLimit = 180;
  document->clearRule = clearByGoal;
  for (int32_t& cell : document->tiles) cell = grassTile;
  document->unitCount = 1;
  // The leader stands in the middle of the first view: with 30-pixel tiles, 18 columns are 540
  // pixels wide and 16 rows are 480 high.
  document->units[0] = Placement{270, 240, kindLeader};
}

bool loadDocument(int32_t index, StageDocument* document, ContentText* content, char* message,
                  size_t messageSize) {
  // An index equal to stageCount is accepted on purpose and stands for the new stage.
  if (index < 0 || index > stageCount) {
    std::snprintf(message, messageSize,
                  "the content has no stage %d (stages 0 to %d, or %d for a new one)", index,
                  stageCount - 1, stageCount);
    return false;
  }
  // The content is filled in as the files are read, so after a false return it may be partly
  // written.
  content->stageIndex = index;
  content->newStage = index == stageCount;
  if (!readWholeText("gamedata.txt", &content->configuration)) {
    std::snprintf(message, messageSize, "cannot read gamedata.txt");
    return false;
  }
  std::memset(document, 0, sizeof *document);
  for (int32_t f = 0; f < stageFileCount; f++) {
    const char* name = stageFileNames[f];
    std::string text;
    if (!readWholeText(name, &text) || text.size() > maxContentFileSize) {
      std::snprintf(message, messageSize, "cannot read %s", name);
      return false;
    }
    // The reader needs one byte beyond the text.
    std::string buffer = text + '\0';
    TextReader reader;
    // The size passed leaves out the extra zero byte, so offsets in the reader are offsets in text
    // too, and the cuts below rely on that.
    openReaderOnText(&reader, name, buffer.data(), text.size());
    const StageFile file = static_cast<StageFile>(f);
    // Passes over the records of the earlier stages by reading them into no document. For a new
    // stage this covers the whole set, and the reader ends just behind the last record.
    for (int32_t k = 0; k < index && !reader.stopped; k++) readStagePart(&reader, file, nullptr);
    size_t start = reader.position;
    size_t end = start;
    if (!content->newStage) {
      while (start < text.size() && isBlank(text[start])) start++;
      readStagePart(&reader, file, document);
      end = reader.position;
    }
    // One test covers faults met while skipping as well as in the stage's own record.
    if (reader.stopped) {
      formatFault(&reader, message, messageSize);
      return false;
    }
    content->texts[f] = text;
    StageFileText& around = content->files[f];
    // For an existing stage, before, the record and after together make up the file exactly; the
    // blanks ahead of the record belong to before.
    around.before = text.substr(0, start);
    around.after = text.substr(end);
    // A new stage follows the last one on a line of its own.
    if (content->newStage) {
      // Line breaks are added only where they are lacking. An empty before stays empty, so a
      // record put into an empty file starts at its first byte.
      if (!around.before.empty() && around.before.back() != '\n') around.before += '\n';
      if (around.after.empty() || around.after[0] != '\n') around.after = "\n" + around.after;
    }
  }
  // Waits until the files have been read without a fault, because the new stage also needs their
  // surrounding text.
  if (content->newStage) {
    makeNewStage(document);
  } else {
    document->given = givenEverything;
  }
  return true;
}

void applyToWorld(const StageDocument& document) {
  resetWorld(worldView);
  applyStage(document);
}

// This bounds test lets paintLine pass cells off the map: a line that leaves the map still paints
// the part inside.
void paintTile(StageDocument* document, int32_t row, int32_t column, int32_t code) {
  if (inMap(row, column)) document->tiles[row * mapColumns + column] = code;
}

void paintLine(StageDocument* document, int32_t row0, int32_t column0, int32_t row1,
               int32_t column1, int32_t code) {
  // Bresenham's walk: every step moves one cell along the longer axis.
  const int32_t dc = std::abs(column1 - column0), dr = -std::abs(row1 - row0);
  const int32_t stepC = column0 < column1 ? 1 : -1, stepR = row0 < row1 ? 1 : -1;
  int32_t error = dc + dr;
  int32_t row = row0, column = column0;
  // The walk ends at the break on the last cell, after the longer distance plus one cells. The
  // guard allows more than that and only bounds the loop.
  for (int32_t guard = 0; guard <= mapRows + mapColumns + dc - dr; guard++) {
    paintTile(document, row, column, code);
    if (row == row1 && column == column1) break;
    // Taken once per pass, so that both tests see the same value and a diagonal step is possible.
    // From row 0, column 0 to row 1, column 2 the error starts at 1; twice is 2, both tests hold,
    // and the walk goes to row 1, column 1. Then twice is 4, only the column moves, and the end is
    // reached.
    const int32_t twice = 2 * error;
    if (twice >= dr) {
      error += dr;
      column += stepC;
    }
    if (twice <= dc) {
      error += dc;
      row += stepR;
    }
  }
}

void paintRectangle(StageDocument* document, int32_t row0, int32_t column0, int32_t row1,
                    int32_t column1, int32_t code) {
  const int32_t top = std::clamp(std::min(row0, row1), 0, mapRows - 1);
  const int32_t bottom = std::clamp(std::max(row0, row1), 0, mapRows - 1);
  const int32_t left = std::clamp(std::min(column0, column1), 0, mapColumns - 1);
  const int32_t right = std::clamp(std::max(column0, column1), 0, mapColumns - 1);
  for (int32_t r = top; r <= bottom; r++) {
    for (int32_t c = left; c <= right; c++) paintTile(document, r, c, code);
  }
}

// A cell off the map reads as solid filler instead of indexing outside the array.
int32_t tileOf(const StageDocument& document, int32_t row, int32_t column) {
  return inMap(row, column) ? document.tiles[row * mapColumns + column] : solidFillerTile;
}

int32_t listCount(const StageDocument& document, ActorList list) {
  return list == unitList ? document.unitCount : document.objectCount;
}

int32_t listRoom(ActorList list) {
  return list == unitList ? documentUnitRoom : documentObjectRoom;
}

Placement* listEntries(StageDocument* document, ActorList list) {
  return list == unitList ? document->units : document->objects;
}

const Placement* listEntries(const StageDocument& document, ActorList list) {
  return list == unitList ? document.units : document.objects;
}

namespace {

int32_t* countOf(StageDocument* document, ActorList list) {
  return list == unitList ? &document->unitCount : &document->objectCount;
}

}  // namespace

// The new entry's index is the old count: with 4 entries it goes into slot 4 and 4 is returned.
// Position and kind are stored unchecked; firstProblem reports a bad position.
int32_t placeEntry(StageDocument* document, ActorList list, double x, double y, int32_t kind) {
  int32_t* count = countOf(document, list);
  if (*count >= listRoom(list)) return -1;
  listEntries(document, list)[*count] = Placement{x, y, kind};
  return (*count)++;
}

void moveEntry(StageDocument* document, ActorList list, int32_t index, double x, double y) {
  if (index < 0 || index >= listCount(*document, list)) return;
  Placement& entry = listEntries(document, list)[index];
  entry.x = x;
  entry.y = y;
}

void deleteEntry(StageDocument* document, ActorList list, int32_t index) {
  int32_t* count = countOf(document, list);
  if (index < 0 || index >= *count) return;
  Placement* entries = listEntries(document, list);
  // Copies upward from the gap, so no entry is overwritten before it has moved. Deleting entry 1
  // of 4 turns 2 into 1 and 3 into 2; an index a caller holds to a later entry is then one too
  // high.
  for (int32_t i = index; i + 1 < *count; i++) entries[i] = entries[i + 1];
  (*count)--;
}

Rect entryBox(ActorList list, int32_t kind) {
  const int8_t low = kindByte(kind);
  if (low < 0 || low >= kindCount) return Rect{-5, -5, 5, 5};
  return list == unitList ? unitKinds[low].box : objectKinds[low].box;
}

int32_t entryAt(const StageDocument& document, ActorList list, double x, double y) {
  const Placement* entries = listEntries(document, list);
  // Searches from the end because entries are drawn in list order: where two overlap, the later
  // one is on top and is the one picked. Box edges count as inside.
  for (int32_t i = listCount(document, list) - 1; i >= 0; i--) {
    const Rect box = entryBox(list, entries[i].kind);
    if (x >= entries[i].x + box.left && x <= entries[i].x + box.right &&
        y >= entries[i].y + box.top && y <= entries[i].y + box.bottom)
      return i;
  }
  return -1;
}
