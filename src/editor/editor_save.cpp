// Saving the stage, the steps of the history, and leaving the editor.

#include <cstdio>

#include "editor/editor.h"
#include "editor/editor_state.h"
#include "editor/history.h"
#include "editor/writer.h"
#include "platform/window.h"
#include "world/world.h"

void refreshWorld() {
  applyToWorld(editor.document);
  scrollX = editor.viewX;
  scrollY = editor.viewY;
}

void commitEdit() {
  recordEdit(editor.document);
  refreshWorld();
}

bool unsaved() {
  return !sameDocument(editor.document, editor.saved) || editor.content.newStage;
}

void saveStage() {
  char message[400];
  const bool ok = saveDocument(editor.document, &editor.content, message, sizeof message);
  if (ok) editor.saved = editor.document;
  if (!ok && editor.problem.fatal) {
    // The panel shows the reason already, as the check's words: the message line points there.
    printMessage("%s", message);
    std::snprintf(editor.status, sizeof editor.status, "not saved: the check above says why");
    editor.statusColour = letterRed;
  } else {
    setStatus(ok ? letterGreen : letterRed, "%s", message);
  }
  // The read-back used the world tables.
  refreshWorld();
  if (ok) proveSavedStage();
}

void undoLastEdit() {
  if (undoEdit(&editor.document)) {
    setStatus(letterPlain, "undone: %d more back, %d forward", undoSteps(), redoSteps());
  } else {
    setStatus(letterPlain, "nothing to undo");
  }
  refreshWorld();
}

void redoLastUndo() {
  if (redoEdit(&editor.document)) {
    setStatus(letterPlain, "redone: %d back, %d more forward", undoSteps(), redoSteps());
  } else {
    setStatus(letterPlain, "nothing to redo");
  }
  refreshWorld();
}

void leaveAndQuit() {
  printMessage("left stage %d%s", editor.content.stageIndex + 1,
               unsaved() ? " without saving" : "");
  leaveEditor();
  postQuitMessage(0);
}
