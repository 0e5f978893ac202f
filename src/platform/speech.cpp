// The screens' lines handed to the backend's voice and to the stand-in file.
#include "platform/speech.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"

namespace {

// Cuts each line to maxSpokenLine bytes and hands it to the installed voice, and also to a log
// file while speech is aloud. The file is opened at the first line read aloud, and a failed or
// unset path is not tried again.
SpeechDriver* voice = nullptr;
bool aloud = false;
std::FILE* spokenFile = nullptr;
bool spokenFileTried = false;

void writeToStandIn(const char* line) {
  if (!spokenFileTried) {
    spokenFileTried = true;
    const char* path = std::getenv("AURA_SPEECH_LOG");
    if (path && path[0]) spokenFile = openFile(path, "wb");
  }
  if (!spokenFile) return;
  std::fputs(line, spokenFile);
  std::fputc('\n', spokenFile);
  std::fflush(spokenFile);
}

}  // namespace

void installSpeechDriver(SpeechDriver* driver) {
  voice = driver;
}

void setSpeechAloud(bool on) {
  aloud = on;
}

bool speechAloud() {
  return aloud;
}

void announce(const char* line) {
  char cut[maxSpokenLine + 1];
  std::strncpy(cut, line, maxSpokenLine);
  // strncpy adds no terminator when the line fills all 400 bytes.
  cut[maxSpokenLine] = 0;
  if (aloud) writeToStandIn(cut);
  if (voice) voice->say(cut, aloud);
}
