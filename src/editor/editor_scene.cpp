// The editor's scene: opening a stage, the sheets and colours it draws with, and its frame, which
// reads the keys and the mouse, checks the stage and draws.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "editor/editor.h"
#include "editor/editor_state.h"
#include "editor/history.h"
#include "gfx/bitmap.h"
#include "gfx/sheets.h"
#include "pack/pack.h"
#include "platform/devices.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/speech.h"
#include "scene/scene.h"
#include "stage/stage.h"
#include "world/world.h"

// Holds the editor's shared record and moves it through its life: openEditor fills it from a
// stage, enterEditor makes it ready to draw, editorFrame runs once a frame and leaveEditor closes
// it. enterEditor also runs after a play-test, so it rebuilds only surfaces, colours and world
// tables and leaves the document and its history alone. Within a frame, input comes first, then
// the check and the background solver, then drawing, so the picture shows that frame's edits.
EditorState editor;

namespace {

std::string editorNotice;

constexpr int32_t tileSheetColumns = tileSheet.width / tileSize;
// The colours a picture may use: the key colour 254 and the panel's 255 are left out.
constexpr int32_t drawableColours = 254;

// The palette entry nearest to a colour.
uint8_t nearestColour(const PaletteEntry* palette, int32_t red, int32_t green, int32_t blue) {
  // The start value exceeds any distance between byte colours (3 * 255 * 255 = 195075), so entry 0
  // is taken first. On a tie the lower index stays.
  int32_t best = 0, bestDistance = 1 << 30;
  for (int32_t i = 0; i < drawableColours; i++) {
    const int32_t dr = palette[i].red - red, dg = palette[i].green - green,
                  db = palette[i].blue - blue;
    const int32_t distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return static_cast<uint8_t>(best);
}

void pickColours() {
  const PaletteEntry* palette = installedPaletteEntries(primarySurface);
  editor.white = nearestColour(palette, 255, 255, 255);
  editor.black = nearestColour(palette, 0, 0, 0);
  editor.yellow = nearestColour(palette, 255, 230, 0);
  editor.red = nearestColour(palette, 240, 30, 30);
  editor.cyan = nearestColour(palette, 0, 230, 255);
  editor.grey = nearestColour(palette, 130, 130, 140);
  editor.dark = nearestColour(palette, 40, 40, 50);
  // Each tile's colour on the small map: the pixel at its centre.
  LockedSurface tiles{};
  // Needs the tile sheet already loaded in slot A, hence createEditorSurfaces before pickColours.
  // If the lock fails, the earlier map colours stay.
  if (surfaceSlotA && lockSurface(surfaceSlotA, &tiles) == displayOk) {
    for (int32_t code = 0; code < paletteTiles; code++) {
      const int32_t x = (code % tileSheetColumns) * tileSize + tileSize / 2;
      const int32_t y = (code / tileSheetColumns) * tileSize + tileSize / 2;
      // Rows are pitch bytes apart, which can be more than the width. A code whose centre falls
      // outside the sheet gets colour 0.
      editor.minimapColours[code] =
          x < tiles.width && y < tiles.height ? tiles.pixels[y * tiles.pitch + x] : 0;
    }
    unlockSurface(surfaceSlotA);
  }
}

}  // namespace

void createEditorSurfaces() {
  createSlotSurface(surfaceSlotA, tileSheet.width, tileSheet.height, surfaceOffscreenPlain, false);
  createSlotSurface(surfaceSlotB, spriteSheet.width, spriteSheet.height, surfaceOffscreenPlain,
                    true);
  createSlotSurface(surfaceSlotC, editorSheetWidth, editorSheetHeight, surfaceOffscreenPlain, true);
  loadBitmap(surfaceSlotB, spriteSheet.fileName);
  loadBitmap(surfaceSlotC, editorSheetFile);
  loadBitmap(surfaceSlotA, tileSheet.fileName);
}

// enterPlayTest gives up the three slots through this before play starts; enterEditor fills them
// again.
void releaseEditorSurfaces() {
  releaseSlot(surfaceSlotA);
  releaseSlot(surfaceSlotB);
  releaseSlot(surfaceSlotC);
}

void setStatus(LetterColour colour, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(editor.status, sizeof editor.status, format, arguments);
  va_end(arguments);
  editor.statusColour = colour;
  // Prints the text as cut to the status buffer, and through "%s" so that a percent sign in it is
  // not read as a format.
  printMessage("%s", editor.status);
}

void printMessage(const char* format, ...) {
  std::fputs("aura-tactics: editor: ", stdout);
  va_list arguments;
  va_start(arguments, format);
  std::vprintf(format, arguments);
  va_end(arguments);
  std::fputc('\n', stdout);
  // Flushed so that the line appears at once even when the output is a pipe or a file.
  std::fflush(stdout);
}

bool openEditor(int32_t index, char* message, size_t messageSize) {
  // Read straight into the editor's record: a whole record on the stack would be large.
  if (!loadDocument(index, &editor.document, &editor.content, message, messageSize)) return false;
  // With both copies equal, unsaved() is true at first only for a new stage.
  editor.saved = editor.document;
  editor.tool = editor.paintTool = toolLine;
  editor.tile = 0;
  editor.unitKind = kindStriker;
  editor.objectKind = kindGoal;
  editor.viewX = clampValue(editor.document.scrollX, 0, largestViewX);
  editor.viewY = clampValue(editor.document.scrollY, 0, largestViewY);
  editor.gesture = gestureNone;
  editor.askingToLeave = false;
  editor.helpShown = false;
  editor.playTesting = false;
  editor.frame = 0;
  editor.open = true;
  stageIndex = index;
  startHistory(editor.document);
  // Written directly, so this line is shown but not printed; a notice or the read-only warning
  // below replaces it and is printed.
  std::snprintf(editor.status, sizeof editor.status, "%s stage %d",
                editor.content.newStage ? "new" : "editing", index + 1);
  editor.statusColour = letterPlain;
  const Pack* pack = mountedPack();
  if (!editorNotice.empty()) {
    setStatus(letterGold, "%s", editorNotice.c_str());
  } else if (pack && !fileWritable(pack->path.c_str())) {
    // Keeps the file name alone: "packs/demo.zip" has its slash at 5, so the text from 6 is
    // "demo.zip". Without a slash the whole path is used.
    const size_t slash = pack->path.find_last_of("/\\");
    setStatus(letterGold, "%s is read-only: edits cannot be saved",
              pack->path.substr(slash == std::string::npos ? 0 : slash + 1).c_str());
  }
  return true;
}

// Takes effect at the next openEditor, where it goes before the read-only warning. It is not
// cleared after being shown.
void setEditorNotice(const std::string& text) {
  editorNotice = text;
}

bool editorStageExists(int32_t index, char* message, size_t messageSize) {
  readConfiguration();
  // An index equal to stageCount is allowed and means a new stage: with 5 stages, 0 to 4 exist and
  // 5 is new.
  if (index >= 0 && index <= stageCount) return true;
  std::snprintf(message, messageSize,
                "the content has no stage %d to edit (--edit counts from 0, as --dump-stage "
                "does: 0 to %d, or %d for a new stage)",
                index, stageCount - 1, stageCount);
  return false;
}

bool editorOpen() {
  return editor.open;
}

void enterEditor() {
  // A stage key pressed in a play-test may have moved the stage counter.
  stageIndex = editor.content.stageIndex;
  createEditorSurfaces();
  pickColours();
  clipCursor(&wholeScreen);
  refreshWorld();
  // Takes in keys that went down before this point, so the first editorFrame does not treat them
  // as new presses.
  readKeyEdges(editor.keys);
  goToScene(SceneId::editorFrame);
}

namespace {

// The check's result for a listener, each time it changes.
char saidCheck[sizeof StageProblem::text + 1] = "\x01";

void sayCheckResult(const StageProblem& problem) {
  char (&said)[sizeof saidCheck] = saidCheck;
  const char* now = problem.kind == problemNone ? "" : problem.text;
  if (std::strcmp(said, now) == 0) return;
  std::snprintf(said, sizeof said, "%s", now);
  // The 32 extra bytes hold "Check: " (7) and " (cannot be saved)" (18) around the longest text.
  char line[sizeof problem.text + 32];
  std::snprintf(line, sizeof line, "Check: %s%s", problem.kind == problemNone ? "no problem" : now,
                problem.kind == problemNone ? "" : problem.fatal ? " (cannot be saved)" : "");
  announce(line);
}

}  // namespace

void editorFrame() {
  readKeyEdges(editor.keys);
  Point cursor{0, 0};
  getCursorPos(&cursor);
  // After false nothing more may be drawn: leaveEditor, for one, has already released the sheets.
  if (!readKeyCommands(cursor.x, cursor.y)) return;
  if (!editor.helpShown) readMouse(cursor.x, cursor.y);
  editor.problem = firstProblem(editor.document);
  sayCheckResult(editor.problem);
  watchSolver();
  watchProof();
  // The keys or the mouse may have moved the view since refreshWorld last copied it.
  scrollX = editor.viewX;
  scrollY = editor.viewY;
  drawEditor(cursor.x, cursor.y);
  // watchSolver measures its search by this counter, 60 to the second: 120 frames after the start
  // it shows 2 s.
  editor.frame++;
  flip(primarySurface);
}

void leaveEditor() {
  // toggleSolver would start a search if none were running, so the test is needed.
  if (solverRunning()) toggleSolver();  // a search left running would write after the editor
  stopProof();
  releaseEditorSurfaces();
  editor.open = false;
}
