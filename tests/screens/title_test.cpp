// The title: the logo's fade, the prompt's pulse, the menu's keys and latches, starting and
// quitting, the pacing and the sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/devices.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "screens/screens.h"
#include "tests/screens/screen_fixture.h"

namespace {

// What a title frame shows: its state (-1 for a black frame) and the blend level of the
// pulsing picture (the test's blend tables draw level k as index 100 + k).
struct TitleView {
  // 0 is the logo, 1 the prompt, 2 the menu with the start item highlighted and 3 the menu with
  // the quit item highlighted.
  int32_t state;
  int32_t level;
  // Lets EXPECT_EQ compare state and level together.
  bool operator==(const TitleView&) const = default;
};

// GoogleTest uses this to print both values when a comparison fails, instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const TitleView& v) {
  return out << "{state " << v.state << ", level " << v.level << "}";
}

// The order of these samples is a contract: viewOf reads the first seven by position and
// clickSounding the eighth. A change here must be made there too.
void sampleTitle(FlipRecord& f) {
  f.samples = {framePixel(115, 5),   framePixel(112, 448),    framePixel(230, 340),
               framePixel(272, 302), framePixel(242, 387),    framePixel(240, 300),
               framePixel(210, 385), soundPlaying(soundSlotA)};
}

// Works from the test sheet's fill values. A pulsing picture shows as 100 plus its level, while
// one drawn plainly keeps its own index. The order of the checks matters, since each one relies on
// the earlier ones having failed.
TitleView viewOf(const FlipRecord& f) {
  const std::vector<int32_t>& s = f.samples;
  int32_t logo = s[0], bar = s[1], prompt = s[2], start = s[3], quit = s[4];
  int32_t cursorAtStart = s[5], cursorAtQuit = s[6];
  if (logo == 0 && bar == 0) return {-1, 0};
  // The bar, index 30, is missing while the logo fades. A logo pixel of 109 then reads as state 0,
  // level 9.
  if (bar != 30) return {0, logo - 100};
  // In the menu the highlighted item pulses and the other stays plain. The cursor beside quit
  // together with a plain start item, index 50, means quit is highlighted, so the level comes from
  // the quit picture.
  if (cursorAtQuit == 70 && start == 50) return {3, quit - 100};
  if (cursorAtStart == 70 && quit == 60) return {2, start - 100};
  return {1, prompt - 100};
}

bool clickSounding(const FlipRecord& f) {
  return f.samples[7] != 0;
}

// startScreens clears the sampler and the pending keys, so both are set after it. The keys go in
// before the first turn, so their flip numbers count from the title's first frame.
void startTitle(const std::string& content, const std::vector<KeyEvent>& keys) {
  startScreens(content);
  clearFlips();
  flipSampler = sampleTitle;
  scheduleKeys(keys);
  goToScene(SceneId::enterTitle);
}

// Stops at the given log length, or earlier once leaveTitle is due but has not run yet, so a test
// can still look at the title's slots. The count covers the whole log, not just the new flips. A
// quit ends it too, through runLoop.
LoopResult runFlips(size_t count) {
  return runLoop([count] { return flips.size() >= count || currentScene == leaveTitle; });
}

