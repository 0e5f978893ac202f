// The SDL2 backend: starts SDL's video (refusing the drivers that show nothing), makes the
// display, input, clock and sound drivers of sdl_drivers.h and registers them as "sdl"; the loop
// is the program's plain one.
#include "platform/sdl/sdl_backend.h"

#include <cstdio>
#include <cstring>

#include "platform/sdl/sdl_devices.h"
#include "platform/sdl/sdl_drivers.h"
#include "platform/sdl/sdl_speech.h"

namespace {

// The drivers, made by start and deleted by stop in the program's own way out: never by a static
// destructor, which an exit from inside Xlib would run there.
struct SdlDrivers {
  explicit SdlDrivers(const BackendSettings& settings)
      : display(settings), input(display) {}
  ~SdlDrivers() {
    sound.closeOutput();
    display.closeWindow();
    closeSdlDevices();
    SDL_Quit();
  }
  SdlDisplay display;
  SdlInput input;
  SdlClock clock;
  SdlSound sound;
  SpeechDispatcherVoice speech;
};

SdlDrivers* sdl = nullptr;

bool startVideo() {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "aura-tactics: cannot start the display: %s\n", SDL_GetError());
    return false;
  }
  // SDL falls back to drivers that show nothing; a player without a display should be told.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!SDL_getenv("SDL_VIDEODRIVER") && driver &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    std::fprintf(stderr, "aura-tactics: no display found (is DISPLAY set?); use --headless\n");
    SDL_Quit();
    return false;
  }
  return true;
}

void stop() {
  installBackend(Backend{});
  installSpeechDriver(nullptr);
  delete sdl;
  sdl = nullptr;
}

bool start(const BackendSettings& settings) {
  stop();
  if (!startVideo()) return false;
  sdl = new SdlDrivers(settings);
  openSdlDevices(settings.virtualPad);
  installBackend(Backend{"sdl", &sdl->display, &sdl->input, &sdl->clock, &sdl->sound, nullptr});
  installSpeechDriver(&sdl->speech);
  return true;
}

}  // namespace

void registerSdlBackend() {
  registerBackend("sdl", start, stop);
}
