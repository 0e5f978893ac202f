// The pacing of flips to slots of 1/60 s, by frame or by sleeping.
#include "platform/frame_pacing.h"

namespace {

constexpr double earlyTolerance = pacingPeriod / 4;
constexpr double lateLimit = pacingPeriod / 4;
constexpr double waitTolerance = 1;

}  // namespace

bool paceFrame(FramePacing& pacing, double time) {
  if (pacing.started && time < pacing.nextSlot - earlyTolerance) return false;
  if (!pacing.started || time - pacing.nextSlot >= lateLimit)
    pacing.nextSlot = time + pacingPeriod;
  else
    pacing.nextSlot += pacingPeriod;
  pacing.started = true;
  return true;
}

double slotWait(FramePacing& pacing, double time) {
  const double slot = pacing.nextSlot;
  if (!pacing.started || time + waitTolerance >= slot || slot - time > pacingPeriod) {
    pacing.started = true;
    pacing.nextSlot = time + pacingPeriod;
    return 0;
  }
  pacing.nextSlot = slot + pacingPeriod;
  return slot - time;
}