TEST(Title, LogoFadesInThenThePromptPulses) {
  std::string content = makeScreenContent();
  startTitle(content, {});
  runFlips(40 + 200);
  ASSERT_EQ(flips.size(), 240u);
  // flip, view: the logo from level 9 to 0 over 40 flips, the 40th already showing the
  // prompt; then the prompt's counter 0..49, 45..0, 1.. drawn at level counter / 5.
  const struct {
    // Flips are numbered from 1, hence the e.flip - 1 below. Each logo level lasts four flips: 1
    // to 4 show level 9 and 5 starts level 8. In the prompt, flip 89 has counter 49 and flip 90
    // has 45, both drawn at level 9; flip 91 has 44 and drops to 8.
    size_t flip;
    TitleView view;
  } expected[] = {{1, {0, 9}},   {4, {0, 9}},   {5, {0, 8}},   {36, {0, 1}},  {37, {0, 0}},
                  {39, {0, 0}},  {40, {1, 0}},  {44, {1, 0}},  {45, {1, 1}},  {89, {1, 9}},
                  {90, {1, 9}},  {91, {1, 8}},  {95, {1, 8}},  {130, {1, 1}}, {134, {1, 0}},
                  {135, {1, 0}}, {136, {1, 0}}, {140, {1, 1}}, {184, {1, 9}}, {225, {1, 1}},
                  {229, {1, 0}}};
  for (const auto& e : expected) EXPECT_EQ(viewOf(flips[e.flip - 1]), e.view) << "flip " << e.flip;
  for (size_t n = 0; n + 1 < flips.size(); n++)
    ASSERT_GE(flips[n + 1].clockMs - flips[n].clockMs, 33u) << "flip " << n + 2;
  // The title keeps its own picture's palette: no fade is installed.
  for (int32_t i = 0; i < 256; i++) {
    // Red equals the entry's index and blue varies with it, so a palette scaled by a fade would
    // differ in the brighter entries.
    EXPECT_EQ(flips.back().palette[i].red, contentColour(i).red);
    EXPECT_EQ(flips.back().palette[i].blue, contentColour(i).blue);
  }
}

// Keys pressed after a flip act in the next one.
TEST(Title, KeysMoveOneStepPerPress) {
  const struct {
    const char* name;
    std::vector<KeyEvent> keys;
    // A sample of flips, not the full run. Neighbouring pairs pin down the change: a key pressed
    // after flip 65 leaves 65 in state 1 and gives state 2 in 66.
    std::vector<std::pair<size_t, int32_t>> states;  // flip, state shown
    // The last case also shows that Down leads from quit back to start: pressed after flip 90, it
    // clicks in 91, which still shows quit, and flip 92 shows start.
    std::vector<size_t> clicks;                      // flips in which the click starts
  } cases[] = {
      {"held Space leaves the logo and stops at the prompt",
       {{3, keySpace, true}, {60, keySpace, false}, {65, keySpace, true}},
       {{3, 0}, {4, 1}, {60, 1}, {65, 1}, {66, 2}},
       {66}},
      {"Space, Return and the left button share one latch",
       {{3, keySpace, true},
        {10, keyReturn, true},
        {60, keySpace, false},
        {62, keyReturn, false},
        {65, keyLeftButton, true}},
       {{3, 0}, {4, 1}, {61, 1}, {63, 1}, {65, 1}, {66, 2}},
       {66}},
      {"Up and Down before the menu do nothing",
       {{2, keyUp, true}, {45, keyDown, true}, {50, keyUp, false}, {51, keyDown, false}},
       {{3, 0}, {46, 1}, {55, 1}},
       {}},
      {"Down shows the quit item in the same frame, Up goes back from the next",
       {{41, keySpace, true},
        {42, keySpace, false},
        {50, keyDown, true},
        {60, keyDown, false},
        {70, keyUp, true},
        {71, keyUp, false},
        {80, keyDown, true},
        {81, keyDown, false},
        {90, keyDown, true}},
       {{42, 2}, {50, 2}, {51, 3}, {60, 3}, {71, 3}, {72, 2}, {81, 3}, {91, 3}, {92, 2}},
       {42, 51, 71, 81, 91}},
  };
  // One set of files serves all the cases, while startTitle resets the program for each of them.
  std::string content = makeScreenContent();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startTitle(content, c.keys);
    runFlips(100);
    ASSERT_EQ(flips.size(), 100u);
    for (auto [flip, state] : c.states)
      EXPECT_EQ(viewOf(flips[flip - 1]).state, state) << "flip " << flip;
    // Collects the flips where the click is heard but was not in the flip before. A click that
    // sounds through flips 42 and 43 counts once, as 42.
    std::vector<size_t> clicks;
    for (size_t n = 0; n < flips.size(); n++)
      if (clickSounding(flips[n]) && (n == 0 || !clickSounding(flips[n - 1])))
        clicks.push_back(n + 1);
    EXPECT_EQ(clicks, c.clicks);
  }
}

