// The stage message screens: stage start, stage cleared, stage failed and the final message,
// drawn over the stage's map with the empty side panel.
#include <cstdio>

#include "gfx/bitmap.h"
#include "gfx/sheets.h"
#include "platform/devices.h"
#include "platform/speech.h"
#include "render/map.h"
#include "render/panel.h"
#include "scene/scene.h"
#include "screens/screens.h"
#include "world/world.h"

namespace {

// Relies on the colour key 254 that createMessageSurfaces sets on the word sheet; without it each
// word would carry its background along.
constexpr uint32_t keyedBlit = blitSourceColorKey | blitWait;

// Pictures on the word sheet.
constexpr Rect stageHeading{0, 61, 84, 96};
// Used without a stage number, above the failure word or, in the final message, above the clear
// word.
constexpr Rect secondHeading{85, 61, 165, 96};
constexpr Rect startWord{0, 97, 73, 132};
constexpr Rect clearWord{74, 97, 148, 132};
constexpr Rect failureWord{149, 97, 222, 132};
constexpr Rect timeLine{0, 156, 183, 177};
constexpr Rect minutesLabel{0, 236, 96, 257};

// Left and right edges of the large digits (y 30..60) and the small digits (y 200..217).
struct DigitEdges {
  int32_t left, right;
};
constexpr DigitEdges largeDigits[10] = {{0, 19},   {19, 38},   {38, 57},   {57, 76},   {76, 95},
                                        {95, 114}, {114, 133}, {133, 152}, {152, 171}, {171, 190}};
// The start screen's large 5 begins two columns further right.
constexpr int32_t startScreenFiveLeft = 97;
// Widths and gaps are uneven (1 is 12 wide, 2 is 15), so the edges can't be computed from the
// digit.
constexpr DigitEdges smallDigits[10] = {{0, 14},  {16, 28},  {29, 44},   {45, 60},   {60, 75},
                                        {75, 89}, {90, 104}, {105, 119}, {120, 134}, {135, 148}};

// Flips shown so far by each message screen.
struct MessageCounters {
  int32_t stageStart = 0;
  int32_t stageClear = 0;
  int32_t stageFailed = 0;
  int32_t finalMessage = 0;
};

MessageCounters counters;

void drawWord(const Rect& rect, int32_t x, int32_t y) {
  bltFast(backBuffer, x, y, surfaceSlotC, &rect, keyedBlit);
}

// Any value is brought to one decimal digit, so a glyph is never looked up outside its table.
int32_t digitOf(int32_t value) {
  // The remainder takes the sign of the value: -37 gives -7, which becomes 7 below.
  int32_t digit = value % 10;
  return digit < 0 ? -digit : digit;
}

void drawLargeDigit(int32_t value, int32_t x, bool startScreen) {
  int32_t digit = digitOf(value);
  Rect rect{largeDigits[digit].left, 30, largeDigits[digit].right, 60};
  // The target x stays the same, so this 5 is 17 columns wide instead of 19 and its strokes land
  // two pixels further left.
  if (startScreen && digit == 5) rect.left = startScreenFiveLeft;
  drawWord(rect, x, 200);
}

void drawSmallDigit(int32_t value, int32_t x) {
  int32_t digit = digitOf(value);
  drawWord(Rect{smallDigits[digit].left, 200, smallDigits[digit].right, 217}, x, 263);
}

// Two digits are always drawn, so stage 5 reads 05. From 100 on the hundreds are lost: 123 gives
// 12 for the tens, which digitOf brings to 2, and reads 23.
void drawStageNumber(bool startScreen) {
  drawWord(stageHeading, 228, 140);
  int32_t number = stageIndex + 1;
  drawLargeDigit(number / 10, 245, startScreen);
  drawLargeDigit(number % 10, 265, startScreen);
}

// Whole minutes; a limit of 100 minutes or more shows 99, a negative one 0.
void drawTimeLimit() {
  // The limit is in seconds and the division drops the rest: 90 shows 1.
  int32_t minutes = timeLimit / 60;
  if (minutes < 0) minutes = 0;
  if (minutes > 99) minutes = 99;
  // Unlike the stage number, this has no leading zero; the ones digit keeps its place at 180
  // either way.
  if (minutes / 10 != 0) drawSmallDigit(minutes / 10, 160);
  drawSmallDigit(minutes % 10, 180);
  drawWord(minutesLabel, 205, 260);
  drawWord(timeLine, 230, 300);
}

// Repaints the map and panel on each frame, so it must come before the words, and a word that is
// to stay must be drawn again every time.
void drawCommonStart() {
  drawMap();
  Rect panel{playField.right, 0, screenWidth, screenHeight};
  colorFill(backBuffer, &panel, 255);
  drawEmptyPanel();
}

// "Stage N cleared." for a listener.
void sayStage(const char* what) {
  char line[64];
  std::snprintf(line, sizeof line, "Stage %d %s.", stageIndex + 1, what);
  announce(line);
}

}  // namespace

