// The window and its message queue; the backend's events arrive through its input driver.
#include "platform/window.h"

#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/input.h"

// Keeps one registered class, one window and a ring of waiting messages in a single static state.
// A class has to be registered before createWindow accepts its name. Backend events enter through
// postWindowMessage, wait in the ring, and leave through getMessage for dispatchMessage to hand to
// the window's procedure; sendMessage goes round the ring. The alive flag decides whether the
// procedure is still reached, and a dropped file waits apart from the messages.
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

// The window's whole state: its class, the window, the message queue, the quit and a drop that
// waits for the program's next turn.
struct WindowState {
  WindowClass registeredClass{};
  Window window{};
  WindowMessage queue[queueSize] = {};
  int32_t queueHead = 0;
  int32_t queueLength = 0;
  bool quitPosted = false;
  int32_t quitCode = 0;
  bool dropWaiting = false;
  std::string droppedPath;
};
WindowState windows;

// strncpy writes no terminator when the source fills the space, so the last byte is set by hand; a
// 64-byte field keeps at most 63 characters.
void copyName(char* to, const char* from, size_t size) {
  std::strncpy(to, from, size - 1);
  to[size - 1] = 0;
}

bool takeMessage(WindowMessage* message, bool remove) {
  if (windows.queueLength > 0) {
    if (message) *message = windows.queue[windows.queueHead];
    if (remove) {
      windows.queueHead = (windows.queueHead + 1) % queueSize;
      windows.queueLength--;
    }
    return true;
  }
  // The quit is a flag outside the ring: it comes after the messages already queued and cannot be
  // lost to a full queue. Taking it does not clear it, so later calls report it again until
  // createWindow or a restore resets it.
  if (windows.quitPosted) {
    if (message)
      *message = WindowMessage{nullptr, messageQuit, static_cast<uintptr_t>(windows.quitCode), 0};
    return true;
  }
  return false;
}

}  // namespace

void saveWindowQueue(WindowQueueSnapshot* snapshot) {
  // Stops the build if the header's array and queueSize drift apart, as the copies both ways use
  // the size of the live queue.
  static_assert(sizeof snapshot->queue == sizeof windows.queue);
  std::memcpy(snapshot->queue, windows.queue, sizeof windows.queue);
  snapshot->head = windows.queueHead;
  snapshot->length = windows.queueLength;
  snapshot->quitPosted = windows.quitPosted;
  snapshot->quitCode = windows.quitCode;
}

void restoreWindowQueue(const WindowQueueSnapshot& snapshot) {
  std::memcpy(windows.queue, snapshot.queue, sizeof windows.queue);
  windows.queueHead = snapshot.head % queueSize;
  // Keeps the count within the ring: -3 becomes 0 and 300 becomes 256.
  windows.queueLength = snapshot.length < 0 ? 0 : snapshot.length > queueSize ? queueSize : snapshot.length;
  windows.quitPosted = snapshot.quitPosted;
  windows.quitCode = snapshot.quitCode;
}

bool registerWindowClass(const char* className, WindowProcedure procedure) {
  if (!className || !procedure) return false;
  copyName(windows.registeredClass.name, className, sizeof windows.registeredClass.name);
  windows.registeredClass.procedure = procedure;
  return true;
}

Window* createWindow(const char* className, const char* title, int32_t, int32_t) {
  if (!className || !windows.registeredClass.procedure ||
      std::strcmp(className, windows.registeredClass.name) != 0)
    return nullptr;
  DisplayDriver* display = displayDriver();
  if (!display || !display->openWindow(title ? title : "")) return nullptr;
  // Copied from the class, so registering another procedure later leaves an open window unchanged.
  windows.window.procedure = windows.registeredClass.procedure;
  windows.window.alive = true;
  // Messages and a quit left by an earlier window must not reach the new one.
  windows.queueHead = 0;
  windows.queueLength = 0;
  windows.quitPosted = false;
  return &windows.window;
}

void destroyWindow(Window* window) {
  if (!window || !window->alive) return;
  // Cleared before the procedure runs, so a destroyWindow called from its messageDestroy handling
  // returns at once. The procedure is called directly because sendMessage refuses a window that is
  // no longer alive.
  window->alive = false;
  window->procedure(window, messageDestroy, 0, 0);
  if (DisplayDriver* display = displayDriver()) display->closeWindow();
}

bool peekMessage(WindowMessage* message) {
  if (InputDriver* input = inputDriver()) input->pumpEvents();
  return takeMessage(message, false);
}

int32_t getMessage(WindowMessage* message) {
  // Queued messages are used up before the backend is pumped again, unlike peekMessage, which
  // pumps on each call.
  while (!takeMessage(message, true)) {
    if (InputDriver* input = inputDriver()) input->pumpEvents();
  }
  return message->message == messageQuit ? 0 : 1;
}

intptr_t dispatchMessage(const WindowMessage* message) {
  if (!message || !message->window || !message->window->alive) return 0;
  return message->window->procedure(message->window, message->message, message->wParam,
                                    message->lParam);
}

void postQuitMessage(int32_t exitCode) {
  windows.quitPosted = true;
  windows.quitCode = exitCode;
}

void postMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // A full ring drops the new message and keeps the older ones.
  if (!window || windows.queueLength == queueSize) return;
  // The first free slot wraps round: head 250 with 10 waiting gives slot 4.
  windows.queue[(windows.queueHead + windows.queueLength) % queueSize] =
      WindowMessage{window, message, wParam, lParam};
  windows.queueLength++;
}

void postWindowMessage(uint32_t message, uintptr_t wParam) {
  // The sink and the focus handling hear of the event even when no window is alive to receive the
  // message.
  if (message == messageClose) {
    if (const InputSink* sink = inputSink()) sink->closeRequest();
  }
  if (message == messageKillFocus) inputFocusLost();
  if (windows.window.alive) postMessage(&windows.window, message, wParam, 0);
}

void postDroppedFile(const char* path) {
  windows.droppedPath = path ? path : "";
  windows.dropWaiting = true;
}

bool takeDroppedFile(std::string* path) {
  // A flag marks the drop because an empty path is a valid one; without a drop, *path is left as
  // it was.
  if (!windows.dropWaiting) return false;
  windows.dropWaiting = false;
  *path = windows.droppedPath;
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
