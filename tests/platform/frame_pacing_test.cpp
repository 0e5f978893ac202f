// The pacing of display frames to 1/60 s slots: displays of 30 to 240 Hz, jittered timestamps,
// clocks a little off 60 Hz and stalls, each checked for lost frames and for flips beyond 60 a
// second.
#include "platform/frame_pacing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The timestamps of a display at `hz`, each moved by up to `jitter` ms either way (a fixed
// generator), with an optional gap of `stallMs` after frame `stallAt`.
std::vector<double> frameTimes(double hz, double jitter, double seconds, int32_t stallAt = -1,
                               double stallMs = 0) {
  std::vector<double> times;
  uint32_t state = 12345;
  const int32_t count = static_cast<int32_t>(seconds * hz);
  for (int32_t i = 0; i < count; i++) {
    state = state * 1664525u + 1013904223u;
    const double unit = (state >> 8) / double(1 << 24) * 2 - 1;
    const double late = stallAt >= 0 && i > stallAt ? stallMs : 0;
    times.push_back(1000.0 + i * 1000.0 / hz + unit * jitter + late);
  }
  return times;
}

std::vector<bool> pace(const std::vector<double>& times) {
  FramePacing pacing;
  std::vector<bool> flips;
  for (double time : times) flips.push_back(paceFrame(pacing, time));
  return flips;
}

// The most flips in any second, counted from each flip (61 when both ends of a second flip).
int32_t mostFlipsInOneSecond(const std::vector<double>& times, const std::vector<bool>& flips) {
  int32_t most = 0;
  for (size_t i = 0; i < times.size(); i++) {
    if (!flips[i]) continue;
    int32_t count = 0;
    for (size_t j = i; j < times.size() && times[j] < times[i] + 1000; j++) count += flips[j];
    if (count > most) most = count;
  }
  return most;
}

TEST(FramePacingTest, DisplaysOfEachRateGetSixtyFlipsASecondAtMost) {
  struct Case {
    const char* display;
    double hz, jitter;
    int32_t fewestFlips, mostFlips;  // in 60 s
    int32_t framesBetweenFlips[2];   // the shortest and longest run from one flip to the next
  };
  const Case cases[] = {
      {"60 Hz", 60, 0, 3600, 3600, {1, 1}},
      {"60 Hz, jittered", 60, 2, 3600, 3600, {1, 1}},
      {"59.94 Hz, jittered", 59.94, 1, 3596, 3596, {1, 1}},
      {"30 Hz", 30, 1, 1800, 1800, {1, 1}},
      {"120 Hz, jittered", 120, 1.5, 3600, 3600, {2, 2}},
      {"144 Hz, jittered", 144, 1, 3599, 3600, {2, 3}},
      {"240 Hz, jittered", 240, 0.5, 3599, 3601, {3, 5}},
      // Faster than 60 Hz: a frame now and then has no slot of its own.
      {"60.05 Hz", 60.05, 0.1, 3580, 3600, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    const std::vector<double> times = frameTimes(c.hz, c.jitter, 60);
    const std::vector<bool> flips = pace(times);
    int32_t count = 0, shortest = 1 << 30, longest = 0, last = -1;
    for (int32_t i = 0; i < int32_t(flips.size()); i++) {
      if (!flips[i]) continue;
      count++;
      if (last >= 0 && i - last < shortest) shortest = i - last;
      if (last >= 0 && i - last > longest) longest = i - last;
      last = i;
    }
    EXPECT_TRUE(flips[0]);
    EXPECT_GE(count, c.fewestFlips);
    EXPECT_LE(count, c.mostFlips);
    EXPECT_EQ(shortest, c.framesBetweenFlips[0]);
    EXPECT_EQ(longest, c.framesBetweenFlips[1]);
    EXPECT_LE(mostFlipsInOneSecond(times, flips), 61);
  }
}

// After a stall of a few display frames the frames go on as before: every one on a 60 Hz display,
// every second one on a 120 Hz display, without a burst to make up for the slots that passed.
TEST(FramePacingTest, StallsNeitherLoseFramesNorBringBursts) {
  for (int32_t missing : {1, 2, 3, 5, 12}) {
    SCOPED_TRACE(missing);
    const std::vector<double> at60 = frameTimes(60, 0.5, 3, 90, missing * 1000.0 / 60);
    const std::vector<bool> flips60 = pace(at60);
    for (size_t i = 0; i < flips60.size(); i++) EXPECT_TRUE(flips60[i]) << "frame " << i;

    // The stall follows a frame that flipped.
    const std::vector<double> at120 = frameTimes(120, 0.5, 3, 180, missing * 1000.0 / 120);
    const std::vector<bool> flips120 = pace(at120);
    ASSERT_TRUE(flips120[180]);
    double lastFlip = at120[180];
    for (size_t i = 181; i < flips120.size(); i++) {
      if (!flips120[i]) continue;
      EXPECT_GT(at120[i] - lastFlip, 0.75 * pacingPeriod) << "frame " << i;
      lastFlip = at120[i];
    }
    EXPECT_LE(mostFlipsInOneSecond(at120, flips120), 61);
  }
}

// Frames stamped right on the slot boundaries, a hair early or late, each take their own slot.
TEST(FramePacingTest, FramesAroundTheBoundaryKeepTheirSlots) {
  FramePacing pacing;
  EXPECT_TRUE(paceFrame(pacing, 500));
  const double offsets[] = {-0.05, 0.05, -3.9, 3.9, 0, -2, 2};
  for (int32_t i = 0; i < 7; i++)
    EXPECT_TRUE(paceFrame(pacing, 500 + (i + 1) * pacingPeriod + offsets[i])) << i;
  // A frame half a slot after the last one is the in-between frame of a faster display.
  EXPECT_FALSE(paceFrame(pacing, 500 + 7.5 * pacingPeriod));
}

}  // namespace

