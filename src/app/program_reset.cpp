// Every part's own reset, in the order that lets each find the others still standing.
#include "app/program_reset.h"

#include "app/clear_times.h"
#include "app/hint.h"
#include "assist/assist.h"
#include "input/device_input.h"
#include "input/event_front.h"
#include "input/playback.h"
#include "input/recorder.h"
#include "pack/pack.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/display.h"
#include "platform/frame_pacing.h"
#include "platform/input.h"
#include "platform/speech.h"
#include "screens/overlay.h"
#include "screens/screens.h"
#include "world/world.h"

// The session parts go first: playback, recording, the pack, then the devices and the backend. The
// rest puts global values back to their starting state, so a second run in the same process
// inherits nothing from them.
void resetProgram() {
  stopPlayback();
  stopRecording();
  unmountPack();
  releaseDevices();
  stopBackend();
  // A value-initialised Backend replaces the stopped one, so none of its entries stay installed.
  installBackend(Backend{});
  resetWorld();
  resetScreens();
  resetOverlays();
  resetHints();
  stopClearTimes();
  inputReset();
  installEventFront();
  resetEventFront();
  replayClock(false, 0);
  setClockPace(100);
  setPacingShare(100);
  showFrames(true);
  setFlipCount(0);
  assists = Assists{};
  setSendByClick(false);
  setSpeechAloud(false);
}
