// The overlays: P pauses play and F1 shows the help page over it, both freezing the picture and
// the play clock; M, Minus and Plus set the master volume, shown briefly at the bottom; after F12
// the path of the screenshot is shown briefly at the top.
#include "screens/overlay.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/bitmap_file.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/input.h"
#include "platform/screenshot.h"
#include "platform/sound_device.h"
#include "platform/speech.h"
#include "play/play.h"
#include "screens/overlay_sheet.h"
#include "screens/timeline_bar.h"
#include "world/world.h"

namespace {

constexpr int32_t volumeShownFlips = 60;
constexpr int32_t noticeShownFlips = 150;
constexpr char noticeLead[] = "screenshot: ";
constexpr int32_t hintShownFlips = 300;
constexpr char hintText[] = "F1: help";
constexpr int32_t volumeSteps = 10;
constexpr int32_t playFieldWidth = playField.right - playField.left;

// The pages as a listener hears them.
constexpr char pausedLine[] = "Paused. P goes on.";
constexpr char goesOnLine[] = "Play goes on.";
constexpr char helpLine[] =
    "Help. Arrow keys scroll the map. Left button: pick a unit, drag and let go where it walks. "
    "Right button: charge a unit with the current spell. Z and X: next and previous spell. "
    "P: pause. M, minus, plus: sound. Escape quits. Fire: an aura that grows and fades; two "
    "meeting make a blast. Spark: a stronger aura; with a fire, a mixed blast. Star: unseen, it "
    "bursts a fire or spark aura it touches. Void: takes away all it reaches. F1 closes this "
    "page, Tab turns to the assists.";
constexpr char assistsLine[] =
    "Assists, in settings dot ini or with dash dash set. Send equals click: click a unit, then "
    "where it goes. Speed 75 or 50. Cursor large. Cues shapes: each element's mark. Speech yes. "
    "Tab turns back to the controls.";
constexpr const char* pageLines[] = {goesOnLine, pausedLine, helpLine, assistsLine};

struct KeyLatch {
  int32_t key;
  int32_t latch;
};

struct OverlayState {
  bool paused = false;
  bool pausedAway = false;  // the pause came from the page or window being away
  bool goOn = false;        // a tap asked to go on after such a pause
  bool hintWanted = false;
  uint64_t hintShownUntil = 0;
  bool helpShown = false;
  bool assistsShown = false;  // the help's second page
  bool frozen = false;
  uint32_t frozenAt = 0;
  int32_t volume = 100;
  bool muted = false;
  uint64_t volumeShownUntil = 0;
  uint64_t noticeShownUntil = 0;
  char notice[sizeof noticeLead + screenshotReportSize + 256] = {};
  KeyLatch pauseKey{keyP, 0};
  KeyLatch helpKey{keyF1, 0};
  KeyLatch pageKey{keyTab, 0};
  KeyLatch muteKey{keyM, 0};
  KeyLatch quieterKey{keyMinus, 0};
  KeyLatch louderKey{keyPlus, 0};
};

OverlayState overlay;
OwnOverlay ownOverlays[ownOverlaySlots];
bool overlaySheetLoaded = false;
uint8_t overlayInk = 255;  // the lettering's light ink, found in its 'H' as the sheet loads
uint8_t overlaySheetPixels[overlaySheetWidth * overlaySheetHeight];
uint8_t composedFrame[screenWidth * screenHeight];

// What the overlay shows over play: 0 nothing, 1 the pause, 2 the help, 3 its assists page.
int32_t shownPage() {
  if (overlay.helpShown) return overlay.assistsShown ? 3 : 2;
  return overlay.paused ? 1 : 0;
}

// True once per press.
bool pressed(KeyLatch* key) {
  return keyPressedOnce(key->key, key->latch);
}

// The mix's gain for a volume: the square of the fraction sounds even from step to step.
int32_t gainOf(int32_t percent, bool muted) {
  if (muted) return 0;
  return static_cast<int32_t>(int64_t{masterGainFull} * percent * percent / 10000);
}

void applyVolume() {
  setMasterGain(gainOf(overlay.volume, overlay.muted));
}

void showVolume() {
  overlay.volumeShownUntil = flipCount() + volumeShownFlips;
}

// Copies a picture of the sheet to x, y of the composed frame; index 254 is left out.
void drawPicture(const OverlayPicture& picture, int32_t x, int32_t y) {
  for (int32_t row = picture.top; row < picture.bottom; row++) {
    const int32_t to = y + row - picture.top;
    if (to < 0 || to >= screenHeight) continue;
    for (int32_t column = picture.left; column < picture.right; column++) {
      const int32_t at = x + column - picture.left;
      if (at < 0 || at >= screenWidth) continue;
      const uint8_t index = overlaySheetPixels[row * overlaySheetWidth + column];
      if (index != 254) composedFrame[to * screenWidth + at] = index;
    }
  }
}

int32_t widthOf(const OverlayPicture& picture) {
  return picture.right - picture.left;
}

int32_t heightOf(const OverlayPicture& picture) {
  return picture.bottom - picture.top;
}

void drawVolume() {
  const OverlayPicture& label = overlay.muted ? mutedLabelPicture : volumeLabelPicture;
  const int32_t step = widthOf(volumeOnPicture) + 2;
  const int32_t width = widthOf(label) + 6 + volumeSteps * step;
  const int32_t x = (playFieldWidth - width) / 2;
  const int32_t y = screenHeight - 40;
  drawPicture(label, x, y);
  const int32_t lit = overlay.muted ? 0 : (overlay.volume + volumeSteps / 2) / volumeSteps;
  for (int32_t i = 0; i < volumeSteps; i++)
    drawPicture(i < lit ? volumeOnPicture : volumeOffPicture, x + widthOf(label) + 6 + i * step,
                y + 2);
}

// A text in the lettering's cells from x, y, as far as the screen goes.
void drawLetters(const char* text, int32_t x, int32_t y) {
  const int32_t room = (screenWidth - x) / noticeCellWidth;
  for (int32_t i = 0; text[i] && i < room; i++) {
    char letter = text[i];
    if (letter < noticeFirstLetter || letter > noticeLastLetter) letter = '?';
    const int32_t cell = letter - noticeFirstLetter;
    const int32_t left = noticeLettersPicture.left + cell % noticeCellsPerRow * noticeCellWidth;
    const int32_t top = noticeLettersPicture.top + cell / noticeCellsPerRow * noticeCellHeight;
    drawPicture(OverlayPicture{left, top, left + noticeCellWidth, top + noticeCellHeight},
                x + i * noticeCellWidth, y);
  }
}

void drawSheetPicture(int32_t, int32_t x, int32_t y) {
  drawPicture(helpPagePicture, x, y);
}

// The notice in the lettering's cells, centred at the top; a text wider than the screen keeps
// its end (the file's name) behind "...".
void drawNotice(const char* text, int32_t y) {
  constexpr int32_t room = screenWidth / noticeCellWidth;
  int32_t length = static_cast<int32_t>(std::strlen(text));
  const bool cut = length > room;
  if (cut) {
    text += length - (room - 3);
    length = room;
  }
  const int32_t x = (screenWidth - length * noticeCellWidth) / 2;
  for (int32_t i = 0; i < length; i++) {
    char letter = cut && i < 3 ? '.' : text[cut ? i - 3 : i];
    if (letter < noticeFirstLetter || letter > noticeLastLetter) letter = '?';
    const int32_t cell = letter - noticeFirstLetter;
    const int32_t left = noticeLettersPicture.left + cell % noticeCellsPerRow * noticeCellWidth;
    const int32_t top = noticeLettersPicture.top + cell / noticeCellsPerRow * noticeCellHeight;
    drawPicture(OverlayPicture{left, top, left + noticeCellWidth, top + noticeCellHeight},
                x + i * noticeCellWidth, y);
  }
}

// The frame as the player sees it: the game's picture with whatever overlay is showing.
const uint8_t* composeFrame(const uint8_t* pixels, int32_t pitch) {
  const bool volumeShown = flipCount() < overlay.volumeShownUntil;
  const bool noticeShown = flipCount() < overlay.noticeShownUntil;
  const bool hintShown = flipCount() < overlay.hintShownUntil;
  const bool barShown = timelineBarDrawn();
  bool ownShown = false;
  for (const OwnOverlay& own : ownOverlays) ownShown = ownShown || (own.shown && own.shown());
  if (!overlaySheetLoaded || (!overlay.frozen && !overlay.helpShown && !volumeShown &&
                              !noticeShown && !hintShown && !barShown && !ownShown))
    return nullptr;
  for (int32_t row = 0; row < screenHeight; row++)
    std::memcpy(composedFrame + row * screenWidth, pixels + static_cast<size_t>(row) * pitch,
                screenWidth);
  if (overlay.helpShown) {
    const OverlayPicture& page = overlay.assistsShown ? assistsPagePicture : helpPagePicture;
    drawPicture(page, (screenWidth - widthOf(page)) / 2, (screenHeight - heightOf(page)) / 2);
  } else if (overlay.paused) {
    drawPicture(pausedWordPicture, (playFieldWidth - widthOf(pausedWordPicture)) / 2,
                (screenHeight - heightOf(pausedWordPicture)) / 2);
  }
  if (volumeShown) drawVolume();
  if (noticeShown) drawNotice(overlay.notice, 2);
  if (hintShown && !overlay.helpShown)
    drawNotice(hintText, screenHeight - noticeCellHeight - 4);
  if (barShown)
    drawTimelineBar(TimelineBarPainter{composedFrame, installedPaletteEntries(primarySurface),
                                       drawSheetPicture, drawLetters});
  for (const OwnOverlay& own : ownOverlays)
    if (own.shown && own.draw && own.shown()) own.draw();
  return composedFrame;
}

// The play clock stands still while play is frozen. The turn that freezes reads the clock and
// only flips, so its reading is the one a replay gives; the first play frame after the thaw moves
// the clock's last tick on by the time since, with its own reading.
void setFrozen(bool frozen) {
  if (frozen == overlay.frozen) return;
  if (frozen) {
    overlay.frozenAt = millisecondClock();
  } else {
    resumePlayClock(overlay.frozenAt);
  }
  overlay.frozen = frozen;
}

// Shows the frozen picture once more: the back buffer gets the shown frame, and the flip shows it.
void presentFrozenFrame() {
  const Rect whole{0, 0, screenWidth, screenHeight};
  bltFast(backBuffer, 0, 0, primarySurface, &whole, blitNoColorKey | blitWait);
  flip(primarySurface);
}

}  // namespace

