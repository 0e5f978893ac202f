// What the editor's files share: the document, the tools, the view, the gesture in progress, the
// words shown, and the routines one job of the editor offers the others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "editor/check.h"
#include "editor/document.h"
#include "editor/editor_layout.h"
#include "editor/editor_sheet.h"
#include "platform/display.h"
#include "platform/input.h"

enum Tool : int32_t {
  toolLine,
  toolRectangle,
  toolPick,
  toolUnit,
  toolObject,
  toolErase,
  toolCount
};

enum Gesture : int32_t { gestureNone, gesturePaint, gestureMove, gestureJump };

struct EditorState {
  bool open;
  StageDocument document;  // as edited
  StageDocument saved;     // as the files hold it: a difference is an unsaved change
  StageDocument dragBase;  // the document when the painting drag began
  ContentText content;
  Tool tool;
  Tool paintTool;  // the painting tool that picking a tile goes back to
  int32_t tile;
  int32_t unitKind;
  int32_t objectKind;
  int32_t viewX, viewY;  // the world point at the view's top-left corner
  Gesture gesture;
  int32_t dragRow, dragColumn;
  ActorList dragList;
  int32_t dragEntry;
  double grabX, grabY;  // the grabbed entry's offset from the cursor
  bool askingToLeave;
  bool helpShown;
  bool playTesting;
  uint8_t playTestResult;  // how the last play-test ended
  KeyEdges keys;
  char status[160];
  LetterColour statusColour;
  // The proof of the stage last saved: "proving...", "proved, par ...", "not proved in 30 s".
  char proof[96];
  LetterColour proofColour;
  StageProblem problem;
  int32_t frame;
  // Colours of the installed palette nearest to the ones the editor draws with.
  uint8_t white, black, yellow, red, cyan, grey, dark;
  uint8_t minimapColours[paletteTiles];  // per tile code: the colour of the tile's centre
};

extern EditorState editor;

inline int32_t clampValue(int32_t value, int32_t low, int32_t high) {
  return value < low ? low : value > high ? high : value;
}

inline bool inside(const Rect& rect, int32_t x, int32_t y) {
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// The scene (editor_scene.cpp): the sheets the editor draws from, and the message line.
void createEditorSurfaces();
void releaseEditorSurfaces();
// Sets the message line of the panel and prints it.
void setStatus(LetterColour colour, const char* format, ...);
// Prints one line of the editor's on standard output, after "aura-tactics: editor: ".
void printMessage(const char* format, ...);

// Saving and the history (editor_save.cpp).
// Shows the document in the world's tables, where the map drawing reads it.
void refreshWorld();
// An edit is done: it becomes one step of the history.
void commitEdit();
bool unsaved();
void saveStage();
void undoLastEdit();
void redoLastUndo();
// Leaves the editor and ends the program.
void leaveAndQuit();
// Ctrl+L: the stage's link to the clipboard, or printed (editor_link.cpp).
void copyStageLink();

// The tools on the map and the panel's controls (editor_tools.cpp).
// The world point under a screen point of the view; with snap, the centre of its tile.
void worldPoint(int32_t cursorX, int32_t cursorY, bool snap, double* x, double* y);
void deleteUnder(double x, double y);
void pressOnMap(int32_t cursorX, int32_t cursorY);
void dragOnMap(int32_t cursorX, int32_t cursorY);
void pressOnPanel(int32_t x, int32_t y);
void jumpTo(int32_t cursorX, int32_t cursorY);

// The keys and the mouse (editor_input.cpp). readKeyCommands returns false when the frame ends
// there (the editor left or a play-test began).
bool readKeyCommands(int32_t cursorX, int32_t cursorY);
void readMouse(int32_t x, int32_t y);

// The picture (editor_draw.cpp, editor_panel.cpp).
const char* toolName(Tool tool);
// Draws a whole editor frame into the back buffer (the map view, the panel, the cursor).
void drawEditor(int32_t cursorX, int32_t cursorY);
void drawPanel(int32_t cursorX, int32_t cursorY);
// Writes text in the editor's letters from (x, y); returns the x after it.
int32_t drawLetters(const char* text, int32_t x, int32_t y, LetterColour colour);
void fillArea(const Rect& rect, uint8_t colour);
// A one-pixel frame, cut to the given area.
void drawFrame(Rect r, uint8_t colour, const Rect& area);
// Tiles as the palette and the small map show them, written straight into the back buffer.
void drawSmallPictures();
// The panel's line naming the pack being edited ("pack NAME.zip", or the file's name alone where
// that does not fit); "" for the content folder.
std::string editedPackLine();
// The lines that text takes on the panel, broken between words as drawn.
int32_t panelLineCount(const char* text);
// The search for a solution (editor_solve.cpp): F6 starts it on the saved stage in the
// background and stops it; each frame watches it, and an edit stops it.
void toggleSolver();
void watchSolver();
// After a save: the solver proves the saved stage in the background; watchProof (once a frame)
// shows on the panel how it ended; stopProof ends it.
void proveSavedStage();
void watchProof();
void stopProof();
bool solverRunning();

// Draws the help page over the map view (editor_help.cpp).
void drawHelpPage();
// What the panel says about the place under the cursor: a name and a line on what it does.
void describePlace(int32_t cursorX, int32_t cursorY, char* name, size_t nameSize, char* text,
                   size_t textSize);
