// Playback: the events of a script become input, window messages and clock readings, flip by flip.
#include "input/playback.h"

#include <vector>

#include "platform/clock.h"
#include "input/device_input.h"
#include "platform/input.h"
#include "platform/window.h"

namespace {

std::vector<ScriptEvent> playing;
size_t nextEvent = 0;
bool active = false;
bool clockFromScript = false;
// A recording holds what the game was given; a script's buttons are the player's, and go through
// the pointer's mapping as a mouse's would.
bool recordingPlays = false;
uint32_t lastReading = 0;

}  // namespace

void startPlayback(const ParsedScript& script) {
  playing = script.events;
  nextEvent = 0;
  active = true;
  clockFromScript = script.hasClock;
  recordingPlays = script.hasClock;
  lastReading = 0;
  replayClock(clockFromScript, 0);
}

void stopPlayback() {
  playing.clear();
  nextEvent = 0;
  active = false;
  clockFromScript = false;
  recordingPlays = false;
  replayClock(false, 0);
}

void applyPlayback(uint64_t presentedFlips) {
  while (nextEvent < playing.size() && playing[nextEvent].flip <= presentedFlips) {
    const ScriptEvent& event = playing[nextEvent++];
    switch (event.type) {
      case ScriptEvent::keyEvent:
        inputKeyEvent(event.key, event.down);
        if (event.down) postWindowMessage(messageKeyDown, static_cast<uintptr_t>(event.key));
        break;
      case ScriptEvent::buttonEvent:
        if (recordingPlays)
          inputKeyEvent(event.key, event.down);
        else
          scriptButton(event.key, event.down);
        break;
      case ScriptEvent::mouseEvent:
        inputMouseMotion(event.x, event.y);
        break;
      case ScriptEvent::closeEvent:
        postWindowMessage(messageClose, 0);
        break;
      case ScriptEvent::clockEvent:
        if (clockFromScript) replayClock(true, lastReading = event.clock);
        break;
      case ScriptEvent::focusLossEvent:
        postWindowMessage(messageKillFocus, 0);
        break;
      case ScriptEvent::dropEvent:
        // The replay's own pack stands for the file that was dropped.
        postDroppedFile("");
        break;
      case ScriptEvent::hintEvent:
        // The hint key's own events ask for it again.
        break;
      case ScriptEvent::touchDownEvent:
        fingerDown(event.key, event.x, event.y);
        break;
      case ScriptEvent::touchMoveEvent:
        fingerMove(event.key, event.x, event.y);
        break;
      case ScriptEvent::touchUpEvent:
        fingerUp(event.key);
        break;
      case ScriptEvent::padButtonChange:
        padButtonEvent(event.key, event.down);
        break;
      case ScriptEvent::padAxisChange:
        padAxisEvent(event.key, event.x);
        break;
    }
  }
  // A recording that has run out (its last reading held through the interval it names): the run
  // goes on with the backend's clock from that reading (headless: the virtual clock), so --frames,
  // Escape and the game's own pacing still work.
  if (clockFromScript && nextEvent == playing.size() &&
      (playing.empty() || playing.back().flip < presentedFlips)) {
    continueClockFrom(lastReading);
    clockFromScript = false;
  }
}

void savePlayback(PlaybackPosition* position) {
  *position = PlaybackPosition{nextEvent, active, clockFromScript, lastReading};
}

void restorePlayback(const PlaybackPosition& position) {
  nextEvent = position.nextEvent < playing.size() ? position.nextEvent : playing.size();
  active = position.active;
  clockFromScript = position.clockFromScript;
  lastReading = position.lastReading;
}

const std::vector<ScriptEvent>& playbackEvents() {
  return playing;
}

void takeOverPlayback(const std::vector<ScriptEvent>& events) {
  if (clockFromScript) continueClockFrom(lastReading);
  clockFromScript = false;
  playing = events;
  nextEvent = 0;
  active = !events.empty();
}

bool playbackActive() {
  return active;
}
