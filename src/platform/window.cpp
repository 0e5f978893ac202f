// The window and its message queue; the backend's events arrive through its input driver.
#include "platform/window.h"

#include <cstring>

#include "platform/backend.h"
#include "platform/input.h"

// Messages for the single window wait in a ring of fixed size until the program's loop takes them
// and dispatches them to the procedure of the registered class. Peeking and getting first let the
// input driver pump system events, which come back in through postWindowMessage. A class must be
// registered before createWindow, which also empties the queue. The quit request is a flag outside
// the ring, and a dropped file has its own one-place store.
struct Window {
  WindowProcedure procedure;
  bool alive;
};

namespace {

struct WindowClass {
  char name[64];
  WindowProcedure procedure;
};

constexpr int32_t queueSize = 256;

WindowClass registeredClass{};
Window theWindow{};
WindowMessage queue[queueSize];
// The oldest message; the next free place is (queueHead + queueLength) % queueSize. With head 254
// and 3 messages waiting, a new one goes to place 1.
int32_t queueHead = 0;
int32_t queueLength = 0;
bool quitPosted = false;
int32_t quitCode = 0;

void copyName(char* to, const char* from, size_t size) {
  std::strncpy(to, from, size - 1);
  to[size - 1] = 0;
}

// Quit is reported only once the queue is empty, so messages posted before it are still handled.
// The flag is not cleared here: each later call on an empty queue reports quit again, until
// createWindow resets it.
bool takeMessage(WindowMessage* message, bool remove) {
  if (queueLength > 0) {
    if (message) *message = queue[queueHead];
    if (remove) {
      queueHead = (queueHead + 1) % queueSize;
      queueLength--;
    }
    return true;
  }
  if (quitPosted) {
    if (message)
      *message = WindowMessage{nullptr, messageQuit, static_cast<uintptr_t>(quitCode), 0};
    return true;
  }
  return false;
}

}  // namespace

bool registerWindowClass(const char* className, WindowProcedure procedure) {
  if (!className || !procedure) return false;
  copyName(registeredClass.name, className, sizeof registeredClass.name);
  registeredClass.procedure = procedure;
  return true;
}

// The size arguments are ignored; the display driver decides the size. The name must match the
// class registered last.
Window* createWindow(const char* className, const char* title, int32_t, int32_t) {
  if (!className || !registeredClass.procedure || std::strcmp(className, registeredClass.name) != 0)
    return nullptr;
  DisplayDriver* display = displayDriver();
  if (!display || !display->openWindow(title ? title : "")) return nullptr;
  theWindow.procedure = registeredClass.procedure;
  theWindow.alive = true;
  queueHead = 0;
  queueLength = 0;
  quitPosted = false;
  return &theWindow;
}

void destroyWindow(Window* window) {
  if (!window || !window->alive) return;
  // Cleared first, so a procedure that calls destroyWindow again while handling messageDestroy
  // returns at once. The procedure is called directly because sendMessage refuses a window that is
  // not alive.
  window->alive = false;
  window->procedure(window, messageDestroy, 0, 0);
  if (DisplayDriver* display = displayDriver()) display->closeWindow();
}

bool peekMessage(WindowMessage* message) {
  if (InputDriver* input = inputDriver()) input->pumpEvents();
  return takeMessage(message, false);
}

int32_t getMessage(WindowMessage* message) {
  while (!takeMessage(message, true)) {
    if (InputDriver* input = inputDriver()) input->pumpEvents();
  }
  return message->message == messageQuit ? 0 : 1;
}

intptr_t dispatchMessage(const WindowMessage* message) {
  // Messages left over from a destroyed window end here, as does the quit message, whose window is
  // null.
  if (!message || !message->window || !message->window->alive) return 0;
  return message->window->procedure(message->window, message->message, message->wParam,
                                    message->lParam);
}

void postQuitMessage(int32_t exitCode) {
  quitPosted = true;
  quitCode = exitCode;
}

void postMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // A full queue drops the new message and keeps the older ones.
  if (!window || queueLength == queueSize) return;
  queue[(queueHead + queueLength) % queueSize] = WindowMessage{window, message, wParam, lParam};
  queueLength++;
}

void postWindowMessage(uint32_t message, uintptr_t wParam) {
  if (message == messageClose) {
    // The sink hears the request even when no window is alive to receive the message.
    if (const InputSink* sink = inputSink()) sink->closeRequest();
  }
  if (message == messageKillFocus) inputFocusLost();
  if (theWindow.alive) postMessage(&theWindow, message, wParam, 0);
}

namespace {
// Kept apart from the path, since an empty path is a valid drop.
bool dropWaiting = false;
std::string droppedPath;
}  // namespace

void postDroppedFile(const char* path) {
  droppedPath = path ? path : "";
  dropWaiting = true;
}

bool takeDroppedFile(std::string* path) {
  if (!dropWaiting) return false;
  dropWaiting = false;
  *path = droppedPath;
  return true;
}

intptr_t sendMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!window || !window->alive) return 0;
  return window->procedure(window, message, wParam, lParam);
}

intptr_t defaultWindowProcedure(Window* window, uint32_t message, uintptr_t, intptr_t) {
  if (message == messageClose) destroyWindow(window);
  return 0;
}
