// The page's side of the web backend (src/platform/web/library.js), as the drivers call it.
#pragma once

#include <cstdint>

extern "C" {
// True in a page (false under Node.js).
int auraInPage();
void auraOpenCanvas();
// Puts rows top to bottom - 1 of an RGBA picture of 640 x 480 on the canvas (none when top equals
// bottom: the canvas shows the picture already); flip names the flip shown (for captures), since
// the time (the page's clock) when the present began, for the page's timings.
void auraPutFrame(const uint32_t* rgba, uint32_t flip, int32_t top, int32_t bottom, double since);
// The canvas's rectangle on the page: left, top, width, height in CSS pixels.
void auraCanvasRect(double* rect);
// Switches the page between full screen and its window; true while it fills the screen.
void auraToggleFullScreen();
int auraFullScreen();
// Offers the canvas's picture to the player as a numbered PNG download.
void auraDownloadPicture();
// A line of the screens for the page's live region, and for its speech when aloud.
void auraSay(const char* line, int aloud);
// The page's own setting: whether a hidden page or a lost focus pauses play.
int auraPauseWhenHidden();
// Opens the Web Audio output; 0 when the browser has none.
int auraOpenAudio();
void auraCloseAudio();
// Reads what the trace file gained since the last call into the page's trace lines.
void auraCollectTrace();
// Around each animation frame's turns (the page's timings); frameTime is the frame's timestamp.
void auraStepBegin(double frameTime);
void auraStepEnd();
// Whether the game's mixer has something to play after a frame's turns (the page suspends Web
// Audio after a while of silence, and resumes it for the next sound).
void auraSoundActive(int active);
// The browser's storage of a file of the memory file system, by its path: copies it into
// storage, or back into the file system when storage holds it.
void auraKeepFile(const char* path);
void auraRestoreFile(const char* path);
// The data folder (mounted by the page on its storage) written to the browser's storage.
void auraSaveData();
}
