// The undo history: a ring of whole documents with the present version's place in it.
#include "editor/history.h"

namespace {

StageDocument versions[historyRoom];
int32_t oldest = 0;   // ring index of the oldest version kept
int32_t count = 0;    // versions kept
int32_t present = 0;  // steps from the oldest to the present version

StageDocument& version(int32_t step) {
  return versions[(oldest + step) % historyRoom];
}

}  // namespace

void startHistory(const StageDocument& document) {
  oldest = 0;
  count = 1;
  present = 0;
  versions[0] = document;
}

void recordEdit(const StageDocument& document) {
  if (count > 0 && sameDocument(version(present), document)) return;
  count = present + 1;
  if (count == historyRoom) {
    oldest = (oldest + 1) % historyRoom;
    count--;
    present--;
  }
  present++;
  count++;
  version(present) = document;
}

bool undoEdit(StageDocument* document) {
  if (present == 0) return false;
  present--;
  *document = version(present);
  return true;
}

bool redoEdit(StageDocument* document) {
  if (present + 1 >= count) return false;
  present++;
  *document = version(present);
  return true;
}

int32_t undoSteps() {
  return present;
}

int32_t redoSteps() {
  return count - 1 - present;
}
