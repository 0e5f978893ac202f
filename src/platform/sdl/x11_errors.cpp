// X error handlers that end the program at once. Xlib's own handlers call exit(), whose clean-up
// could wait inside Xlib for ever (a refused pointer barrier once hung the game that way).
#include "platform/sdl/x11_errors.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>

namespace {

int onXError(Display*, XErrorEvent* error) {
  std::fprintf(stderr,
               "aura-tactics: the X server refused a request (error %d, request %d.%d); ending\n",
               error->error_code, error->request_code, error->minor_code);
  std::fflush(nullptr);
  _exit(1);
}

int onXConnectionLost(Display*) {
  std::fprintf(stderr, "aura-tactics: the connection to the display was lost; ending\n");
  std::fflush(nullptr);
  _exit(1);
}

}  // namespace

void watchXErrors(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  XSetErrorHandler(onXError);
  XSetIOErrorHandler(onXConnectionLost);
}
