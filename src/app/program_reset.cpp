// Every part's own reset, in the order that lets each find the others still standing.
#include "app/program_reset.h"

#include "app/clear_times.h"
#include "app/hint.h"
#include "input/event_front.h"
#include "input/playback.h"
#include "input/recorder.h"
#include "pack/pack.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/display.h"
#include "platform/input.h"
#include "screens/overlay.h"
#include "screens/screens.h"
#include "world/world.h"

void resetProgram() {
  stopPlayback();
  stopRecording();
  unmountPack();
  releaseDevices();
  stopBackend();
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
  showFrames(true);
  setFlipCount(0);
}
