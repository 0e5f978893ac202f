// The web backend's sound: Web Audio (an audio worklet, or a script node where worklets are
// missing) asking the game's mixer for its frames.
#include <emscripten/emscripten.h>

#include <cstdio>

#include "platform/sound_device.h"
#include "platform/web/page_calls.h"
#include "platform/web/web_drivers.h"

namespace {

constexpr int32_t mixFramesMax = 16384;
int16_t mixBuffer[2 * mixFramesMax];

}  // namespace

bool WebSound::openOutput() {
  if (!auraOpenAudio()) {
    std::fprintf(stderr, "aura-tactics: warning: this browser has no Web Audio\n");
    return false;
  }
  return true;
}

void WebSound::closeOutput() {
  auraCloseAudio();
}

// Called by the page's audio output: mixes the next frames and returns where they are.
extern "C" EMSCRIPTEN_KEEPALIVE int16_t* auraMixAudio(int32_t frames) {
  if (frames < 0) frames = 0;
  if (frames > mixFramesMax) frames = mixFramesMax;
  mixSound(mixBuffer, frames);
  return mixBuffer;
}
