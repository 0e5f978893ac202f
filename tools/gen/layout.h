// Where every picture lies on its sheet: one table for all sheets, and the overlap check.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/sheets.h"
#include "tools/gen/canvas.h"

enum Sheet : int32_t {
  sheetTeam,
  sheetTitle,
  sheetBack,
  sheetChar,
  sheetArea,
  sheetWord,
  sheetEndBack,
  sheetIcon,
  sheetCount
};

// The file name and size of each sheet, in the order of Sheet.
extern const SheetSize sheets[sheetCount];

enum PictureId : int32_t {
  // team.BMP
  picTeamLogo,
  // title.BMP
  picTitleLogo,
  picTitlePrompt,
  picTitleStart,
  picTitleQuit,
  picTitleBar,
  picTitleCursor,
  picTitleTile,
  // back.BMP: 90 tiles, code t at column t mod 18, row t div 18
  picTileRow0,
  picTileRow1,
  picTileRow2,
  picTileRow3,
  picTileRow4,
  // char.BMP: units
  picUnitHealthy,
  picUnitHurt,
  picUnitDead,
  picUnitTaken,
  picUnitHover,
  picUnitIcon,
  picLeaderHealthy,
  picLeaderHurt,
  picLeaderDead,
  picLeaderTaken,
  picLeaderHover,
  picCursor,
  // char.BMP: charge marks
  picMarkSpell0,
  picMarkSpell1TopLeft,
  picMarkSpell1BottomLeft,
  picMarkSpell1TopRight,
  picMarkSpell1BottomRight,
  picMarkSpell1Centre,
  picMarkSpell2,
  picMarkSpell3,
  picHealerReach,
  // char.BMP: objects
  picGoal,
  picGrabberFree,
  picGrabberHolding,
  picBlock,
  picCatcherPhase0,
  picCatcherPhase1,
  picCatcherPhase2,
  picPatroller,
  picBreakGoal,
  picBreakGrabber,
  picBreakBlock,
  picBreakCatcher,
  picBreakPatroller,
  // char.BMP: side panel
  picClockPlate,
  picClockDigits,
  picClockColon,
  picListPlate,
  picPanelDigits,
  picPanelSlash,
  picSpellPlate,
  picSpellPlateCurrent,
  picSpellIcon0,
  picSpellIcon1,
  picSpellIcon2,
  picSpellIcon3,
  // area.BMP: the spell bands
  picBand5,
  picBand4,
  picBand3,
  picBand2,
  picBand1,
  picBand10,
  picBand9,
  picBand8,
  picBand7,
  picBand6,
  picBand11,
  picBand40,
  // word.BMP
  picLargeDigits0to4,
  picLargeDigit5,
  picLargeDigit5Start,
  picLargeDigits6to9,
  picStageHeading,
  picSecondHeading,
  picStartWord,
  picClearWord,
  picFailureWord,
  picTimeLine,
  picMinutesLabel,
  picSmallDigit0,
  picSmallDigit1,
  picSmallDigit2,
  picSmallDigit3,
  picSmallDigit4,
  picSmallDigit5,
  picSmallDigit6,
  picSmallDigit7,
  picSmallDigit8,
  picSmallDigit9,
  // EndBack.BMP
  picEndLine0,
  picEndLine1,
  picEndLine2,
  picEndLine3,
  picEndLine4,
  picEndLine5,
  picEndLine6,
  picEndLine7,
  picEndLine8,
  // icon.bmp
  picIcon,
  pictureCount
};

constexpr int32_t noParent = -1;

// A row of equal frames: the first frame's rectangle, the number of frames and the step from
// one frame's left edge to the next. A picture with a parent shows pixels of the parent (the same
// artwork reached through another rectangle) and must lie inside one of its frames.
struct Picture {
  PictureId id;
  Sheet sheet;
  SheetRect first;
  int32_t frames;
  int32_t stepX;
  int32_t parent;
  const char* name;
};

extern const Picture pictures[pictureCount];

SheetRect pictureFrame(PictureId id, int32_t frame);
SheetRect frameOf(const Picture& picture, int32_t frame);
// The rectangle of a spell band by element or blast code (1..11, 40).
PictureId bandOfCode(int32_t code);
// Checks the table: ids in order, frames inside their sheets, children inside their parents, and
// no two frames of pictures without parents sharing a pixel. Writes the first fault.
bool checkLayout(std::string* fault);
// The same check on any table (ids must count from 0 in table order).
bool checkPictureTable(const Picture* table, int32_t count, std::string* fault);
