// The object pass: each kind's behaviour, pictures and animation periods, and destruction.
#include <cmath>

#include "play_fixture.h"

namespace {

using ObjectPassTest = PlayTest;

// Follows one grabber through its cycle: grab, approach, drain, let go by distance, grab again,
// kill. Holding shrinks its box from 15 to 8 pixels each way, and letting go restores it, so the
// box tells the same story as the order.
TEST_F(ObjectPassTest, GrabberHoldsDrainsKillsAndLetsGoBeyondAHundredPixels) {
  Actor& grabber = addObject(kindGrabber, 300, 300);
  Actor& unit = addUnit(kindGuard, 380, 300);
  playFrame();
  ASSERT_EQ(grabber.order, orderHolding);
  EXPECT_EQ(grabber.held, &unit);
  EXPECT_EQ(grabber.box.left, -8);

  // It follows until the boxes meet, then drains one hit point a frame.
  int32_t frameCount = 0;
  // The unit starts 80 pixels away, so the first frames only close the gap and cost no hit points.
  // The cap ends the loop if the boxes never meet.
  while (unit.hp == unit.hpMax && frameCount < 100) {
    playFrame();
    frameCount++;
  }
  ASSERT_LT(unit.hp, unit.hpMax);
  const int32_t hp = unit.hp;
  frames(10);
  EXPECT_EQ(unit.hp, hp - 10);
  EXPECT_NEAR(grabber.x, unit.x, 20.0);

  // 101 pixels apart is just out of range. The grabber must let go before it drains, so the hit
  // points stay as they were, and the next frame must not grab again.
  grabber.x = 300;
  grabber.y = 300;
  unit.x = 401;
  unit.y = 300;
  playFrame();
  EXPECT_EQ(grabber.order, orderFree);
  EXPECT_EQ(grabber.box.left, -15);
  EXPECT_EQ(unit.hp, hp - 10);
  playFrame();
  EXPECT_EQ(grabber.order, orderFree);
  unit.x = 400;  // bounds included
  playFrame();
  EXPECT_EQ(grabber.order, orderHolding);

  // A unit drained to 0 is killed in the next frame and let go.
  unit.x = grabber.x;
  unit.y = grabber.y;
  // The drain to 0 and the kill are separate steps: the check for an empty unit comes before the
  // drain, so the unit spends one frame with 0 hit points and its normal state.
  unit.hp = 1;
  playFrame();
  EXPECT_EQ(unit.hp, 0);
  EXPECT_EQ(unit.state, unitNormal);
  playFrame();
  EXPECT_EQ(unit.state, unitDead);
  EXPECT_EQ(grabber.order, orderFree);
  EXPECT_EQ(grabber.box.right, 15);
}

// A blast of kind 2 halves the grabber's step of 2 pixels and kind 3 quarters it, while the drain
// goes on. Kinds 4 and 11 stop both the drain and the approach.
TEST_F(ObjectPassTest, BlastsSlowTheGrabberAndAHardHitLeavesOnlyAJitter) {
  struct {
    float blastKind;  // 0: no blast
    int32_t expectDrain;
    double expectStep;  // toward the unit; 0 for a jitter
  } cases[] = {{0, 1, 2.0}, {2, 1, 1.0}, {3, 1, 0.5}, {4, 0, 0}, {11, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blastKind);
    startFieldStage();
    Actor& grabber = addObject(kindGrabber, 300, 300);
    // At 5 pixels the boxes already overlap, so one frame shows the drain and the step together.
    Actor& unit = addUnit(kindGuard, 305, 300);
    // The grab is set up by hand; order, held and box have to change together to match what a real
    // grab leaves behind.
    grabber.order = orderHolding;
    grabber.held = &unit;
    grabber.box = Rect{-8, -8, 8, 8};
    // Blasts made in the last frame act at the start of this one; this one covers only the grabber.
    if (c.blastKind != 0) blasts[0] = Blast{1, c.blastKind, Rect{300, 300, 300, 300}};
    playFrame();
    EXPECT_EQ(unit.hp, unit.hpMax - c.expectDrain);
    const double dx = grabber.x - 300;
    const double dy = grabber.y - 300;
    if (c.expectStep > 0) {
      EXPECT_NEAR(dx, c.expectStep, 1e-9);
      EXPECT_NEAR(dy, 0, 1e-9);
    } else {
      // The direction of the jitter is left open: one axis at least moves by a full pixel and
      // neither moves further.
      EXPECT_TRUE(std::fabs(dx) == 1.0 || std::fabs(dy) == 1.0);
      EXPECT_LE(std::fabs(dx), 1.0);
      EXPECT_LE(std::fabs(dy), 1.0);
    }
  }
}

// Letting go comes before the search for a new unit, in one pass. The caught unit has the lower
// index and stands right on the grabber, so the search has to rule it out by its state.
TEST_F(ObjectPassTest, AGrabberWhoseUnitIsCaughtLetsGoAndGrabsAnotherInTheSameFrame) {
  Actor& grabber = addObject(kindGrabber, 300, 300);
  Actor& caught = addUnit(kindStriker, 300, 300);
  Actor& other = addUnit(kindGuard, 380, 300);
  caught.state = unitCaught;
  grabber.order = orderHolding;
  grabber.held = &caught;
  grabber.box = Rect{-8, -8, 8, 8};
  playFrame();
  EXPECT_EQ(grabber.order, orderHolding);
  EXPECT_EQ(grabber.held, &other);
}

// The range includes its bound: 20 is caught, 20.5 is not. Units under spells 0 and 3 can be
// caught and lose their aura, but one under spell 2 cannot, nor can a dead one.
TEST_F(ObjectPassTest, CatcherCatchesWithinTwentyPixelsAndTakesTheUnitAfter1200Frames) {
  struct {
    int8_t state;
    double dx;
    bool caught;
  } cases[] = {{unitNormal, 20, true}, {unitNormal, 20.5, false}, {unitSpell0, 5, true},
               {unitSpell3, 5, true},  {unitSpell2, 5, false},    {unitDead, 5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << int{c.state} << " at " << c.dx);
    startFieldStage();
    Actor& catcher = addObject(kindCatcher, 300, 300);
    Actor& unit = addUnit(kindStriker, 300 + c.dx, 300);
    unit.state = c.state;
    // A charged state goes with an active aura, and the aura must be running for its end to show.
    if (c.state >= unitSpell0) auras[0] = Aura{1, 0, 0, 3, Rect{0, 0, 0, 0}};
    playFrame();
    EXPECT_EQ(catcher.order, c.caught ? 1 : 0);
    if (!c.caught) continue;
    EXPECT_EQ(unit.state, unitCaught);
    EXPECT_EQ(auras[0].active, 0);
  }

  startFieldStage();
  Actor& catcher = addObject(kindCatcher, 300, 300);
  Actor& unit = addUnit(kindStriker, 310, 300);
  playFrame();
  ASSERT_EQ(unit.state, unitCaught);
  // The first frame made the catch. From there the 1200 frames are three pictures of 400, and the
  // checks fall at 400, 800, 1199 and 1200.
  frames(400);
  EXPECT_EQ(catcher.animFrame, 1);
  frames(400);
  EXPECT_EQ(catcher.animFrame, 2);
  EXPECT_EQ(catcher.box.left, -7);
  frames(399);
  EXPECT_EQ(unit.state, unitCaught);
  EXPECT_EQ(catcher.x, unit.x);
  playFrame();
  EXPECT_EQ(unit.state, unitTaken);
}

// Only x is moved, so the anchor stays at 300. At 1.5 pixels a frame the 30 pixels take 20 frames,
// 1 + 19.
TEST_F(ObjectPassTest, PatrollerWalksBackToItsAnchor) {
  Actor& patroller = addObject(kindPatroller, 300, 300);
  patroller.x = 330;
  playFrame();
  EXPECT_NEAR(patroller.x, 328.5, 1e-3);
  EXPECT_NEAR(patroller.y, 300, 1e-3);
  frames(19);
  EXPECT_NEAR(patroller.x, 300, 0.01);
  EXPECT_NEAR(patroller.y, 300, 0.01);
}

// Touching includes the border: the goal reaches 30 pixels and the unit 10, so 40 kills and 41
// does not. Even a taken unit dies, while a lost one stays lost right at the centre.
TEST_F(ObjectPassTest, GoalKillsEveryLivingUnitThatTouchesIt) {
  struct {
    int8_t state;
    double dx;
    int8_t expectState;
  } cases[] = {{unitNormal, 40, unitDead},
               {unitNormal, 41, unitNormal},
               {unitSpell0, 40, unitDead},
               {unitTaken, 40, unitDead},
               {unitLost, 0, unitLost}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << int{c.state} << " at " << c.dx);
    startFieldStage();
    addObject(kindGoal, 300, 300);
    Actor& unit = addUnit(kindStriker, 300 + c.dx, 300);
    unit.state = c.state;
    if (c.state == unitSpell0) auras[0] = Aura{1, 1, 0, 2, Rect{0, 0, 0, 0}};
    playFrame();
    EXPECT_EQ(unit.state, c.expectState);
  }
}

