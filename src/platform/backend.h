// The backend interface: four drivers (display, input, clock, sound) and a loop driver, and the
// registry that starts a backend by its name.
//
// A backend lives in src/platform/<name>/, the only code that includes a system's headers, and
// offers one routine, register<Name>Backend(), that calls registerBackend() with its name and its
// start and stop routines. CMakeLists.txt lists the backends of the game executable
// (aura_backend(name library)) and generates its registerCompiledBackends(), which main() calls
// first; the program then starts the backend the options name ("sdl" by default, "headless" with
// --headless, any with --backend NAME). A name the build lacks is an error: nothing falls back.
//
// A start routine makes the backend's drivers and installs them with installBackend(); a stop
// routine installs an empty Backend and frees them. The drivers' routines have distinct names, so
// one class may be all four. Game code never calls a driver: the platform's display, input,
// window, clock and sound device modules do.
//
//   DisplayDriver  openWindow(title) and closeWindow(); present(): shows the 640 x 480 8-bit
//                  picture through its palette and waits for the display's refresh; the cursor's
//                  warp, visibility and confinement, in game pixels.
//                  switchFullScreen() and writeScreenshot(): the program's keys (Alt+Enter, F12).
//   InputDriver    pumpEvents(): translates the system's pending events into DeviceEvents and
//                  posts them (platform/device_events.h); the installed front does the rest.
//   ClockDriver    milliseconds(): the clock's reading; sleep(ms): lets that much time pass (the
//                  headless backend only advances its virtual clock).
//   SoundDriver    openOutput(): starts an output that calls mixSound() for 44100 Hz 16-bit
//                  stereo; closeOutput(); lockOutput() and unlockOutput() keep the mixer out while
//                  the game changes buffers.
//   LoopDriver     run(turn, end): calls turn until it returns false, then end once. Without one
//                  the loop is a plain loop; a browser's backend returns at once and calls turn
//                  from its animation frames, so start-up and shut-down run around the loop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/geometry.h"

struct PaletteEntry;

class DisplayDriver {
 public:
  virtual ~DisplayDriver() = default;
  // Opens the window of the picture; false (with a message on stderr) when there is none.
  virtual bool openWindow(const char* title) = 0;
  virtual void closeWindow() = 0;
  // Shows the 8-bit picture through the palette and waits for the display's refresh.
  virtual void present(const uint8_t* pixels, int32_t pitch, const PaletteEntry* palette) = 0;
  virtual void warpCursor(int32_t, int32_t) {}
  virtual void setCursorVisible(bool) {}
  // Right and bottom exclusive; null lifts the confinement.
  virtual void setCursorConfinement(const Rect*) {}
  // Whether the picture fills the screen now (the player may switch with Alt+Enter).
  virtual bool showsFullScreen() const { return false; }
  // Alt+Enter and F12, which the event front hands to the display and never to the game.
  virtual void switchFullScreen() {}
  virtual void writeScreenshot() {}
};

class InputDriver {
 public:
  virtual ~InputDriver() = default;
  virtual void pumpEvents() = 0;
  // The loop has nothing to do for up to that many milliseconds: wait for an event (a real
  // backend sleeps; the headless one, whose clock only moves with the loop, does nothing).
  virtual void waitForEvents(uint32_t) {}
};

class ClockDriver {
 public:
  virtual ~ClockDriver() = default;
  // An unsigned 32-bit reading that wraps.
  virtual uint32_t milliseconds() = 0;
  virtual void sleep(uint32_t milliseconds) = 0;
  // A virtual clock tells its time in microseconds (true) and may be set (a snapshot restored);
  // a real clock has none.
  virtual bool virtualMicros(uint64_t*) const { return false; }
  virtual void setVirtualMicros(uint64_t) {}
};

class SoundDriver {
 public:
  virtual ~SoundDriver() = default;
  // Opens the output that calls mixSound(); false when there is none.
  virtual bool openOutput() = 0;
  virtual void closeOutput() = 0;
  virtual void lockOutput() {}
  virtual void unlockOutput() {}
};

