// The desktop's voice on Windows: SAPI's default voice, made when the first line is read aloud.
#pragma once

#include "platform/speech.h"

struct ISpVoice;

class SapiVoice : public SpeechDriver {
 public:
  ~SapiVoice() override;
  void say(const char* line, bool aloud) override;

 private:
  bool tried_ = false;
  bool comStarted_ = false;
  ISpVoice* voice_ = nullptr;
};
