// The pacing of flips to slots of 1/60 s, by frame or by sleeping.
#include "platform/frame_pacing.h"

namespace {

constexpr double earlyTolerance = pacingPeriod / 4;
constexpr double lateLimit = pacingPeriod / 4;
constexpr double waitTolerance = 1;

double period = pacingPeriod;

}  // namespace

void setPacingShare(int32_t percent) {
  period = percent >= 1 && percent < 100 ? pacingPeriod * 100 / percent : pacingPeriod;
}

double slotPeriod() {
  return period;
}

bool paceFrame(FramePacing& pacing, double time) {
  if (pacing.started && time < pacing.nextSlot - earlyTolerance) return false;
  // Stretched slots fall between the display's frames: a frame up to one 60 Hz frame after its
  // slot is on time.
  const double late = period > pacingPeriod ? pacingPeriod + lateLimit : lateLimit;
  if (!pacing.started || time - pacing.nextSlot >= late)
    pacing.nextSlot = time + period;
  else
    pacing.nextSlot += period;
  pacing.started = true;
  return true;
}

double slotWait(FramePacing& pacing, double time) {
  const double slot = pacing.nextSlot;
  if (!pacing.started || time + waitTolerance >= slot || slot - time > period) {
    pacing.started = true;
    pacing.nextSlot = time + period;
    return 0;
  }
  pacing.nextSlot = slot + period;
  return slot - time;
}