// Hands out the address and size of the live counters, not a copy, so writing through it moves the
// screens' timing.
StatePart messageState() {
  return StatePart{&counters, sizeof counters};
}

void resetMessages() {
  counters = MessageCounters{};
}

void releaseSceneSurfaces() {
  releaseSlot(surfaceSlotA);
  releaseSlot(surfaceSlotB);
  releaseSlot(surfaceSlotC);
}

void createMessageSurfaces() {
  // The slots are shared with other scenes, so their old surfaces go before new ones are created
  // in them.
  releaseSceneSurfaces();
  createSlotSurface(surfaceSlotA, tileSheet.width, tileSheet.height, surfaceOffscreenPlain, false);
  createSlotSurface(surfaceSlotC, wordSheet.width, wordSheet.height, surfaceOffscreenPlain, false);
  createSlotSurface(surfaceSlotB, spriteSheet.width, spriteSheet.height, surfaceOffscreenPlain,
                    false);
  setColorKey(surfaceSlotB, 254, 254);
  setColorKey(surfaceSlotC, 254, 254);
  loadBitmap(surfaceSlotC, wordSheet.fileName);
  loadBitmap(surfaceSlotB, spriteSheet.fileName);
  loadBitmap(surfaceSlotA, tileSheet.fileName);
}

// Reads no clock: its pace is that of the flips. Each part appears at its own count and stays, as
// the tests are "at least" and not "equal".
void stageStartFrame() {
  drawCommonStart();
  int32_t& c = counters.stageStart;
  if (c == 0) {
    char line[96];
    // The spoken line gives the seconds that the picture leaves out: a limit of 90 is heard as 1
    // minutes 30 seconds and drawn as 1.
    std::snprintf(line, sizeof line, "Stage %d. Time limit %d minutes %d seconds.", stageIndex + 1,
                  timeLimit / 60, timeLimit % 60);
    announce(line);
  }
  if (c >= 60) drawStageNumber(true);
  if (c >= 120) drawTimeLimit();
  if (c >= 200) drawWord(startWord, 233, 330);
  // The change of scene takes effect on the main loop's next turn, so this last picture is still
  // flipped.
  if (c >= 260) {
    c = 0;
    goToScene(SceneId::leaveStageStart);
  }
  c++;
  flip(primarySurface);
}

void stageClearFrame() {
  drawCommonStart();
  int32_t& c = counters.stageClear;
  if (c == 0) sayStage("cleared");
  // Passing false draws the large 5 at its full width, unlike the start screen.
  if (c >= 60) drawStageNumber(false);
  if (c >= 120) drawWord(clearWord, 233, 260);
  if (c >= 180) {
    c = 0;
    goToScene(SceneId::leaveStageClear);
  }
  c++;
  flip(primarySurface);
}

void stageFailedFrame() {
  drawCommonStart();
  int32_t& c = counters.stageFailed;
  if (c == 0) sayStage("failed");
  drawWord(secondHeading, 228, 160);
  drawWord(failureWord, 233, 200);
  // Counted before the test below, so the screen gets exactly 30 flips and the counter is left at
  // 0 for the next showing.
  c++;
  flip(primarySurface);
  if (c >= 30) {
    c = 0;
    // Leaving runs inside this turn, and goToScene comes after it so that the stage start is what
    // the main loop calls next, even if the leaving routine stores another scene.
    runScene(SceneId::leaveStageFailed);
    goToScene(SceneId::enterStageStart);
  }
}

void finalMessageFrame() {
  drawCommonStart();
  int32_t& c = counters.finalMessage;
  if (c == 0) announce("Every stage cleared.");
  // The first 30 flips show only the map and the empty panel; the words then stay until the count
  // reaches 240.
  if (c >= 30) {
    drawWord(secondHeading, 228, 160);
    drawWord(clearWord, 233, 200);
  }
  if (c >= 240) {
    c = 0;
    goToScene(SceneId::leaveFinalMessage);
  }
  c++;
  flip(primarySurface);
}
