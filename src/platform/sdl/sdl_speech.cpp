// speech-dispatcher through libspeechd, opened by dlopen: the four calls the game needs.
#include "platform/sdl/sdl_speech.h"

#include <dlfcn.h>

#include <cstdio>

namespace {

// libspeechd's calls as its header declares them (SPD_MODE_SINGLE is 0, SPD_TEXT is 3).
using OpenCall = void* (*)(const char*, const char*, const char*, int);
using SayCall = int (*)(void*, int, const char*);
using CancelCall = int (*)(void*);
using CloseCall = void (*)(void*);
constexpr int singleMode = 0;
constexpr int textPriority = 3;

// The cast checks nothing, so the type given must match the library's own signature. dlsym gives
// null for a name the library lacks, which is why callers test the result before using it.
template <typename Call>
Call symbol(void* library, const char* name) {
  return reinterpret_cast<Call>(dlsym(library, name));
}

}  // namespace

SpeechDispatcherVoice::~SpeechDispatcherVoice() {
  // The connection goes first: spd_close is code inside the library, so it could not run once
  // dlclose had unloaded it.
  if (connection_)
    if (CloseCall close = symbol<CloseCall>(library_, "spd_close")) close(connection_);
  if (library_) dlclose(library_);
}

void SpeechDispatcherVoice::say(const char* line, bool aloud) {
  if (!aloud) return;
  if (!tried_) {
    // Set before the attempt, so a failure is final for this object: the warning is printed once
    // and later lines stop at the connection test below.
    tried_ = true;
    library_ = dlopen("libspeechd.so.2", RTLD_NOW | RTLD_LOCAL);
    OpenCall open = library_ ? symbol<OpenCall>(library_, "spd_open") : nullptr;
    connection_ = open ? open("aura-tactics", "main", nullptr, singleMode) : nullptr;
    if (!connection_)
      std::fprintf(stderr,
                   "aura-tactics: warning: speech = yes, but speech-dispatcher cannot be reached "
                   "(is the speech-dispatcher package installed?)\n");
  }
  if (!connection_) return;
  CancelCall cancel = symbol<CancelCall>(library_, "spd_cancel");
  SayCall speak = symbol<SayCall>(library_, "spd_say");
  // Dropping the unfinished line first lets the new one replace it instead of queueing behind it.
  if (cancel) cancel(connection_);
  if (speak) speak(connection_, textPriority, line);
}
