// The play clock: playSeconds counts whole seconds of the millisecond clock, at most one a tick,
// across the clock's wrap.
#include "play_fixture.h"

namespace {

TEST_F(PlayTest, ClockCountsOneSecondInTheFirstTickThenAtMostOneACall) {
  resetWorld(worldClock);
  // Earlier screens have run for a while; the last counted second lies far back.
  headlessAdvanceClock(5'000'000);
  tickPlayClock();
  EXPECT_EQ(playSeconds, 1);

  struct Step {
    uint64_t advanceMs;
    int32_t seconds;
  } steps[] = {
      {16, 1},    {983, 1}, {1, 2},  // a second is 1000 ms since the last one counted
      {60000, 3},                    // a long stall counts one second, not sixty
      {0, 3},     {999, 3}, {1, 4},  // the reference moment is the reading, not a multiple of 1000
  };
  for (const Step& s : steps) {
    headlessAdvanceClock(s.advanceMs * 1000);
    tickPlayClock();
    EXPECT_EQ(playSeconds, s.seconds) << "after " << s.advanceMs << " ms more";
  }
  EXPECT_EQ(playClock.lastSecondTick, millisecondClock());
}

TEST_F(PlayTest, ClockTickSurvivesTheWrapOfTheMillisecondClock) {
  const uint32_t start = millisecondClock();
  playClock.lastSecondTick = start - 512u;  // 512 ms before now, across the wrap when now is small
  headlessAdvanceClock(487'000);
  tickPlayClock();
  EXPECT_EQ(playSeconds, 0);
  headlessAdvanceClock(1'000);
  tickPlayClock();
  EXPECT_EQ(playSeconds, 1);
  EXPECT_EQ(playClock.lastSecondTick, start + 488u);
}

TEST_F(PlayTest, ClockSkipsThePauseItWasToldOf) {
  const uint32_t start = millisecondClock();
  playClock.lastSecondTick = start;
  headlessAdvanceClock(600'000);
  const uint32_t frozenAt = millisecondClock();
  headlessAdvanceClock(5'000'000);  // five seconds paused
  resumePlayClock(frozenAt);
  tickPlayClock();  // the frame that resumes moves the last counted second past the pause
  EXPECT_EQ(playClock.lastSecondTick, start + 5000u);
  headlessAdvanceClock(399'000);
  tickPlayClock();
  EXPECT_EQ(playSeconds, 0);
  headlessAdvanceClock(1'000);  // 600 ms before the pause and 400 after: one second of play
  tickPlayClock();
  EXPECT_EQ(playSeconds, 1);
}

}  // namespace
