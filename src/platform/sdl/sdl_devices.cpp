// Fingers and controllers of the SDL backend.
#include "platform/sdl/sdl_devices.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/device_events.h"
#include "platform/display.h"
#include "platform/keys.h"

namespace {

constexpr int maxControllers = 4;
// Controllers opened by openController and owned here until they are closed; a null slot is free.
SDL_GameController* controllers[maxControllers] = {};
SDL_Joystick* virtualPad = nullptr;
std::vector<VirtualPadLine> virtualLines;
// Index of the first line not yet played by advanceVirtualPad.
size_t nextVirtualLine = 0;

// Takes SDL's device index, which is what an "added" event carries; a "removed" event carries the
// instance id that closeController expects. The two numbers are not interchangeable.
void openController(int index) {
  SDL_GameController* controller = SDL_GameControllerOpen(index);
  if (!controller) return;
  for (SDL_GameController*& slot : controllers) {
    if (slot) continue;
    slot = controller;
    return;
  }
  // All slots are taken, so the controller just opened is closed again and not leaked.
  SDL_GameControllerClose(controller);
}

void closeController(SDL_JoystickID id) {
  for (SDL_GameController*& slot : controllers) {
    if (!slot || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(slot)) != id) continue;
    SDL_GameControllerClose(slot);
    slot = nullptr;
    // Tells the game that a pad went away, so that it need not wait for button releases that can
    // no longer come. The event does not say which pad it was.
    DeviceEvent gone;
    gone.kind = DeviceEvent::padGone;
    postDeviceEvent(gone);
  }
}

bool isOurs(SDL_JoystickID id) {
  for (SDL_GameController* slot : controllers)
    if (slot && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(slot)) == id) return true;
  return false;
}

// A finger's place in game pixels; outside the picture it goes on past the edges.
void fingerPoint(const SDL_TouchFingerEvent& finger, const SDL_Rect& picture, int windowWidth,
                 int windowHeight, int32_t* x, int32_t* y) {
  // SDL gives a finger's place as a fraction of the window. With a window 1600 wide and a picture
  // 1280 wide at x 160, a finger at 0.5 is at pixel 800 and lands on game column 320; one at 0.05
  // lands on -40. Rounding down, not toward zero, keeps a finger just left of the picture at -1
  // and off column 0. The picture must not be empty, as its size is the divisor.
  const double px = finger.x * windowWidth, py = finger.y * windowHeight;
  *x = static_cast<int32_t>(std::floor((px - picture.x) * screenWidth / picture.w));
  *y = static_cast<int32_t>(std::floor((py - picture.y) * screenHeight / picture.h));
}

// Without lines no pad is made. If attaching or opening fails, virtualPad stays null and
// advanceVirtualPad does nothing.
void attachVirtualPad(const std::vector<VirtualPadLine>& lines) {
  if (lines.empty()) return;
  virtualLines = lines;
  SDL_VirtualJoystickDesc desc;
  // The description also holds callback pointers, which have to be null when they are not used.
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  // With every controller axis and button present, the index in a line can be given straight to
  // SDL as the axis or button number.
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "aura-tactics virtual pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0 || !(virtualPad = SDL_JoystickOpen(index)))
    std::fprintf(stderr, "aura-tactics: cannot attach a virtual pad: %s\n", SDL_GetError());
}

}  // namespace

void openSdlDevices(const std::vector<VirtualPadLine>& virtualPadLines) {
  // Fingers are taken as fingers, so SDL's mouse made from them would count twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // Without this SDL drops controller input while the window does not have the focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // A failure here costs only the controllers: the function returns quietly and finger events are
  // still handled.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
  attachVirtualPad(virtualPadLines);
}

