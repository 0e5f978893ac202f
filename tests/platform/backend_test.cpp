// The backend registry and the main loop's driver: start by name, no fallback, one backend at a
// time, and a loop that turns until quit and then shuts down once.
#include "platform/backend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> calls;

bool startFirst(const BackendSettings& settings) {
  calls.push_back("start first " + std::to_string(settings.scale));
  return true;
}
void stopFirst() {
  calls.push_back("stop first");
}
bool startRefusing(const BackendSettings&) {
  calls.push_back("start refusing");
  return false;
}
void stopRefusing() {
  calls.push_back("stop refusing");
}

TEST(BackendRegistry, StartsByNameStopsTheRunningOneAndNeverFallsBack) {
  registerBackend("first", startFirst, stopFirst);
  registerBackend("refusing", startRefusing, stopRefusing);
  EXPECT_EQ(registeredBackendNames(), "first, refusing");
  EXPECT_TRUE(backendRegistered("first"));
  EXPECT_FALSE(backendRegistered("fir"));

  BackendSettings settings;
  settings.scale = 3;
  calls.clear();
  ASSERT_TRUE(startBackend("first", settings));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(startBackend("sdl2", settings));
  const std::string message = testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("no backend named \"sdl2\""), std::string::npos) << message;
  EXPECT_NE(message.find("first, refusing"), std::string::npos) << message;
  // The running backend stops before another starts; one that refuses leaves none running.
  EXPECT_FALSE(startBackend("refusing", settings));
  stopBackend();
  EXPECT_EQ(calls, (std::vector<std::string>{"start first 3", "stop first", "start refusing"}));
  EXPECT_EQ(currentBackend().display, nullptr);

  // A second registration of a name replaces the first in its place.
  registerBackend("first", startRefusing, stopRefusing);
  EXPECT_EQ(registeredBackendNames(), "first, refusing");
  calls.clear();
  EXPECT_FALSE(startBackend("first", settings));
  EXPECT_EQ(calls, (std::vector<std::string>{"start refusing"}));
}

int turnsLeft = 0;
int turnsTaken = 0;
int ends = 0;

bool turn() {
  turnsTaken++;
  return --turnsLeft > 0;
}
void end() {
  EXPECT_EQ(turnsLeft, 0);
  ends++;
}

// A loop driver as a browser's: the host calls one turn per frame after run() has returned.
class FrameLoop : public LoopDriver {
 public:
  void run(LoopTurn t, LoopEnd e) override {
    turn_ = t;
    end_ = e;
  }
  bool frame() {
    if (!turn_()) {
      end_();
      return false;
    }
    return true;
  }
  LoopTurn turn_ = nullptr;
  LoopEnd end_ = nullptr;
};

TEST(MainLoop, TurnsUntilQuitThenEndsOnceWithEitherDriver) {
  installBackend(Backend{});
  turnsLeft = 4, turnsTaken = 0, ends = 0;
  runMainLoop(turn, end);
  EXPECT_EQ(turnsTaken, 4);
  EXPECT_EQ(ends, 1);

  FrameLoop frames;
  Backend backend;
  backend.loop = &frames;
  installBackend(backend);
  turnsLeft = 3, turnsTaken = 0, ends = 0;
  runMainLoop(turn, end);
  EXPECT_EQ(turnsTaken, 0);  // nothing runs until the host's first frame
  int frameCount = 1;
  while (frames.frame()) frameCount++;
  EXPECT_EQ(frameCount, 3);
  EXPECT_EQ(ends, 1);
  installBackend(Backend{});
}

}  // namespace
