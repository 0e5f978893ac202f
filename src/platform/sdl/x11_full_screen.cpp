// Full screen without a window manager: the window covers the display by a plain X request.
#include "platform/sdl/x11_full_screen.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

bool refused = false;

int noteRefusal(Display*, XErrorEvent*) {
  refused = true;
  return 0;
}

// The window the root's _NET_SUPPORTING_WM_CHECK names, or 0.
Window checkWindowOf(Display* display, Window window, Atom check) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window named = 0;
  if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &after, &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1 && data)
    named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return named;
}

// A window manager that follows the desktop conventions names a window of its own on the root,
// and that window names itself; a manager that has gone leaves a name of a window that is gone,
// which the server refuses (caught here, not by the program's handler that ends the game).
bool windowManagerRuns(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const Window named = checkWindowOf(display, DefaultRootWindow(display), check);
  if (named == 0) return false;
  XSync(display, False);
  refused = false;
  auto previous = XSetErrorHandler(noteRefusal);
  const Window self = checkWindowOf(display, named, check);
  XSync(display, False);
  XSetErrorHandler(previous);
  return !refused && self == named;
}

}  // namespace

bool coverDisplayWithoutWindowManager(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  if (windowManagerRuns(display)) return false;
  SDL_Rect bounds;
  const int index = SDL_GetWindowDisplayIndex(window);
  if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &bounds) != 0) return false;
  XMoveResizeWindow(display, info.info.x11.window, bounds.x, bounds.y,
                    static_cast<unsigned>(bounds.w), static_cast<unsigned>(bounds.h));
  XRaiseWindow(display, info.info.x11.window);
  XFlush(display);
  return true;
}
