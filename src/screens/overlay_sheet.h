// Where the overlay pictures lie on "help.BMP": the help page and its page of assists, the "PAUSED"
// word, the volume display and the lettering of notices. The generator draws them there and the
// game shows them from there.
#pragma once

#include <cstdint>

struct OverlayPicture {
  int32_t left, top, right, bottom;
};

constexpr const char* overlaySheetFile = "help.BMP";
constexpr int32_t overlaySheetWidth = 600;
constexpr int32_t overlaySheetHeight = 740;

constexpr OverlayPicture helpPagePicture{0, 0, 600, 440};
// The help page's second page (Tab while the help shows): the assists and their settings.
constexpr OverlayPicture assistsPagePicture{0, 500, 600, 740};
constexpr OverlayPicture pausedWordPicture{0, 440, 320, 500};
constexpr OverlayPicture volumeLabelPicture{320, 440, 440, 466};
constexpr OverlayPicture mutedLabelPicture{320, 470, 440, 496};
// One step of the volume bar, lit and unlit; the bar shows ten of them side by side.
constexpr OverlayPicture volumeOnPicture{450, 440, 460, 462};
constexpr OverlayPicture volumeOffPicture{462, 440, 472, 462};
// The lettering of notices (where a screenshot went): the printable characters from ' ' to '~',
// each a light letter on a dark cell, noticeCellsPerRow cells to a row from the picture's corner.
constexpr OverlayPicture noticeLettersPicture{472, 440, 598, 500};
constexpr int32_t noticeCellWidth = 6;
constexpr int32_t noticeCellHeight = 12;
constexpr int32_t noticeCellsPerRow = 21;
constexpr char noticeFirstLetter = ' ';
constexpr char noticeLastLetter = '~';
static_assert((noticeLastLetter - noticeFirstLetter + noticeCellsPerRow) / noticeCellsPerRow *
                      noticeCellHeight <=
                  noticeLettersPicture.bottom - noticeLettersPicture.top,
              "the notice letters fit their picture");