TEST(Title, SpaceOnTheStartItemStartsTheGameWithABlackFrame) {
  // The first press, after flip 1, leaves the logo; the second, after flip 3, opens the menu in
  // flip 4; the third, after flip 5, chooses start. The releases between them are needed because a
  // held key does not act again.
  const struct {
    const char* name;
    std::vector<KeyEvent> keys;
  } cases[] = {
      {"Space",
       {{1, keySpace, true},
        {2, keySpace, false},
        {3, keySpace, true},
        {4, keySpace, false},
        {5, keySpace, true}}},
      {"Up and Space together",
       {{1, keySpace, true},
        {2, keySpace, false},
        {3, keySpace, true},
        {4, keySpace, false},
        {5, keySpace, true},
        {5, keyUp, true}}},
      {"Return",
       {{1, keyReturn, true},
        {2, keyReturn, false},
        {3, keyReturn, true},
        {4, keyReturn, false},
        {5, keyReturn, true}}},
      {"Space, Return and a click",
       {{1, keySpace, true},
        {2, keySpace, false},
        {3, keyReturn, true},
        {4, keyReturn, false},
        {5, keyLeftButton, true}}},
  };
  std::string content = makeScreenContent();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startTitle(content, c.keys);
    // 50 is just an upper bound: the loop should end at leaveTitle after six flips.
    runFlips(50);
    ASSERT_EQ(currentScene, leaveTitle);
    ASSERT_EQ(flips.size(), 6u);
    // The fifth flip is the last one to show the menu, with start highlighted. The sixth is the
    // black frame counted below.
    EXPECT_EQ(viewOf(flips[4]).state, 2);
    const uint8_t* frame = headlessFramePixels();
    EXPECT_EQ(std::count(frame, frame + screenWidth * screenHeight, 0), screenWidth * screenHeight);
    EXPECT_TRUE(clickSounding(flips.back()));

    // The tear-down empties the title's slots; the next showing starts over at the logo and
    // draws its first frame without waiting.
    leaveTitle();
    EXPECT_EQ(currentScene, enterStageStart);
    EXPECT_EQ(surfaceSlotA, nullptr);
    EXPECT_EQ(soundSlotA, nullptr);
    EXPECT_EQ(soundSlotB, nullptr);
    // The cases end with keys still held down. They are released here so that they do not carry
    // over into the next showing.
    for (int32_t key : {keySpace, keyUp, keyReturn, keyLeftButton}) inputKeyEvent(key, false);
    clearFlips();
    enterTitle();
    // Called directly and just once, outside the main loop. If the first frame had to wait for its
    // time, the log would still be empty here.
    titleFrame();
    ASSERT_EQ(flips.size(), 1u);
    EXPECT_EQ(viewOf(flips[0]), (TitleView{0, 9}));
  }
}

TEST(Title, SpaceOnTheQuitItemClosesTheProgramWithoutAnotherFlip) {
  // Down after flip 5 highlights quit, and Space after flip 7 chooses it. In the second case Up
  // arrives together with Space and the program still quits, so the choice uses the item
  // highlighted before Up moves it.
  const struct {
    const char* name;
    std::vector<KeyEvent> keys;
  } cases[] = {
      {"Space",
       {{1, keySpace, true},
        {2, keySpace, false},
        {3, keySpace, true},
        {4, keySpace, false},
        {5, keyDown, true},
        {7, keySpace, true}}},
      {"Up and Space together",
       {{1, keySpace, true},
        {2, keySpace, false},
        {3, keySpace, true},
        {4, keySpace, false},
        {5, keyDown, true},
        {6, keyDown, false},
        {7, keySpace, true},
        {7, keyUp, true}}},
  };
  std::string content = makeScreenContent();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startTitle(content, c.keys);
    LoopResult result = runFlips(50);
    EXPECT_TRUE(result.quit);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(flips.size(), 7u) << "the quitting frame is not flipped";
    // The log ends with flip 7, drawn before the final Space was applied, so it still shows quit
    // highlighted.
    EXPECT_EQ(viewOf(flips.back()).state, 3);
    EXPECT_EQ(primarySurface, nullptr) << "the devices are released";
    EXPECT_EQ(surfaceSlotA, nullptr);
  }
}

