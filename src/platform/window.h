// The one window and its message queue, in the shape of a classic message loop.
#pragma once

#include <cstdint>
#include <string>

struct Window;

enum : uint32_t {
  messageNone = 0,
  messageDestroy = 2,
  messageKillFocus = 8,  // the window lost the focus
  messageClose = 0x10,
  messageQuit = 0x12,
  messageKeyDown = 0x100,
};

struct WindowMessage {
  Window* window;
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
};

using WindowProcedure = intptr_t (*)(Window* window, uint32_t message, uintptr_t wParam,
                                     intptr_t lParam);

bool registerWindowClass(const char* className, WindowProcedure procedure);
// Creates the window of a registered class; null when the class is unknown or the backend fails.
Window* createWindow(const char* className, const char* title, int32_t width, int32_t height);
void destroyWindow(Window* window);

// True when a message waits (the backend's events are taken in first); the message stays queued.
bool peekMessage(WindowMessage* message);
// Takes the next message; returns 0 for the quit message, 1 otherwise.
int32_t getMessage(WindowMessage* message);
intptr_t dispatchMessage(const WindowMessage* message);
void postQuitMessage(int32_t exitCode);
void postMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Posts a message to the program's window, if one is alive (used by the backends and playback);
// the input sink hears each close request.
void postWindowMessage(uint32_t message, uintptr_t wParam);
// A file dropped onto the window (a backend posts it; "" from a replay: the replay's own pack);
// the program takes it on its next turn. A second drop before that replaces the first.
void postDroppedFile(const char* path);
bool takeDroppedFile(std::string* path);
// The messages waiting and a posted quit, for a snapshot of the whole program (a drop that waits
// is not part of it).
struct WindowQueueSnapshot {
  WindowMessage queue[256] = {};
  int32_t head = 0;
  int32_t length = 0;
  bool quitPosted = false;
  int32_t quitCode = 0;
};
void saveWindowQueue(WindowQueueSnapshot* snapshot);
void restoreWindowQueue(const WindowQueueSnapshot& snapshot);
// Calls the window procedure at once.
intptr_t sendMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Default handling: a close request destroys the window.
intptr_t defaultWindowProcedure(Window* window, uint32_t message, uintptr_t wParam,
                                intptr_t lParam);
