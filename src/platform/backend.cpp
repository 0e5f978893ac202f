// The one installed backend.
#include "platform/backend.h"

namespace {
Backend* installed = nullptr;
}

void installBackend(Backend* backend) {
  installed = backend;
}

Backend* currentBackend() {
  return installed;
}

AudioLock::AudioLock() {
  if (installed) installed->lockAudio();
}

AudioLock::~AudioLock() {
  if (installed) installed->unlockAudio();
}
