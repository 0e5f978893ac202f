// SAPI through COM: each line spoken asynchronously, cutting off the one before.
#include "platform/win32/win32_speech.h"

#include <windows.h>
#include <sapi.h>

#include <cstdio>

namespace {

// The SpVoice class and its interface, as SAPI registers them.
const CLSID spVoiceClass = {0x96749377, 0x3391, 0x11D2, {0x9E, 0xE3, 0x00, 0xC0, 0x4F, 0x79, 0x73, 0x96}};
const IID spVoiceInterface = {0x6C44DF74, 0x72B9, 0x4992, {0xA1, 0xEC, 0xEF, 0x99, 0x6E, 0x04, 0x22, 0xD4}};

}  // namespace

SapiVoice::~SapiVoice() {
  // The voice is released first, since its COM apartment has to outlast it.
  if (voice_) voice_->Release();
  if (comStarted_) CoUninitialize();
}

void SapiVoice::say(const char* line, bool aloud) {
  if (!aloud) return;
  if (!tried_) {
    // Set before the attempt, so a failure is neither retried nor warned of again.
    tried_ = true;
    // Fails when the thread already runs COM in another mode; the voice is still tried, and the
    // destructor skips CoUninitialize.
    comStarted_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    void* made = nullptr;
    if (FAILED(CoCreateInstance(spVoiceClass, nullptr, CLSCTX_ALL, spVoiceInterface, &made)))
      made = nullptr;
    voice_ = static_cast<ISpVoice*>(made);
    if (!voice_)
      std::fprintf(stderr, "aura-tactics: warning: speech = yes, but Windows offers no voice\n");
  }
  if (!voice_) return;
  wchar_t wide[maxSpokenLine + 1];
  const int length = MultiByteToWideChar(CP_UTF8, 0, line, -1, wide, maxSpokenLine + 1);
  // The count includes the terminating zero: an empty line gives 1 and still cuts off the speech
  // before it, while text too long for the buffer gives 0 and is skipped.
  if (length <= 0) return;
  voice_->Speak(wide, SPF_ASYNC | SPF_PURGEBEFORESPEAK, nullptr);
}