namespace {

// A display that sleeps to its slots: a flip that comes early sleeps to the slot, one period
// after the previous slot (a late wake-up is not carried on); one within a millisecond of its
// slot, late, or after a pause presents at once and starts the cadence afresh.
TEST(SlotWait, SleepsToTheNextSlotAndStartsAfreshAfterALateFlip) {
  const double period = pacingPeriod;
  struct Step {
    double time;
    double wait;
  } steps[] = {
      {100, 0},                        // the first flip: at once
      {102, period - 2},               // early: to the slot
      {100 + period + 3, period - 3},  // woke late: the next slot keeps its cadence
      {100 + 3 * period - 0.5, 0},     // within a millisecond: at once, afresh
      {100 + 3 * period - 0.5 + 1, period - 1},
      {1000, 0},                  // a pause: at once, afresh
      {1000 + period + 0.25, 0},  // late: at once, afresh
  };
  FramePacing pacing;
  for (const Step& step : steps)
    EXPECT_NEAR(slotWait(pacing, step.time), step.wait, 1e-9) << step.time;
}

}  // namespace

TEST(FramePacingTest, AnAssistSpeedStretchesTheSlotsOnEveryDisplay) {
  struct {
    int32_t percent;
    double hz;
    int32_t flips;  // in 10 s
  } cases[] = {{50, 60, 300}, {50, 144, 300}, {75, 60, 450}, {75, 120, 450}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.percent << " % on " << c.hz << " Hz");
    setPacingShare(c.percent);
    const std::vector<double> times = frameTimes(c.hz, 0.5, 10);
    const std::vector<bool> flips = pace(times);
    int32_t count = 0;
    for (bool flip : flips) count += flip;
    EXPECT_NEAR(count, c.flips, 2);
    // A display that sleeps: each wait reaches the next stretched slot.
    FramePacing sleeping;
    double now = 1000;
    slotWait(sleeping, now);
    for (int32_t i = 0; i < 10; i++) {
      now += 2;  // the frame's work
      now += slotWait(sleeping, now);
    }
    EXPECT_NEAR(now, 1000 + 10 * pacingPeriod * 100 / c.percent, 0.01);
  }
  setPacingShare(100);
}
