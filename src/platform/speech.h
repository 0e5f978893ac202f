// The screens' lines for a listener: each backend may install a voice (speech-dispatcher on Linux,
// SAPI on Windows, the page's live region and its speech). With speech = yes the lines are read
// aloud; the page's region takes every line either way, for a screen reader.
#pragma once

#include <cstddef>

class SpeechDriver {
 public:
  virtual ~SpeechDriver() = default;
  // One line, replacing whatever was still being read. Aloud is false where only a region that
  // a screen reader follows is to have it.
  virtual void say(const char* line, bool aloud) = 0;
};

// The running backend's voice (null: none); the backend's start and stop set it.
void installSpeechDriver(SpeechDriver* driver);
// speech = yes.
void setSpeechAloud(bool aloud);
bool speechAloud();

// The longest line said; a longer one is cut.
constexpr size_t maxSpokenLine = 400;

// A screen's line. With speech aloud and $AURA_SPEECH_LOG naming a file, each line also goes into
// that file, one a line (a stand-in voice for tests and for players' own tools).
void announce(const char* line);
