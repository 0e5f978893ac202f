// The editor's keys and mouse: the commands (save, undo, redo, play-test, delete, leave), the view
// scrolled by the arrows, and the mouse handed to the tools.
#include "editor/editor.h"
#include "editor/editor_state.h"
#include "scene/scene.h"

namespace {

// Turns one frame's key and mouse state, read from editor.keys, into editor commands and gestures.
// Keys pass through a fixed order of modes: the help page, the question before leaving, escape, a
// running gesture, and only then the commands and scrolling. The mouse starts a gesture on a
// press, feeds it while the button is down and ends it on release; editor.gesture is what makes
// the keys wait meanwhile.
constexpr int32_t scrollStep = 10;
constexpr int32_t playTestKey = keyF1 + 4;  // F5
constexpr int32_t solveKey = keyF1 + 5;     // F6

bool pressed(int32_t key) {
  return editor.keys.pressed[key];
}

// Opposite arrows cancel out and two neighbouring ones scroll diagonally.
void scrollWithKeys() {
  const KeyEdges& keys = editor.keys;
  if (keys.down[keyLeft]) editor.viewX -= scrollStep;
  if (keys.down[keyRight]) editor.viewX += scrollStep;
  if (keys.down[keyUp]) editor.viewY -= scrollStep;
  if (keys.down[keyDown]) editor.viewY += scrollStep;
  // Clamping after the steps keeps the view on the map: from viewX 4, a step left gives -6, which
  // becomes 0.
  editor.viewX = clampValue(editor.viewX, 0, largestViewX);
  editor.viewY = clampValue(editor.viewY, 0, largestViewY);
}

}  // namespace

// Returns false once the editor has been left or the play-test scene started, true while editing
// goes on.
bool readKeyCommands(int32_t cursorX, int32_t cursorY) {
  // The open page swallows every key, so escape closes it without reaching the question about
  // leaving.
  if (editor.helpShown) {
    if (pressed(keyF1) || pressed(keyEscape)) editor.helpShown = false;
    return true;
  }
  if (editor.askingToLeave) {
    if (pressed(keyEscape)) {
      leaveAndQuit();
      return false;
    }
    // The key that answers the question is used up here and does not also run its command.
    if (anyKeyPressed(editor.keys)) {
      editor.askingToLeave = false;
      setStatus(letterPlain, "still editing");
    }
    return true;
  }
  if (pressed(keyEscape)) {
    if (!unsaved()) {
      leaveAndQuit();
      return false;
    }
    editor.askingToLeave = true;
    setStatus(letterRed, "unsaved changes: escape again leaves, any other key stays");
    return true;
  }
  // Commands and scrolling wait until the drag ends, so undo or delete cannot change the document
  // in the middle of an edit. Escape was handled above and still works.
  if (editor.gesture != gestureNone) return true;
  if (pressed(keyF1)) {
    editor.helpShown = true;
    return true;
  }
  // Control counts while held at any moment of the frame: a quick Ctrl+Y lets it go at once.
  const bool control = editor.keys.held[keyControl];
  if (control && pressed(keyS)) saveStage();
  if (control && pressed(keyZ)) undoLastEdit();
  if (control && pressed(keyY)) redoLastUndo();
  if (control && pressed(keyL)) copyStageLink();
  if (pressed(solveKey)) toggleSolver();
  if (pressed(playTestKey)) {
    runScene(SceneId::enterPlayTest);
    return false;
  }
  if (pressed(keyDelete) && cursorX < viewWidth) {
    double x, y;
    worldPoint(cursorX, cursorY, false, &x, &y);
    deleteUnder(x, y);
  }
  scrollWithKeys();
  return true;
}

void readMouse(int32_t x, int32_t y) {
  const bool left = editor.keys.down[keyLeftButton];
  if (pressed(keyLeftButton)) {
    if (x < viewWidth) {
      pressOnMap(x, y);
    } else {
      pressOnPanel(x, y);
    }
  } else if (left && editor.gesture == gestureJump) {
    jumpTo(x, y);
  } else if (left) {
    // A drag that strays over the panel is held at the last pixel column of the map view.
    dragOnMap(x < viewWidth ? x : viewWidth - 1, y);
  } else if (editor.gesture != gestureNone) {
    // A jump only moves the view, so it leaves no edit to commit.
    if (editor.gesture != gestureJump) commitEdit();
    editor.gesture = gestureNone;
  }
  // Tested after the release above, so the right button works again in the very frame a gesture
  // ends.
  if (pressed(keyRightButton) && x < viewWidth && editor.gesture == gestureNone) {
    double worldX, worldY;
    worldPoint(x, y, false, &worldX, &worldY);
    deleteUnder(worldX, worldY);
  }
}
