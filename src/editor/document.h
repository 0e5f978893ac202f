// The stage being edited: its values as the five stage files give them, the edit operations, and
// the text of each file around the stage's own records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "stage/records.h"
#include "world/world.h"

// The document is the stage's record with every value given. Its lists hold more entries than the
// tables, so that the check can show a list that has grown too long instead of the editor refusing
// the placement without a word.
using StageDocument = StageRecord;
constexpr int32_t documentUnitRoom = recordUnitRoom;
constexpr int32_t documentObjectRoom = recordObjectRoom;

enum ActorList : int32_t { unitList, objectList };

inline bool sameDocument(const StageDocument& a, const StageDocument& b) {
  return a == b;
}

// What a new stage starts from: a map of grass, the view at the top-left corner free to scroll
// over the whole map, three minutes, the goal rule, no charges, and the leader in the first view.
void makeNewStage(StageDocument* document);

// The text of the five stage files, each cut around the edited stage's record: the bytes before
// it, the bytes after it, and whether the stage is new (appended after the last one).
struct StageFileText {
  std::string before;
  std::string after;
};
struct ContentText {
  int32_t stageIndex;
  bool newStage;
  StageFileText files[stageFileCount];
  std::string configuration;          // "gamedata.txt" as it was read
  std::string texts[stageFileCount];  // each stage file as it was read (or last saved)
};

// Reads stage index of the content in the current directory (the configuration must have been
// read): index stageCount makes a new stage. Uses the stage reader, so the document holds what
// the game loads (values a short record leaves out are 0). On a fault writes it into message and
// returns false.
bool loadDocument(int32_t index, StageDocument* document, ContentText* content, char* message,
                  size_t messageSize);
// Puts the document into the world as loading the stage would (applyStage) over a fresh view:
// entries beyond the tables' room are left out.
void applyToWorld(const StageDocument& document);

// Edit operations. Cells outside the map and entries outside the lists are ignored.
void paintTile(StageDocument* document, int32_t row, int32_t column, int32_t code);
// Every cell on the straight line between the two cells, both ends included.
void paintLine(StageDocument* document, int32_t row0, int32_t column0, int32_t row1,
               int32_t column1, int32_t code);
// Every cell of the rectangle the two corner cells span.
void paintRectangle(StageDocument* document, int32_t row0, int32_t column0, int32_t row1,
                    int32_t column1, int32_t code);
int32_t tileOf(const StageDocument& document, int32_t row, int32_t column);

int32_t listCount(const StageDocument& document, ActorList list);
int32_t listRoom(ActorList list);
Placement* listEntries(StageDocument* document, ActorList list);
const Placement* listEntries(const StageDocument& document, ActorList list);
// Adds an entry at the end of the list; -1 when the document has no room left.
int32_t placeEntry(StageDocument* document, ActorList list, double x, double y, int32_t kind);
void moveEntry(StageDocument* document, ActorList list, int32_t index, double x, double y);
// Removes the entry; the later ones move up, so the list stays without gaps.
void deleteEntry(StageDocument* document, ActorList list, int32_t index);
// The last entry whose body box (by kind, as the loader sets it up) holds the world point, or -1.
int32_t entryAt(const StageDocument& document, ActorList list, double x, double y);
// The body box of an entry's kind; a small box for kinds outside the tables.
Rect entryBox(ActorList list, int32_t kind);
