// The rules every backend's events share, through the front: the program's keys, the replay's
// filter, the focus loss and the XInput slots' memory.
#include "app/program_reset.h"
#include "input/event_front.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "input/playback.h"
#include "input/script.h"
#include "platform/backend.h"
#include "platform/device_events.h"
#include "platform/devices.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/window.h"

namespace {

// The headless display, counting the program's keys it is handed.
class CountingDisplay : public DisplayDriver {
 public:
  // The inner display is borrowed, not owned: it must live as long as this object passes calls on
  // to it.
  explicit CountingDisplay(DisplayDriver* inner) : inner_(inner) {}
  bool openWindow(const char* title) override { return inner_->openWindow(title); }
  void closeWindow() override { inner_->closeWindow(); }
  void present(const uint8_t* pixels, int32_t pitch, const PaletteEntry* palette) override {
    inner_->present(pixels, pitch, palette);
  }
  // Counted and not passed on, so the tests neither switch the screen nor write a picture.
  void switchFullScreen() override { switches++; }
  void writeScreenshot() override { screenshots++; }
  int switches = 0;
  int screenshots = 0;

 private:
  DisplayDriver* inner_;
};

// Answers every message with 0 and acts on none, so what the tests see comes from the front and
// not from a window's reaction.
intptr_t quietWindow(Window*, uint32_t, uintptr_t, intptr_t) {
  return 0;
}

// Fields without a parameter, such as alt, repeat, path and reading, keep their defaults; a test
// that needs them sets them on the result. For focusLost, down says whether the pause is asked
// for.
DeviceEvent event(DeviceEvent::Kind kind, int32_t index = 0, bool down = false, int32_t x = 0,
                  int32_t y = 0) {
  DeviceEvent made;
  made.kind = kind;
  made.index = index;
  made.down = down;
  made.x = x;
  made.y = y;
  return made;
}

// The high bit, 0x8000, tells whether the key is held; the other bits are masked off so that they
// cannot affect the answer.
bool down(int32_t key) {
  return (asyncKeyState(key) & 0x8000) != 0;
}

// The messages waiting for the window, taken.
std::string takeMessages() {
  std::string taken;
  WindowMessage message;
  // The peek tells whether a message waits and getMessage takes it off the queue, which is what
  // lets the loop end.
  while (peekMessage(&message)) {
    getMessage(&message);
    // Numbers in order of arrival, each with a space after it, so expected strings end in a space
    // too.
    taken += std::to_string(message.message) + " ";
  }
  return taken;
}

class EventFrontTest : public ::testing::Test {
 protected:
  // The headless devices must be started before the backend is read, because the copy taken here
  // keeps all of their drivers except the display. The counting display has to be in place before
  // the window is created, so that the window opens through it.
  void SetUp() override {
    installEventFront();
    startHeadlessDevices();
    Backend backend = currentBackend();
    display_ = std::make_unique<CountingDisplay>(backend.display);
    backend.display = display_.get();
    installBackend(backend);
    ASSERT_TRUE(registerWindowClass("front test", quietWindow));
    window_ = createWindow("front test", "", 640, 480);
    ASSERT_NE(window_, nullptr);
    // Messages left by creating the window are thrown away, so that a test sees just those its own
    // events cause.
    takeMessages();
  }
  // The installed backend holds a bare pointer to display_. The member outlives this method, so
  // the display still exists while the window is destroyed and the program reset.
  void TearDown() override {
    destroyWindow(window_);
    resetProgram();
  }
  std::unique_ptr<CountingDisplay> display_;
  Window* window_ = nullptr;
};

// The repeated press of Alt+Enter must not switch again, or holding the keys would flip the screen
// back and forth. F12 is released as well, and the count stays at one.
TEST_F(EventFrontTest, TheProgramsKeysGoToTheDisplayOnceAndNeverToTheGame) {
  DeviceEvent altEnter = event(DeviceEvent::key, keyReturn, true);
  altEnter.alt = true;
  postDeviceEvent(altEnter);
  altEnter.repeat = true;
  postDeviceEvent(altEnter);
  postDeviceEvent(event(DeviceEvent::key, keyF12, true));
  postDeviceEvent(event(DeviceEvent::key, keyF12, false));
  EXPECT_EQ(display_->switches, 1);
  EXPECT_EQ(display_->screenshots, 1);
  EXPECT_FALSE(down(keyReturn));
  EXPECT_FALSE(down(keyF12));
  // Return without Alt is the game's.
  postDeviceEvent(event(DeviceEvent::key, keyReturn, true));
  EXPECT_TRUE(down(keyReturn));
  EXPECT_EQ(display_->switches, 1);
}

TEST_F(EventFrontTest, WhileARecordingPlaysOnlyEscapeAndTheCloseReachTheGame) {
  ParsedScript script;
  std::string error;
  // The one scripted event lies at flip 100000 and the test makes no flips, so the playback is
  // still running when the device events are posted.
  ASSERT_TRUE(parseInputScript("100000 key Space down\n", &script, &error)) << error;
  startPlayback(script);
  postDeviceEvent(event(DeviceEvent::key, keySpace, true));
  postDeviceEvent(event(DeviceEvent::mouseButton, keyLeftButton, true, 5, 6));
  postDeviceEvent(event(DeviceEvent::mouseMotion, 0, false, 7, 8));
  DeviceEvent drop = event(DeviceEvent::dropped);
  drop.path = "pack.zip";
  postDeviceEvent(drop);
  postDeviceEvent(event(DeviceEvent::focusLost, 0, true));
  EXPECT_FALSE(down(keySpace));
  EXPECT_FALSE(down(keyLeftButton));
  Point cursor;
  getCursorPos(&cursor);
  EXPECT_NE(cursor.x, 7);
  std::string path;
  EXPECT_FALSE(takeDroppedFile(&path));
  EXPECT_EQ(takeMessages(), "");  // no pause from the focus loss
  postDeviceEvent(event(DeviceEvent::key, keyEscape, true));
  postDeviceEvent(event(DeviceEvent::closeAsked));
  EXPECT_TRUE(down(keyEscape));
  // Exactly these two, in the order posted: the blocked key, button, motion, drop and focus loss
  // left no message behind.
  EXPECT_EQ(takeMessages(),
            std::to_string(messageKeyDown) + " " + std::to_string(messageClose) + " ");
  stopPlayback();
  // The same drop that was ignored during the playback is accepted once it has stopped, so the
  // filter lasts no longer than the playback.
  postDeviceEvent(drop);
  EXPECT_TRUE(takeDroppedFile(&path));
  EXPECT_EQ(path, "pack.zip");
}

TEST_F(EventFrontTest, ALostFocusLetsGoOfWhatWasHeldThenPauses) {
  postDeviceEvent(event(DeviceEvent::key, keyLeft, true));
  postDeviceEvent(event(DeviceEvent::mouseButton, keyRightButton, true, 100, 200));
  // The presses' own messages are cleared, so the empty queue expected after the release speaks
  // for the focus loss alone.
  takeMessages();
  ASSERT_TRUE(down(keyLeft));
  ASSERT_TRUE(down(keyRightButton));
  flip(primarySurface);  // a release within the frame of its press would still read as down
  // The page away without asking for the pause: released, no pause.
  postDeviceEvent(event(DeviceEvent::focusLost, 0, false));
  EXPECT_FALSE(down(keyLeft));
  EXPECT_FALSE(down(keyRightButton));
  EXPECT_EQ(takeMessages(), "");
  postDeviceEvent(event(DeviceEvent::focusLost, 0, true));
  EXPECT_EQ(takeMessages(), std::to_string(messageKillFocus) + " ");
}

TEST_F(EventFrontTest, EachXInputSlotIsComparedWithItsOwnLastReading) {
  // Slot 1 and not slot 0, so that an empty reading from slot 0 can come in between while slot 1
  // holds its button.
  DeviceEvent reading = event(DeviceEvent::xinputPad, 1);
  reading.reading.connected = true;
  reading.reading.buttons = 0x1000;  // A: the left button by default
  postDeviceEvent(reading);
  EXPECT_TRUE(down(keyLeftButton));
  postDeviceEvent(event(DeviceEvent::xinputPad, 0));  // another slot, never connected
  postDeviceEvent(reading);                           // the same reading: no change
  EXPECT_TRUE(down(keyLeftButton));
  // The press must be a frame old before the release, or the key would still read as down.
  flip(primarySurface);
  reading.reading.buttons = 0;
  postDeviceEvent(reading);
  EXPECT_FALSE(down(keyLeftButton));
  postDeviceEvent(event(DeviceEvent::xinputPad, 7));  // no such slot: ignored
}

}  // namespace
