// The undo history: a ring of whole documents with the present version's place in it.
#include "editor/history.h"

namespace {

struct EditHistory {
  StageDocument versions[historyRoom];
  int32_t oldest = 0;       // ring index of the oldest version kept
  int32_t kept = 0;         // versions kept
  int32_t presentStep = 0;  // steps from the oldest to the present version
};

EditHistory history;

StageDocument& version(int32_t step) {
  return history.versions[(history.oldest + step) % historyRoom];
}

}  // namespace

void startHistory(const StageDocument& document) {
  history.oldest = 0;
  history.kept = 1;
  history.presentStep = 0;
  history.versions[0] = document;
}

void recordEdit(const StageDocument& document) {
  if (history.kept > 0 && sameDocument(version(history.presentStep), document)) return;
  history.kept = history.presentStep + 1;
  if (history.kept == historyRoom) {
    history.oldest = (history.oldest + 1) % historyRoom;
    history.kept--;
    history.presentStep--;
  }
  history.presentStep++;
  history.kept++;
  version(history.presentStep) = document;
}

bool undoEdit(StageDocument* document) {
  if (history.presentStep == 0) return false;
  history.presentStep--;
  *document = version(history.presentStep);
  return true;
}

bool redoEdit(StageDocument* document) {
  if (history.presentStep + 1 >= history.kept) return false;
  history.presentStep++;
  *document = version(history.presentStep);
  return true;
}

int32_t undoSteps() {
  return history.presentStep;
}

int32_t redoSteps() {
  return history.kept - 1 - history.presentStep;
}