void openOverlays() {
  DecodedBitmap bitmap;
  std::string reason;
  overlaySheetLoaded = readBitmapFile(overlaySheetFile, &bitmap, &reason) &&
                       bitmap.width == overlaySheetWidth && bitmap.height == overlaySheetHeight;
  if (overlaySheetLoaded) {
    std::memcpy(overlaySheetPixels, bitmap.indices.data(), sizeof overlaySheetPixels);
    // The ink is the pixel of the 'H' cell's middle column that differs from the cell's corner.
    const int32_t cell = 'H' - noticeFirstLetter;
    const int32_t left = noticeLettersPicture.left + cell % noticeCellsPerRow * noticeCellWidth;
    const int32_t top = noticeLettersPicture.top + cell / noticeCellsPerRow * noticeCellHeight;
    const uint8_t dark = overlaySheetPixels[top * overlaySheetWidth + left];
    for (int32_t row = top; row < top + noticeCellHeight; row++) {
      const uint8_t index = overlaySheetPixels[row * overlaySheetWidth + left + 1];
      if (index != dark && index != 254) {
        overlayInk = index;
        break;
      }
    }
  }
  setPresentFilter(composeFrame);
  applyVolume();
}

void closeOverlays() {
  setPresentFilter(nullptr);
  overlaySheetLoaded = false;
}