// A sheet whose every pixel tells where it came from, so a drawn picture shows its rectangle.
uint8_t sheetPixel(int32_t x, int32_t y) {
  // The remainder keeps the value within a byte. One pixel to the right adds 7 and one down adds
  // 13, so a picture shifted by a pixel no longer matches: (240, 377) gives 55 and (241, 377)
  // gives 62.
  return static_cast<uint8_t>((x * 7 + y * 13) % 251);
}

// A failed lock returns from this helper alone; the calling test runs on with the failure
// recorded.
void fillSheet() {
  LockedSurface locked;
  ASSERT_EQ(lockSurface(surfaceSlotB, &locked), displayOk);
  for (int32_t y = 0; y < locked.height; y++) {
    for (int32_t x = 0; x < locked.width; x++)
      locked.pixels[y * locked.pitch + x] = sheetPixel(x, y);
  }
  unlockSurface(surfaceSlotB);
}

// Each case compares one drawn picture with its sheet rectangle, pixel by pixel. Where a period is
// given, it then times a whole round of the animation back to picture 0.
TEST_F(ObjectPassTest, ObjectsShowTheirPicturesCentredAndAnimateAtTheirPeriods) {
  struct {
    const char* name;
    int8_t kind;
    int8_t state;
    Rect box;
    int32_t animFrame;
    double targetX;
    Rect picture;
    int32_t period;  // frames per picture; 0 where the case only checks the picture
    int32_t count;
  } cases[] = {
      {"goal", 0, objectActive, {-30, -30, 30, 30}, 4, 0, {240, 377, 300, 437}, 40, 6},
      {"free grabber", 1, objectActive, {-15, -15, 15, 15}, 3, 0, {90, 284, 120, 314}, 10, 8},
      {"block", 2, objectActive, {-15, -15, 15, 15}, 11, 0, {330, 315, 360, 345}, 15, 12},
      {"patroller", 4, objectActive, {-15, -15, 15, 15}, 2, 300, {60, 346, 90, 376}, 40, 4},
      {"catcher", 3, objectActive, {-7, -7, 7, 7}, 2, 1, {243, 267, 257, 281}, 0, 0},
      {"breaking goal", 0, objectBreaking, {-45, -45, 45, 45}, 1, 0, {323, 456, 413, 546}, 0, 0},
      {"breaking grabber", 1, objectBreaking, {-8, -8, 8, 8}, 2, 0, {154, 206, 170, 222}, 0, 0},
      {"breaking catcher", 3, objectBreaking, {-5, -5, 5, 5}, 0, 0, {122, 223, 132, 233}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startFieldStage();
    fillSheet();
    // Different scrolls in x and y, so that a swapped or forgotten one moves the picture.
    scrollX = 100;
    scrollY = 50;
    mouse(600, 10);  // over the panel: no cursor drawn
    Actor& object = addObject(c.kind, 400, 300);
    object.state = c.state;
    object.box = c.box;
    object.animFrame = c.animFrame;
    if (c.kind == 3) object.targetX = c.targetX;
    playFrame();
    const uint8_t* screen = headlessFramePixels();
    // For the goal this gives 400 - 30 - 100 = 270 and 300 - 30 - 50 = 220.
    const int32_t left = 400 + c.box.left - scrollX;
    const int32_t top = 300 + c.box.top - scrollY;
    // Mismatches are counted, so a wrong picture gives one failure and not one for each pixel.
    int32_t wrong = 0;
    for (int32_t y = c.picture.top; y < c.picture.bottom; y++) {
      for (int32_t x = c.picture.left; x < c.picture.right; x++) {
        const int32_t at = (top + y - c.picture.top) * screenWidth + left + x - c.picture.left;
        wrong += screen[at] != sheetPixel(x, y);
      }
    }
    EXPECT_EQ(wrong, 0);
    if (c.period == 0) continue;

    // Restarts the count, since the drawn frame has already advanced it. The goal then keeps
    // picture 0 for 39 frames, shows 1 at the 40th and is back at 0 after 40 * 5 more.
    object.animFrame = 0;
    object.animTick = 0;
    frames(c.period - 1);
    EXPECT_EQ(object.animFrame, 0);
    playFrame();
    EXPECT_EQ(object.animFrame, 1);
    frames(c.period * (c.count - 1));
    EXPECT_EQ(object.animFrame, 0);
  }
}

// 1 + 58 + 1 frames make the 60. The blast is placed beforehand and acts at the start of the first
// frame, which therefore counts as the first of them.
TEST_F(ObjectPassTest, ABrokenObjectIsGoneAfterThreePicturesOfTwentyFrames) {
  Actor& block = addObject(kindBlock, 300, 300);
  block.hp = 1;
  blasts[0] = Blast{1, 3.0f, Rect{290, 290, 310, 310}};
  playFrame();
  ASSERT_EQ(block.state, objectBreaking);  // and its first picture shown in the same frame
  frames(58);
  EXPECT_EQ(block.state, objectBreaking);
  EXPECT_EQ(block.animFrame, 2);
  playFrame();
  EXPECT_EQ(block.state, objectDestroyed);
}

// A grabber lets go with the count of its holding row (period 30) at any tick; its free row
// (period 10) must go on changing pictures within ten frames and then every ten frames.
TEST_F(ObjectPassTest, AGrabberThatLetsGoAtAnyTickKeepsAnimating) {
  // The ticks gather around 10, the free row's period, and include both ends of the holding row's
  // range, 0 and 29. Those above 10 are past the point where the free row would normally change.
  const int32_t letGoTicks[] = {0, 5, 8, 9, 10, 11, 15, 20, 28, 29};
  for (int32_t tick : letGoTicks) {
    SCOPED_TRACE(tick);
    resetWorld();
    Actor& grabber = addObject(1, 300, 300);
    Actor& unit = addUnit(2, 401, 300);
    grabber.order = 1;
    grabber.held = &unit;
    grabber.box = Rect{-8, -8, 8, 8};
    grabber.animFrame = 2;
    grabber.animTick = tick;
    // At 101 pixels the first pass makes the grabber let go, and the distance stays out of range,
    // so no later pass grabs again and disturbs the count.
    runObjectPass();
    ASSERT_EQ(grabber.order, 0);
    int32_t changes[3] = {0, 0, 0};
    int32_t found = 0;
    int32_t last = grabber.animFrame;
    // Three changes need at most 30 frames, so 40 are enough. Stopping at three also keeps the
    // writes inside the array.
    for (int32_t frame = 1; frame <= 40 && found < 3; frame++) {
      runObjectPass();
      ASSERT_EQ(grabber.order, 0);
      ASSERT_GE(grabber.animFrame, 0);
      // The free row has 8 pictures, so a picture number carried over from the holding row must
      // stay below that.
      ASSERT_LT(grabber.animFrame, 8);
      if (grabber.animFrame != last) changes[found++] = frame;
      last = grabber.animFrame;
    }
    ASSERT_EQ(found, 3);
    EXPECT_LE(changes[0], 10);
    EXPECT_EQ(changes[1] - changes[0], 10);
    EXPECT_EQ(changes[2] - changes[1], 10);
  }
}

}  // namespace
