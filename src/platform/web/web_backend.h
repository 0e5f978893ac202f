// The web backend ("web"): the page's canvas, its key and mouse events, the browser's clock, Web
// Audio, and a loop driven by the page's animation frames. In the page "headless" is the headless
// backend with its frames put on the canvas and its turns driven the same way.
#pragma once

#include <string>

// Registers "web", and in a page "headless" anew (its drivers wrapped for the page).
void registerWebBackend();
// True while the web loop runs (the program's run goes on after main has returned).
bool webLoopRunning();
// Called once after the web loop's end routine.
void whenWebLoopEnds(void (*callback)());
// A file of the page's memory file system kept in the browser's storage across visits (the
// settings file): keepWebFile copies it there, restoreWebFile puts a kept copy back.
void keepWebFile(const std::string& path);
void restoreWebFile(const std::string& path);
// Hands the data folder (the best runs) to the page, which keeps its whole files in the
// browser's storage; nothing is kept where the page has no storage.
void saveWebData();
// Runs the page's loop at its next chance: the page changed what a waiting loop waits for.
void wakeWebLoop();