bool overlayTurn(bool inPlay, bool onTitle) {
  const bool pause = pressed(&overlay.pauseKey);
  const bool help = pressed(&overlay.helpKey);
  const bool turnPage = pressed(&overlay.pageKey);
  const bool focusLost = takeFocusLoss();
  char report[screenshotReportSize];
  if (takeScreenshotReport(report)) {
    std::memcpy(overlay.notice, noticeLead, sizeof noticeLead - 1);
    std::memcpy(overlay.notice + sizeof noticeLead - 1, report, screenshotReportSize);
    overlay.noticeShownUntil = flipCount() + noticeShownFlips;
  }
  if (pressed(&overlay.muteKey)) {
    overlay.muted = !overlay.muted;
    applyVolume();
    showVolume();
  }
  if (pressed(&overlay.quieterKey)) {
    overlay.volume = overlay.volume > volumeSteps ? overlay.volume - volumeSteps : 0;
    overlay.muted = false;
    applyVolume();
    showVolume();
  }
  if (pressed(&overlay.louderKey)) {
    overlay.volume = overlay.volume < 100 - volumeSteps ? overlay.volume + volumeSteps : 100;
    overlay.muted = false;
    applyVolume();
    showVolume();
  }
  if (!inPlay) {
    // The title shows the help page too; it stands still under it.
    if (onTitle && help) overlay.helpShown = !overlay.helpShown;
    if (!onTitle) overlay.helpShown = false;
    if (!overlay.helpShown) return false;
    presentFrozenFrame();
    if (flipCount() >= overlay.volumeShownUntil && flipCount() >= overlay.noticeShownUntil)
      waitForPlayer();
    return true;
  }
  if (overlay.hintWanted) {
    overlay.hintWanted = false;
    overlay.hintShownUntil = flipCount() + hintShownFlips;
  }
  if (help) overlay.hintShownUntil = 0;
  const int32_t pageBefore = shownPage();
  if (pause) {
    overlay.paused = !overlay.paused;
    overlay.pausedAway = false;
  }
  if (focusLost && !overlay.paused) overlay.paused = overlay.pausedAway = true;
  if (overlay.goOn && overlay.pausedAway) overlay.paused = overlay.pausedAway = false;
  overlay.goOn = false;
  if (help) overlay.helpShown = !overlay.helpShown;
  // The help opens on its first page; Tab turns to the other.
  if (help) overlay.assistsShown = false;
  if (turnPage && overlay.helpShown) overlay.assistsShown = !overlay.assistsShown;
  setFrozen(overlay.paused || overlay.helpShown);
  const int32_t page = shownPage();
  if (page != pageBefore) announce(pageLines[page]);
  if (!overlay.frozen) return false;
  presentFrozenFrame();
  // Nothing moves until a key: only the volume and the screenshot's notice count down by flips.
  if (flipCount() >= overlay.volumeShownUntil && flipCount() >= overlay.noticeShownUntil &&
      flipCount() >= overlay.hintShownUntil)
    waitForPlayer();
  return true;
}