// One turn of the main loop; false once the program is to end.
using LoopTurn = bool (*)();
// Shut-down, once after the last turn.
using LoopEnd = void (*)();

class LoopDriver {
 public:
  virtual ~LoopDriver() = default;
  virtual void run(LoopTurn turn, LoopEnd end) = 0;
};

// The drivers of the running backend; a null part is missing (no sound: the game runs silently;
// no loop driver: a plain loop).
struct Backend {
  const char* name = nullptr;
  DisplayDriver* display = nullptr;
  InputDriver* input = nullptr;
  ClockDriver* clock = nullptr;
  SoundDriver* sound = nullptr;
  LoopDriver* loop = nullptr;
};

void installBackend(const Backend& backend);
const Backend& currentBackend();
// The single parts, for the platform modules and for tests that put in a driver of their own.
DisplayDriver* displayDriver();
InputDriver* inputDriver();
ClockDriver* clockDriver();
SoundDriver* soundDriver();
void installSoundDriver(SoundDriver* sound);

// Holds the sound driver's lock for a scope.
class AudioLock {
 public:
  AudioLock();
  ~AudioLock();
  AudioLock(const AudioLock&) = delete;
  AudioLock& operator=(const AudioLock&) = delete;
};

// Runs the main loop with the installed loop driver, or a plain loop without one.
void runMainLoop(LoopTurn turn, LoopEnd end);
// Lets time pass on the backend's clock.
void sleepMilliseconds(uint32_t milliseconds);

// How the picture fills the window: `sharp` shows it at whole scales only; `fit` at the largest
// 4:3 size that fits; `automatic` is `fit` where a whole scale would leave more than a third of
// the area's width (or height) unused, else `sharp`.
enum class PictureMode { automatic, sharp, fit };

// What the player asked of the backend; each backend takes what applies to it.
// One line of a virtual pad's script: a real backend's own controller driven flip by flip (for
// tests under a virtual display; the SDL backend attaches one when the list is not empty).
struct VirtualPadLine {
  uint64_t flip;
  bool axis;      // an axis's value, else a button's state
  int32_t index;  // PadButton or PadAxis, SDL's numbering
  int32_t value;  // 1 or 0; -32767 to 32767
};

struct BackendSettings {
  bool fullScreen = true;           // desktop full screen, the picture scaled by a whole factor
  int32_t scale = 0;                // window size factor; 0: the largest that fits the screen
  PictureMode picture = PictureMode::automatic;  // whole scales only, or the largest 4:3 size
  std::string screenshotDir = ".";  // where screenshots are written
  std::vector<uint64_t> screenshotFlips;  // flips whose picture is written as PNG (headless)
  std::string audioOutPath;      // the mixed sound, written as a WAV file when it stops (headless)
  bool pauseOnFocusLoss = true;  // a lost focus reaches the window (and pauses play)
  bool largePointer = false;     // cursor = large: the long press's ring twice its size too
  std::vector<VirtualPadLine> virtualPad;
};

// Makes and installs a backend's drivers; false (with a message on stderr) when it cannot start.
using BackendStart = bool (*)(const BackendSettings& settings);
// Installs an empty Backend and frees the drivers.
using BackendStop = void (*)();

constexpr int32_t maxBackends = 8;

// Adds a backend to the registry; a second registration of a name replaces the first.
void registerBackend(const char* name, BackendStart start, BackendStop stop);
bool backendRegistered(const std::string& name);
// The registered names in registration order, separated by ", " ("sdl, headless").
std::string registeredBackendNames();
// Stops the running backend, if any, and starts the named one. Unknown names fail with a message.
// A start posts DeviceEvent::devicesReset, so the devices' state begins afresh with it.
bool startBackend(const std::string& name, const BackendSettings& settings);
// The settings of the running backend (the defaults while none runs).
const BackendSettings& backendSettings();
void stopBackend();
// A backend that could not write a file it was asked for (--audio-out) says so with a message and
// notes it here as it stops; the run then ends with status 1. Cleared as a backend starts.
void noteBackendWriteFault();
bool backendWriteFaulted();

// Defined by each executable that starts backends by name: registers the backends built into it.
void registerCompiledBackends();