// The menu by the pointer: a motion onto an item highlights it, a click chooses the item under
// it whatever was highlighted, a click beside the items is Space.
TEST(Title, ThePointerHighlightsAndAClickChoosesTheItemUnderIt) {
  // Opens the menu by flip 4 with Space released again, so a pointer event from flip 6 on meets a
  // menu with start highlighted and no key held.
  const std::vector<KeyEvent> toMenu = {
      {1, keySpace, true}, {2, keySpace, false}, {3, keySpace, true}, {4, keySpace, false}};
  const struct {
    const char* name;
    // A key of 0 moves the pointer without pressing anything. In this table (300, 390) lies on
    // quit, (300, 305) on start and (20, 20) on neither.
    std::vector<KeyEvent> pointer;
    bool quits;
  } cases[] = {
      {"a click on quit", {{6, keyLeftButton, true, 300, 390}}, true},
      {"a click on start after quit was highlighted",
       {{6, 0, false, 300, 390}, {8, keyLeftButton, true, 300, 305}},
       false},
      {"a click beside the items is Space", {{6, keyLeftButton, true, 20, 20}}, false},
      {"the pointer resting on quit chooses it with Space",
       {{6, 0, false, 300, 390}, {8, keySpace, true}},
       true},
  };
  std::string content = makeScreenContent();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<KeyEvent> keys = toMenu;
    keys.insert(keys.end(), c.pointer.begin(), c.pointer.end());
    startTitle(content, keys);
    const LoopResult result = runFlips(50);
    EXPECT_EQ(result.quit, c.quits);
    // Checked besides the quit flag because a run that merely used up its 50 flips would also
    // report no quit. A case that should not quit must really have started the game.
    EXPECT_EQ(currentScene == leaveTitle, !c.quits);
  }
}

TEST(Title, BackgroundSoundStartsOverWheneverItEnds) {
  std::string content = makeScreenContent();
  startTitle(content, {});
  runFlips(60);  // about two seconds; the sound lasts 0.1 s
  const std::vector<int16_t>& audio = headlessAudio();
  size_t from = flips.front().audioSamples, to = flips.back().audioSamples;
  // The 59 gaps between 60 flips, at about 34 ms each, make some 2006 ms. One start per 134 ms
  // (100 of sound and up to 34 of waiting) gives about 14, so the bound of 13 leaves a little
  // room.
  int starts = 0;
  bool sounding = false;
  size_t silentRun = 0;
  // Steps of two read the left channel alone.
  for (size_t i = from; i < to; i += 2) {
    // The test sounds hold a constant level other than zero, so a zero sample means silence and
    // not a wave crossing zero.
    bool now = audio[i] != 0;
    if (now && !sounding) starts++;
    // Reset by any sound, so after the loop it holds just the silence at the end of the range.
    silentRun = now ? 0 : silentRun + 1;
    sounding = now;
  }
  // Every ~34 ms frame plays it again once it has ended: at least one start per 134 ms.
  EXPECT_GE(starts, 13);
  // 44100 * 34 / 1000 is 1499 in integers, so the closing silence must stay below 1500 samples,
  // about one frame. A longer one would mean the sound was not started again.
  EXPECT_LT(silentRun, 44100u * 34 / 1000 + 1);
}

}  // namespace
