// The desktop's voice on Linux: speech-dispatcher's client library, loaded when the first line is
// read aloud, so the game runs (silently) where it is not installed.
#pragma once

#include "platform/speech.h"

class SpeechDispatcherVoice : public SpeechDriver {
 public:
  ~SpeechDispatcherVoice() override;
  void say(const char* line, bool aloud) override;

 private:
  bool tried_ = false;
  void* library_ = nullptr;
  void* connection_ = nullptr;
};