void setOwnOverlay(int32_t slot, OwnOverlay own) {
  if (slot >= 0 && slot < ownOverlaySlots) ownOverlays[slot] = own;
}

void drawOverlayText(const char* text, int32_t x, int32_t y) {
  drawLetters(text, x, y);
}

namespace {

void plot(int32_t x, int32_t y) {
  if (x >= 0 && x < screenWidth && y >= 0 && y < screenHeight)
    composedFrame[y * screenWidth + x] = overlayInk;
}

}  // namespace

void drawOverlayLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  // Bresenham's steps, two pixels thick so that it reads over the field.
  const int32_t dx = x1 > x0 ? x1 - x0 : x0 - x1, dy = y1 > y0 ? y0 - y1 : y1 - y0;
  const int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int32_t error = dx + dy;
  for (int32_t steps = 0; steps < 4 * (screenWidth + screenHeight); steps++) {
    plot(x0, y0);
    plot(x0 + 1, y0);
    plot(x0, y0 + 1);
    if (x0 == x1 && y0 == y1) break;
    const int32_t twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

void drawOverlayRing(int32_t x, int32_t y, int32_t radius) {
  // The midpoint circle, twice: a ring two pixels wide.
  for (int32_t r = radius; r <= radius + 1 && r > 0; r++) {
    int32_t px = r, py = 0, error = 1 - r;
    while (px >= py) {
      const int32_t points[8][2] = {{px, py}, {py, px}, {-py, px}, {-px, py},
                                    {-px, -py}, {-py, -px}, {py, -px}, {px, -py}};
      for (const auto& point : points) plot(x + point[0], y + point[1]);
      py++;
      if (error < 0) {
        error += 2 * py + 1;
      } else {
        px--;
        error += 2 * (py - px) + 1;
      }
    }
  }
}

bool helpPageShown() {
  return overlay.helpShown;
}

bool goOnAfterAway() {
  if (!overlay.paused || !overlay.pausedAway || overlay.helpShown) return false;
  overlay.goOn = true;
  return true;
}

void showNotice(const char* text) {
  std::snprintf(overlay.notice, sizeof overlay.notice, "%s", text);
  overlay.noticeShownUntil = flipCount() + noticeShownFlips;
}

void showHelpHint(bool shown) {
  overlay.hintWanted = shown;
  if (!shown) overlay.hintShownUntil = 0;
}

bool playFrozen() {
  return overlay.frozen;
}

void setMasterVolume(int32_t percent, bool muted) {
  overlay.volume = percent < 0 ? 0 : percent > 100 ? 100 : percent;
  overlay.muted = muted;
  applyVolume();
}

int32_t masterVolumePercent() {
  return overlay.volume;
}

bool masterMuted() {
  return overlay.muted;
}

StatePart overlayState() {
  return StatePart{&overlay, sizeof overlay};
}

void resetOverlays() {
  overlay = OverlayState{};
  resetTimelineBar();
  applyVolume();
}
