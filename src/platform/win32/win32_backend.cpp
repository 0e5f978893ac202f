// The Win32 backend: makes the display, input, clock and sound drivers of win32_drivers.h and
// registers them as "win32"; the loop is the program's plain one. Registering also installs the
// system routines of Windows and attaches to the starter's console.
#include "platform/win32/win32_backend.h"

#include <fcntl.h>
#include <io.h>

#include <memory>

#include "platform/win32/win32_devices.h"
#include "platform/win32/win32_drivers.h"
#include "platform/win32/win32_speech.h"

namespace {

struct Win32Drivers {
  explicit Win32Drivers(const BackendSettings& settings)
      : display(settings), input(display) {
    openXInputPads();
  }
  ~Win32Drivers() {
    closeXInputPads();
    sound.closeOutput();
    display.closeWindow();
  }
  Win32Clock clock;  // first made, last gone: the timer's resolution spans the others
  Win32Display display;
  Win32Input input;
  Win32Sound sound;
  SapiVoice speech;
};

std::unique_ptr<Win32Drivers> win32;

void stop() {
  installBackend(Backend{});
  installSpeechDriver(nullptr);
  win32.reset();
}

bool start(const BackendSettings& settings) {
  stop();
  win32 = std::make_unique<Win32Drivers>(settings);
  installBackend(
      Backend{"win32", &win32->display, &win32->input, &win32->clock, &win32->sound, nullptr});
  installSpeechDriver(&win32->speech);
  return true;
}

}  // namespace

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (win32) return win32->input.handle(window, message, wParam, lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

void registerWin32Backend() {
  installWindowsSystem();
  // What the game writes to its standard streams (stage dumps, messages) keeps its "\n" line ends.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  registerBackend("win32", start, stop);
}