// Closes the handles before the subsystem they belong to, and resets the script position so that a
// later openSdlDevices starts again at the first line. It may be called when opening failed or
// never happened, hence the tests.
void closeSdlDevices() {
  for (SDL_GameController*& slot : controllers) {
    if (slot) SDL_GameControllerClose(slot);
    slot = nullptr;
  }
  if (virtualPad) SDL_JoystickClose(virtualPad);
  virtualPad = nullptr;
  virtualLines.clear();
  nextVirtualLine = 0;
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Turns SDL's controller and finger events into DeviceEvents. True means the event is dealt with,
// even if nothing was posted; false leaves it to the caller. The picture is the game's rectangle
// within the window, in the same units as the window size.
bool handleSdlDeviceEvent(const SDL_Event& event, const SDL_Rect& picture, int windowWidth,
                          int windowHeight) {
  DeviceEvent posted;
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      openController(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      closeController(event.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // Input from a controller without a slot is swallowed. What is posted from the others names
      // the button or axis but not the pad, so all pads act as one.
      if (!isOurs(event.cbutton.which)) return true;
      posted.kind = DeviceEvent::padButtonChanged;
      posted.index = event.cbutton.button;
      posted.down = event.type == SDL_CONTROLLERBUTTONDOWN;
      postDeviceEvent(posted);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (!isOurs(event.caxis.which)) return true;
      posted.kind = DeviceEvent::padAxisMoved;
      posted.index = event.caxis.axis;
      posted.x = event.caxis.value;
      postDeviceEvent(posted);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // With an empty picture there is no place to compute, and fingerPoint would divide by zero.
      if (picture.w <= 0 || picture.h <= 0) return true;
      posted.kind = event.type == SDL_FINGERDOWN ? DeviceEvent::fingerPressed
                    : event.type == SDL_FINGERUP ? DeviceEvent::fingerLifted
                                                 : DeviceEvent::fingerMoved;
      // Keeps the low 31 bits of SDL's 64-bit id, so the index is never negative: 0x80000005
      // becomes 5.
      posted.index = static_cast<int32_t>(event.tfinger.fingerId & 0x7fffffff);
      fingerPoint(event.tfinger, picture, windowWidth, windowHeight, &posted.x, &posted.y);
      postDeviceEvent(posted);
      return true;
    }
    // Mouse events that SDL made from a touch are swallowed, as the finger itself is already
    // posted; those of a real mouse return false.
    case SDL_MOUSEMOTION:
      return event.motion.which == SDL_TOUCH_MOUSEID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return event.button.which == SDL_TOUCH_MOUSEID;
    default:
      return false;
  }
}

// Maps a key by its place on the keyboard and not by its label: the key right of Tab gives the
// code for Q on a French layout too, where it is labelled A. Returns -1 for a place the game does
// not use. The range tests rely on both SDL's scancodes and the game's codes running without gaps.
int32_t placedKey(SDL_Scancode place) {
  if (place >= SDL_SCANCODE_A && place <= SDL_SCANCODE_Z) return keyA + (place - SDL_SCANCODE_A);
  // SDL places 0 after 9, so the digits 1 to 9 are computed, 3 giving key0 + 3, and 0 has a case
  // of its own below.
  if (place >= SDL_SCANCODE_1 && place <= SDL_SCANCODE_9)
    return key0 + 1 + (place - SDL_SCANCODE_1);
  if (place >= SDL_SCANCODE_F1 && place <= SDL_SCANCODE_F12)
    return keyF1 + (place - SDL_SCANCODE_F1);
  switch (place) {
    case SDL_SCANCODE_0:
      return key0;
    case SDL_SCANCODE_ESCAPE:
      return keyEscape;
    case SDL_SCANCODE_SPACE:
      return keySpace;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return keyReturn;
    case SDL_SCANCODE_LEFT:
      return keyLeft;
    case SDL_SCANCODE_UP:
      return keyUp;
    case SDL_SCANCODE_RIGHT:
      return keyRight;
    case SDL_SCANCODE_DOWN:
      return keyDown;
    case SDL_SCANCODE_TAB:
      return keyTab;
    case SDL_SCANCODE_DELETE:
      return keyDelete;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
      return keyShift;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
      return keyControl;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
      return keyAlt;
    case SDL_SCANCODE_MINUS:
    case SDL_SCANCODE_KP_MINUS:
      return keyMinus;
    // The key right of Minus ("=" and "+" on a US keyboard), and the keypad's plus.
    case SDL_SCANCODE_EQUALS:
    case SDL_SCANCODE_KP_PLUS:
      return keyPlus;
    default:
      return -1;
  }
}

void advanceVirtualPad() {
  if (!virtualPad) return;
  const uint64_t presented = flipCount();
  // Plays every line that is due, so a call after several flips catches up. The loop stops at the
  // first line with a later flip, which means the lines must be in flip order.
  while (nextVirtualLine < virtualLines.size() && virtualLines[nextVirtualLine].flip <= presented) {
    const VirtualPadLine& line = virtualLines[nextVirtualLine++];
    if (line.axis)
      SDL_JoystickSetVirtualAxis(virtualPad, line.index, static_cast<Sint16>(line.value));
    else
      SDL_JoystickSetVirtualButton(virtualPad, line.index, line.value ? 1 : 0);
  }
}

// Writes the dots of the long-press sign in window pixels and returns how many there are; entries
// past that number are left unset.
int longPressDots(const SDL_Rect& picture, SDL_Rect dots[maxSignDots]) {
  Point at{0, 0};
  int32_t permille = 0;
  if (!longPressSign(&at.x, &at.y, &permille)) return 0;
  // A ring of dots round the finger, filled clockwise from the top as the press goes on; it
  // starts after a fifth of the time, so a tap shows nothing.
  if (permille < 200) return 0;
  // The remaining 800 permille are spread over the ring: at 600 half of the dots show, at 1000 all
  // of them. The value must not exceed 1000, as dots has room for maxSignDots.
  const int filled = maxSignDots * (permille - 200) / 800;
  const double scale = static_cast<double>(picture.w) / screenWidth;
  const double large = backendSettings().largePointer ? 2 : 1;
  // A picture 1280 wide has scale 2, giving a radius of 44 and dots of 5 pixels. At 320 wide a dot
  // would shrink to 1.25 pixels, so the minimum of 2 applies.
  const double radius = 22 * scale * large, size = std::max(2.0, 2.5 * scale) * large;
  // The half aims at the middle of the game pixel and not at its corner.
  const double centreX = picture.x + (at.x + 0.5) * scale;
  const double centreY = picture.y + (at.y + 0.5) * scale;
  for (int i = 0; i < filled; i++) {
    // Sine for x and negative cosine for y put angle 0 at the top; as y grows downward, a growing
    // angle runs clockwise. Half the size is taken off because a rectangle is placed by its
    // corner.
    const double angle = 2 * M_PI * i / maxSignDots;
    dots[i] = SDL_Rect{static_cast<int>(centreX + radius * std::sin(angle) - size / 2),
                       static_cast<int>(centreY - radius * std::cos(angle) - size / 2),
                       static_cast<int>(size), static_cast<int>(size)};
  }
  return filled;
}
