// The editor's help page (F1): the tools, the mouse, the keys and what each result of the check
// means, written over the map view in the editor's letters.
#include "editor/editor_state.h"

namespace {

// Holds the help page as a fixed table of lines, each with a colour, and paints it over the map
// view. The text is broken into lines by hand, because drawHelpPage neither wraps nor measures it:
// whatever stands in one entry lands on one row. The page keeps no state of its own;
// readKeyCommands decides through editor.helpShown when it opens and closes.
struct HelpLine {
  // One colour holds for the whole row, so a paragraph that runs over several rows repeats its
  // colour in every entry.
  LetterColour colour;
  // Continuation rows carry leading spaces that line them up under the text above; a change of
  // wording has to keep that indent.
  const char* text;
};

// At most 88 letters a line: the map view's width.
constexpr HelpLine helpLines[] = {
    {letterGold, "stage editor: help"},
    {letterPlain, ""},
    {letterGold, "tools (the buttons at the top of the panel)"},
    {letterPlain, "line, rect   paint tiles: a click paints one, a drag a line or a rectangle"},
    {letterPlain, "the palette  the tile to paint with"},
    {letterPlain, "pick         click a tile of the map to paint with it"},
    {letterPlain, "unit, obj    a click places the kind chosen in the two rows of kinds, on the"},
    {letterPlain, "             centre of a tile (with shift: on the pixel), a drag moves one"},
    {letterPlain, "erase        a click deletes the unit or object under it (so do the right"},
    {letterPlain, "             button and delete, with any tool)"},
    {letterPlain, "time, stock  - and + set the time limit (10 s a click, 1 s with shift) and the"},
    {letterPlain, "             charges of the four spells"},
    {letterPlain, "small map    the whole stage and the view: click or drag to jump there"},
    {letterPlain, ""},
    {letterGold, "keys"},
    {letterPlain, "ctrl+s save            ctrl+z undo            ctrl+y redo (99 steps back)"},
    {letterPlain, "ctrl+l copy a link that plays the stage as edited (printed where no clipboard is)"},
    {letterPlain, "f5 play-test the stage as edited, escape or the end of the stage comes back"},
    {letterPlain, "f6 search for a solution of the saved stage (again: stop; an edit stops it too)"},
    {letterPlain, "arrows scroll the view   f1 this page   escape leave (asks first if unsaved)"},
    {letterPlain, ""},
    {letterGold, "the check (under the small map, the place of a problem blinks on the map)"},
    {letterRed,
     "red    the game cannot play the stage as it stands, so it is not saved: no leader,"},
    {letterRed, "       a unit or an object in a wall or off the map, more than the tables hold"},
    {letterRed, "       (50 units, 100 objects), a time limit outside 1 to 5999 s"},
    {letterGold, "gold   it plays but cannot be won or shows too much: the leader alone, no goal,"},
    {letterGold, "       no charge of any spell, no unit that can walk to a goal's row or column,"},
    {letterGold, "       a view that can leave the map. it is saved all the same"},
    {letterGreen, "green  stage ok"},
    {letterPlain, ""},
    {letterPlain,
     "the stage is counted from 1 here and on the game's screens, --edit counts from 0"},
    {letterPlain, ""},
    {letterGold, "f1 or escape closes this page"},
};

}  // namespace

// Rows go down from helpPageStart in steps of helpLineHeight: the first is at y 6, the second at
// 19, and the last of the 33 at 6 + 32 * 13 = 422. No check stops rows at the bottom of the view,
// so added lines have to fit by count.
void drawHelpPage() {
  // The fill comes first, since it covers the map picture the letters would otherwise be mixed
  // with.
  fillArea(viewArea, editor.dark);
  int32_t y = helpPageStart.y;
  for (const HelpLine& line : helpLines) {
    drawLetters(line.text, helpPageStart.x, y, line.colour);
    y += helpLineHeight;
  }
}
