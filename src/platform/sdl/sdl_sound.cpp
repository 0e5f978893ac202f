// The SDL2 backend's sound driver: SDL's audio device at 44100 Hz 16-bit stereo, fed by our mixer.
#include <cstdio>

#include "platform/sdl/sdl_drivers.h"
#include "platform/sound_device.h"

namespace {

// Opens an SDL audio device whose callback asks the mixer for samples, and keeps its id in audio_,
// where zero means no device and turns close, lock and unlock into no-ops. A request of 4096 bytes
// is 1024 stereo frames of 4 bytes.
void audioCallback(void*, Uint8* stream, int length) {
  mixSound(reinterpret_cast<int16_t*>(stream), length / 4);
}

}  // namespace

bool SdlSound::openOutput() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "aura-tactics: warning: %s\n", SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = outputRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = audioCallback;
  SDL_AudioSpec have{};
  // Allowed changes are 0, so SDL converts for the hardware and the callback keeps the requested
  // format.
  audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (audio_ == 0) {
    std::fprintf(stderr, "aura-tactics: warning: cannot open the audio device: %s\n",
                 SDL_GetError());
    return false;
  }
  SDL_PauseAudioDevice(audio_, 0);
  return true;
}

void SdlSound::closeOutput() {
  if (audio_) SDL_CloseAudioDevice(audio_);
  audio_ = 0;
}

void SdlSound::lockOutput() {
  if (audio_) SDL_LockAudioDevice(audio_);
}

void SdlSound::unlockOutput() {
  if (audio_) SDL_UnlockAudioDevice(audio_);
}
