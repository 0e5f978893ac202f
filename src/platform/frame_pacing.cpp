// The pacing of display frames to slots of 1/60 s.
#include "platform/frame_pacing.h"

namespace {

constexpr double earlyTolerance = pacingPeriod / 4;
constexpr double lateLimit = pacingPeriod / 4;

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
