// The display layer, the input bits, the message queue, the angle tables and the generator.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/devices.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/key_names.h"
#include "input/script.h"
#include "platform/window.h"
#include "world/world.h"

namespace {

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { startHeadlessDevices(); }
  void TearDown() override { stopHeadlessDevices(); }
};

Surface* patternSurface(int32_t width, int32_t height) {
  Surface* s = createSurface(directDraw, width, height, surfaceOffscreenPlain);
  for (int32_t y = 0; y < height; y++)
    for (int32_t x = 0; x < width; x++)
      s->pixels[y * s->pitch + x] = uint8_t((x + y) % 2 ? 254 : x + 1);
  return s;
}

TEST_F(DisplayTest, KeyedBlitLeavesKeyPixelsAndOpaqueBlitCopiesThem) {
  Surface* source = patternSurface(4, 4);
  setColorKey(source, 254, 254);
  colorFill(backBuffer, nullptr, 7);
  Rect all{0, 0, 4, 4};
  ASSERT_EQ(bltFast(backBuffer, 10, 20, source, &all, blitSourceColorKey | blitWait), displayOk);
  EXPECT_EQ(backBuffer->pixels[20 * 640 + 10], 1);  // (0,0) is not keyed
  EXPECT_EQ(backBuffer->pixels[20 * 640 + 11], 7);  // (1,0) holds 254: left alone
  ASSERT_EQ(bltFast(backBuffer, 10, 20, source, &all, blitNoColorKey | blitWait), displayOk);
  EXPECT_EQ(backBuffer->pixels[20 * 640 + 11], 254);
  releaseSurface(source);
}

TEST_F(DisplayTest, BlitOutsideEitherSurfaceIsRefusedAndDrawsNothing) {
  Surface* source = patternSurface(30, 30);
  colorFill(backBuffer, nullptr, 9);
  struct Case {
    int32_t x, y;
    Rect rect;
  } cases[] = {
      {-1, 0, {0, 0, 30, 30}}, {630, 0, {0, 0, 30, 30}}, {0, 470, {0, 0, 30, 30}},
      {0, 0, {-1, 0, 10, 10}}, {0, 0, {0, 0, 31, 10}},   {0, 0, {5, 5, 5, 10}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bltFast(backBuffer, c.x, c.y, source, &c.rect, blitNoColorKey), displayInvalidRect);
  }
  for (int32_t i = 0; i < 640 * 480; i++) ASSERT_EQ(backBuffer->pixels[i], 9);
  Rect edge{0, 0, 30, 30};
  EXPECT_EQ(bltFast(backBuffer, 610, 450, source, &edge, blitNoColorKey), displayOk);
  releaseSurface(source);
}

TEST_F(DisplayTest, FlipExchangesPrimaryAndBackBuffer) {
  colorFill(backBuffer, nullptr, 3);
  colorFill(primarySurface, nullptr, 5);
  uint64_t before = flipCount();
  flip(primarySurface);
  EXPECT_EQ(flipCount(), before + 1);
  EXPECT_EQ(primarySurface->pixels[0], 3);
  EXPECT_EQ(backBuffer->pixels[0], 5);
  EXPECT_EQ(headlessFramePixels()[0], 3);
}

TEST_F(DisplayTest, InstalledPaletteIsShownFromTheNextFlip) {
  PaletteEntry entries[256] = {};
  entries[3] = {10, 20, 30, paletteEntryFlags};
  Palette* palette = createPalette(directDraw, entries);
  setPalette(primarySurface, palette);
  releasePalette(palette);
  colorFill(backBuffer, nullptr, 3);
  flip(primarySurface);
  EXPECT_EQ(headlessFramePalette()[3].green, 20);
  // A pool of palettes serves a fade that makes one per frame.
  for (int i = 0; i < 1000; i++) {
    Palette* p = createPalette(directDraw, entries);
    ASSERT_NE(p, nullptr);
    setPalette(primarySurface, p);
    releasePalette(p);
  }
}

TEST_F(DisplayTest, KeyBitsForPressHoldTapAndRelease) {
  inputReset();
  EXPECT_EQ(asyncKeyState(keySpace), 0);
  inputKeyEvent(keySpace, true);
  EXPECT_EQ(asyncKeyState(keySpace), 0x8001);  // pressed since the last query, and down
  EXPECT_EQ(asyncKeyState(keySpace), 0x8000);  // held
  flip(primarySurface);
  inputKeyEvent(keySpace, false);
  EXPECT_EQ(asyncKeyState(keySpace), 0);  // released
  inputKeyEvent(keySpace, true);
  inputKeyEvent(keySpace, false);
  // A tap with no flip between its press and its release reads as down until the next flip.
  EXPECT_EQ(asyncKeyState(keySpace), 0x8001);
  EXPECT_EQ(asyncKeyState(keySpace), 0x8000);
  flip(primarySurface);
  EXPECT_EQ(asyncKeyState(keySpace), 0);
  // A press that a frame saw down and that ends after its flip is an ordinary release.
  inputKeyEvent(keySpace, true);
  flip(primarySurface);
  EXPECT_EQ(asyncKeyState(keySpace), 0x8001);
  inputKeyEvent(keySpace, false);
  EXPECT_EQ(asyncKeyState(keySpace), 0);
}

