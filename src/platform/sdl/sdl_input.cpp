// The SDL2 backend's input driver: SDL's key, mouse and window events translated into the
// platform's device events (the shared front does the rest).
#include "platform/device_events.h"
#include "platform/keys.h"
#include "platform/sdl/sdl_devices.h"
#include "platform/sdl/sdl_drivers.h"

// Drains SDL's event queue and turns what it finds into the platform's DeviceEvents. The handler
// offers each event to the finger and controller code first and goes on only with what that
// declines. Key, mouse, quit and file-drop events are then posted, while window events mostly
// change the display's own state. Mouse positions pass through the display's gamePoint, so they
// are posted as game pixels, not window points.
int32_t virtualKeyOf(SDL_Keycode code) {
  switch (code) {
    case SDLK_ESCAPE:
      return keyEscape;
    case SDLK_PAGEUP:
      return keyPageUp;
    case SDLK_PAGEDOWN:
      return keyPageDown;
    case SDLK_HOME:
      return keyHome;
    case SDLK_END:
      return keyEnd;
    case SDLK_SPACE:
      return keySpace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return keyReturn;
    case SDLK_LEFT:
      return keyLeft;
    case SDLK_UP:
      return keyUp;
    case SDLK_RIGHT:
      return keyRight;
    case SDLK_DOWN:
      return keyDown;
    case SDLK_TAB:
      return keyTab;
    case SDLK_DELETE:
      return keyDelete;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return keyShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return keyControl;
    case SDLK_LALT:
    case SDLK_RALT:
      return keyAlt;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      return keyMinus;
    // The key that shows "+" shifted ("=" on many layouts), and the keypad's.
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
      return keyPlus;
    default:
      break;
  }
  // SDL numbers F1 to F12, the digits and the letters consecutively, so an offset is enough:
  // SDLK_F3 lies two past SDLK_F1 and gives keyF1 + 2. Letter codes are the lower-case ones even
  // with Shift held.
  if (code >= SDLK_F1 && code <= SDLK_F12) return keyF1 + static_cast<int32_t>(code - SDLK_F1);
  if (code >= SDLK_0 && code <= SDLK_9) return key0 + static_cast<int32_t>(code - SDLK_0);
  if (code >= SDLK_a && code <= SDLK_z) return keyA + static_cast<int32_t>(code - SDLK_a);
  return -1;
}

void SdlInput::pumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
}

void SdlInput::waitForEvents(uint32_t milliseconds) {
  // With a null event SDL leaves what arrived in the queue, so the next pumpEvents still gets it.
  // The wait ends early when an event comes.
  SDL_WaitEventTimeout(nullptr, static_cast<int>(milliseconds));
}

void SdlInput::handle(const SDL_Event& event) {
  // Asked again for each event, because an earlier one in the same pump may have resized the
  // window and moved the picture.
  int width = 0, height = 0;
  display_.windowPixels(&width, &height);
  if (handleSdlDeviceEvent(event, display_.pictureArea(), width, height)) return;
  DeviceEvent posted;
  switch (event.type) {
    case SDL_DROPFILE:
      posted.kind = DeviceEvent::dropped;
      posted.path = event.drop.file;
      postDeviceEvent(posted);
      // SDL leaves the dropped file's name to the receiver to free, so this comes after the post.
      SDL_free(event.drop.file);
      break;
    case SDL_QUIT:
      posted.kind = DeviceEvent::closeAsked;
      postDeviceEvent(posted);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          display_.focusChanged(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          display_.focusChanged(false);
          posted.kind = DeviceEvent::focusLost;
          posted.down = true;
          postDeviceEvent(posted);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          display_.sizeChanged();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          display_.exposed();
          break;
        default:
          break;
      }
      // Runs after the inner switch so that it sees the focus and size just recorded, and also for
      // events without a case there, such as a move, which changes the part of the window a
      // display shows.
      display_.applyConfinement();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // By the key's place, so bound keys sit where they are on every layout.
      int32_t key = placedKey(event.key.keysym.scancode);
      // Places that placedKey does not know go by the layout's key instead; a key unknown to both
      // is dropped.
      if (key < 0) key = virtualKeyOf(event.key.keysym.sym);
      if (key < 0) break;
      posted.kind = DeviceEvent::key;
      posted.index = key;
      posted.down = event.type == SDL_KEYDOWN;
      posted.repeat = posted.down && event.key.repeat;
      posted.alt = (event.key.keysym.mod & KMOD_ALT) != 0;
      postDeviceEvent(posted);
      break;
    }
    case SDL_MOUSEMOTION:
      // A warp is reported until the server's own motion event for it has arrived.
      if (!display_.warpPending()) {
        // Motion within 50 ms of warpCursor is dropped, not kept for later; button events are not
        // held back.
        const Point point = display_.gamePoint(event.motion.x, event.motion.y);
        posted.kind = DeviceEvent::mouseMotion;
        posted.x = point.x;
        posted.y = point.y;
        postDeviceEvent(posted);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const Point point = display_.gamePoint(event.button.x, event.button.y);
      const int32_t key = event.button.button == SDL_BUTTON_LEFT    ? keyLeftButton
                          : event.button.button == SDL_BUTTON_RIGHT ? keyRightButton
                                                                    : -1;
      // Other buttons still report where the pointer is: a middle click over game pixel (100, 50)
      // is posted as motion to that point, with index -1.
      posted.kind = key >= 0 ? DeviceEvent::mouseButton : DeviceEvent::mouseMotion;
      posted.index = key;
      posted.down = event.type == SDL_MOUSEBUTTONDOWN;
      posted.x = point.x;
      posted.y = point.y;
      postDeviceEvent(posted);
      break;
    }
    default:
      break;
  }
}
