// The play frame allocates nothing: every allocation of the binary is counted while frames run.
#include <cstdlib>
#include <new>

#include "app/hint.h"
#include "platform/keys.h"
#include "play_fixture.h"

// The replacements pair malloc with free themselves; some compilers take that for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
bool counting = false;
long allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  if (counting) allocations++;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using AllocationTest = PlayTest;

TEST_F(AllocationTest, ABusyStageRunsHundredsOfFramesWithoutAllocating) {
  addUnit(kindLeader, 150, 120);
  for (int32_t i = 0; i < 12; i++) addUnit(static_cast<int8_t>(1 + i % 4), 260 + 25 * i, 200);
  // Six charged units side by side, so their auras meet as they grow.
  const int8_t elements[4] = {3, 8, 20, 40};
  for (int32_t i = 0; i < 6; i++) {
    Actor& unit = units[1 + i];
    if (unit.kind == 4) continue;
    const int32_t spell = i % 4;
    unit.state = static_cast<int8_t>(10 * (spell + 1));
    unit.reach = Rect{-5, -5, 5, 5};
    auras[1 + i] = Aura{1, 0, 0, elements[spell], Rect{0, 0, 0, 0}};
  }
  units[8].state = unitDead;
  units[8].hp = 0;
  unitCount = 13;
  for (int8_t kind = 0; kind < 5; kind++) {
    addObject(kind, 300 + 40 * kind, 300);
    addObject(kind, 320 + 40 * kind, 330);
  }
  addObject(kindPatroller, 330, 250);
  timeLimit = 1000;

  counting = true;
  for (int32_t frame = 0; frame < 400; frame++) {
    // Scroll about, drag and click about the field, and change spells.
    key(frame % 100 < 50 ? keyRight : keyLeft, frame % 10 < 5);
    mouse(100 + frame % 300, 150 + frame % 200);
    key(keyLeftButton, frame % 7 < 3);
    key(keyRightButton, frame % 11 == 0);
    key(keyZ, frame % 13 == 0);
    playFrame();
    if (currentScene != playFrame) break;
  }
  counting = false;
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(currentScene, playFrame);
}

// A hint asked in play searches thousands of frames from the moment, all in buffers made before.
TEST_F(AllocationTest, AHintAskedInPlayAllocatesNothing) {
  addUnit(kindLeader, 60, 60);
  addUnit(kindStriker, 90, 150);
  addUnit(kindScout, 150, 90);
  addObject(kindGoal, 375, 255);
  timeLimit = 120;
  startHints(true, false);
  prepareHints();
  frames(10);
  static TraceText trace;
  counting = true;
  key(keyH, true);
  hintTurn();
  playFrame();
  key(keyH, false);
  for (int32_t frame = 0; frame < 20; frame++) {
    hintTurn();
    playFrame();
  }
  counting = false;
  writeHintTrace(&trace);
  EXPECT_EQ(allocations, 0);
  EXPECT_NE(std::string(trace.bytes, trace.size).find(",\"hint\":["), std::string::npos);
}

}  // namespace
