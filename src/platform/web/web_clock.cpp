// The web backend's clock: the page's high-resolution time since the backend started.
#include <emscripten/emscripten.h>

#include "platform/web/web_drivers.h"

WebClock::WebClock() : start_(emscripten_get_now()) {}

uint32_t WebClock::milliseconds() {
  return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now() - start_));
}