// The key helper's edges, read once a frame: 'd' and 'u' are the key's events, '|' reads the
// frame's edges and flips. The one-call latch and its two halves (the title's and control's rule)
// agree; the all-key reading also sees a press that no reading saw up.
TEST_F(DisplayTest, KeyHelperEdgesOncePerPressTapsIncluded) {
  const struct {
    const char* events;
    const char* latched;  // per frame: 1 where a latch sees a press
    const char* edges;    // and where the all-key reading does
  } cases[] = {
      {"d|||u|", "1000", "1000"},   // held: one edge
      {"du|", "1", "1"},            // a tap shorter than a frame
      {"du|du||", "100", "110"},    // two taps in two frames
      {"d|ud|u|", "100", "110"},    // up and down again within a frame
      {"|d|u|d|", "0101", "0101"},  // a release between frames
  };
  static KeyEdges keys;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.events);
    inputReset();
    keys = KeyEdges{};
    int32_t onceLatch = 0, halvesLatch = 0;
    std::string once, halves, all;
    for (const char* e = c.events; *e; e++) {
      if (*e != '|') {
        inputKeyEvent(keyZ, *e == 'd');
        continue;
      }
      once += keyPressedOnce(keyZ, onceLatch) ? '1' : '0';
      halves += takeKeyPress(keyZ, halvesLatch) ? '1' : '0';
      EXPECT_EQ(releaseKeyLatch(keyZ, halvesLatch), !isKeyDown(keyZ));
      readKeyEdges(keys);
      all += keys.pressed[keyZ] ? '1' : '0';
      flip(primarySurface);
    }
    EXPECT_EQ(once, c.latched);
    EXPECT_EQ(halves, c.latched);
    EXPECT_EQ(all, c.edges);
  }
}

// A modifier that goes up in the frame of its key's tap still counts as held (a quick Ctrl+Y).
TEST_F(DisplayTest, KeyEdgesHoldAModifierThroughTheFrameItIsReleased) {
  static KeyEdges keys{};
  inputReset();
  inputKeyEvent(keyControl, true);
  readKeyEdges(keys);
  flip(primarySurface);
  inputKeyEvent(keyY, true);
  inputKeyEvent(keyY, false);
  inputKeyEvent(keyControl, false);
  readKeyEdges(keys);
  EXPECT_TRUE(keys.pressed[keyY]);
  EXPECT_FALSE(keys.down[keyControl]);
  EXPECT_TRUE(keys.held[keyControl]);
  EXPECT_TRUE(anyKeyPressed(keys));
  flip(primarySurface);
  readKeyEdges(keys);
  EXPECT_FALSE(keys.held[keyControl]);
  EXPECT_FALSE(anyKeyPressed(keys));
}

TEST(InputTest, CursorConfinementIsRightAndBottomExclusive) {
  inputReset();
  Rect field{0, 0, 540, 480};
  clipCursor(&field);
  inputMouseMotion(700, 500);
  Point p;
  getCursorPos(&p);
  EXPECT_EQ(p.x, 539);
  EXPECT_EQ(p.y, 479);
  clipCursor(nullptr);
  inputMouseMotion(600, 10);
  getCursorPos(&p);
  EXPECT_EQ(p.x, 600);
  EXPECT_EQ(showCursor(false), -1);
  EXPECT_EQ(showCursor(true), 0);
}

TEST(ScriptTest, ParsesEventsAndRejectsMalformedLinesWithTheirNumber) {
  std::vector<ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(parseInputScript(
      "# comment\n0 mouse 270 240\n3 key Space down\n4 key 7 up # tail\n5 button right down\n"
      "9 close\n",
      &events, &error));
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[1].key, keySpace);
  EXPECT_EQ(events[2].key, key0 + 7);
  EXPECT_EQ(events[3].key, keyRightButton);
  EXPECT_EQ(events[4].type, ScriptEvent::closeEvent);
  for (const char* bad : {"1 key Space\n", "x key Space down\n", "1 key F13 down\n",
                          "1 key p down\n", "1 mouse 3\n", "1 button middle down\n", "1 jump\n"}) {
    EXPECT_FALSE(parseInputScript(std::string("0 close\n") + bad, &events, &error)) << bad;
    EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
  }
}

TEST(ScriptTest, EveryKeyNameReadsAsItsKeyAndIsWrittenBack) {
  struct {
    const char* name;
    int32_t key;
  } named[] = {{"Escape", keyEscape},
               {"Space", keySpace},
               {"Up", keyUp},
               {"Down", keyDown},
               {"Left", keyLeft},
               {"Right", keyRight},
               {"Z", keyZ},
               {"X", keyX},
               {"0", key0},
               {"9", key0 + 9},
               {"A", keyA},
               {"P", keyP},
               {"M", keyM},
               {"F1", keyF1},
               {"F5", keyF1 + 4},
               {"F12", keyF12},
               {"Minus", keyMinus},
               {"Plus", keyPlus},
               {"Control", keyControl},
               {"Shift", keyShift},
               {"Alt", keyAlt},
               {"Delete", keyDelete},
               {"Return", keyReturn},
               {"Tab", keyTab}};
  for (const auto& c : named) {
    int32_t key = -1;
    EXPECT_TRUE(keyByName(c.name, &key)) << c.name;
    EXPECT_EQ(key, c.key) << c.name;
  }
  // Every name the recorder writes reads back as the same key; the buttons have no key name.
  int32_t namedKeys = 0;
  for (int32_t key = 0; key < keyCount; key++) {
    const char* name = nameOfKey(key);
    if (!name) continue;
    namedKeys++;
    int32_t back = -1;
    EXPECT_TRUE(keyByName(name, &back)) << name;
    EXPECT_EQ(back, key) << name;
  }
  EXPECT_EQ(namedKeys, 6 + 26 + 10 + 12 + 8 + 4);
  EXPECT_EQ(nameOfKey(keyLeftButton), nullptr);
  std::vector<ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(parseInputScript("40 key P down\n41 key F1 up\n", &events, &error)) << error;
  EXPECT_EQ(events[0].key, keyP);
  EXPECT_EQ(events[1].key, keyF1);
}
}  // namespace
