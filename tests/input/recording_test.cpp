// Recordings: the script format's lines as the recorder writes them, what the recorder hears and
// leaves out, and a recording played back as input, window messages and clock readings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "input/pad_mapping.h"
#include "input/playback.h"
#include "input/recorder.h"
#include "input/script.h"
#include "platform/window.h"

namespace {

namespace fs = std::filesystem;

TEST(ScriptFormat, EachEventIsOneLineThatReadsBackAsTheSameEvent) {
  // Left and right mouse buttons share the key codes' number space, so the code alone decides
  // whether the event becomes a button or a key line.
  auto key = [](uint64_t flip, int32_t code, bool down) {
    ScriptEvent event{};
    event.flip = flip;
    event.type = code == keyLeftButton || code == keyRightButton ? ScriptEvent::buttonEvent
                                                                 : ScriptEvent::keyEvent;
    event.key = code;
    event.down = down;
    return event;
  };
  // Initialisers follow the field order flip, type, key, down, x, y, clock. Touch events carry the
  // touch's number in key, and pad events carry the button or axis there. An axis keeps its
  // position in x.
  ScriptEvent mouse{0, ScriptEvent::mouseEvent, 0, false, -5, 479, 0};
  ScriptEvent close{9, ScriptEvent::closeEvent, 0, false, 0, 0, 0};
  // The flip is 2^32, one past what 32 bits hold, and the clock is the largest 32-bit value, so
  // narrowing either on the way out or back would show.
  ScriptEvent clock{4294967296, ScriptEvent::clockEvent, 0, false, 0, 0, 4294967295u};
  ScriptEvent touchDown{7, ScriptEvent::touchDownEvent, 3, false, -20, 500, 0};
  ScriptEvent touchMove{8, ScriptEvent::touchMoveEvent, 0, false, 100, 0, 0};
  ScriptEvent touchUp{9, ScriptEvent::touchUpEvent, 1000000, false, 0, 0, 0};
  ScriptEvent padPress{10, ScriptEvent::padButtonChange, padLeftShoulder, true, 0, 0, 0};
  ScriptEvent padRelease{10, ScriptEvent::padButtonChange, padDpadRight, false, 0, 0, 0};
  ScriptEvent padFull{11, ScriptEvent::padAxisChange, padRightY, false, -32767, 0, 0};
  // The smallest step off centre: 1 / 32767 is written as 0.00003, and 0.00003 * 32767 = 0.98 must
  // round back to 1, since truncating would give 0. Five decimals are enough for every position,
  // because one step in the last decimal is only about a third of an axis unit.
  ScriptEvent padSome{11, ScriptEvent::padAxisChange, padLeftX, false, 1, 0, 0};
  ScriptEvent padHalf{11, ScriptEvent::padAxisChange, padLeftY, false, 16384, 0, 0};
  const struct {
    ScriptEvent event;
    const char* line;
  } cases[] = {
      {key(12, keyEscape, true), "12 key Escape down\n"},
      {key(5, key0 + 7, false), "5 key 7 up\n"},
      {key(3, keyRightButton, false), "3 button right up\n"},
      {key(0, keyLeftButton, true), "0 button left down\n"},
      {mouse, "0 mouse -5 479\n"},
      {close, "9 close\n"},
      {clock, "4294967296 clock 4294967295\n"},
      {touchDown, "7 touch down 3 -20 500\n"},
      {touchMove, "8 touch move 0 100 0\n"},
      {touchUp, "9 touch up 1000000\n"},
      {padPress, "10 pad button leftshoulder down\n"},
      {padRelease, "10 pad button dpright up\n"},
      {padFull, "11 pad axis righty -1.00000\n"},
      {padSome, "11 pad axis leftx 0.00003\n"},
      {padHalf, "11 pad axis lefty 0.50002\n"},
  };
  for (const auto& c : cases) {
    char line[96];
    ASSERT_TRUE(formatScriptEvent(c.event, line, sizeof line)) << c.line;
    EXPECT_STREQ(line, c.line);
    ParsedScript parsed;
    std::string error;
    // The line goes back in exactly as written, newline included. Fields the line doesn't mention
    // must come back as zero or false, since every field is compared.
    ASSERT_TRUE(parseInputScript(line, &parsed, &error)) << error;
    ASSERT_EQ(parsed.events.size(), 1u);
    const ScriptEvent& back = parsed.events[0];
    EXPECT_EQ(back.flip, c.event.flip);
    EXPECT_EQ(back.type, c.event.type) << c.line;
    EXPECT_EQ(back.key, c.event.key) << c.line;
    EXPECT_EQ(back.down, c.event.down) << c.line;
    EXPECT_EQ(back.x, c.event.x);
    EXPECT_EQ(back.y, c.event.y);
    EXPECT_EQ(back.clock, c.event.clock);
  }
  char line[96];
  EXPECT_FALSE(formatScriptEvent(key(1, 200, true), line, sizeof line));  // no name
  // The seed is above 2147483647, so printing it as a signed 32-bit number would turn it negative.
  formatSeedLine(4000000000u, line, sizeof line);
  EXPECT_STREQ(line, "seed 4000000000\n");
}

TEST(ScriptFormat, DeviceLinesThatCannotBeReadAreErrors) {
  // Each line breaks one rule: a missing or extra number, an unknown word or name, an axis beyond
  // 1 even by 0.000001, a fraction without its leading digit, or a negative touch number.
  for (const char* line :
       {"1 touch down 1 5", "1 touch move x 1 2", "1 touch up 1 2", "1 touch left 1",
        "1 pad button z down", "1 pad button a held", "1 pad axis leftx 1.5",
        "1 pad axis leftx -1.000001", "1 pad axis leftx .5", "1 pad axis a 0",
        "1 pad stick leftx 0", "1 touch up -1"}) {
    ParsedScript parsed;
    std::string error;
    EXPECT_FALSE(parseInputScript(line, &parsed, &error)) << line;
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the message begins with the line number.
    EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << error;
  }
  ParsedScript parsed;
  std::string error;
  ASSERT_TRUE(parseInputScript("1 pad axis lefty -0.5\n2 pad axis leftx 1\n", &parsed, &error));
  // -0.5 * 32767 is -16383.5, and the half rounds away from zero to -16384. A full 1 gives 32767,
  // the end of the range.
  EXPECT_EQ(parsed.events[0].x, -16384);
  EXPECT_EQ(parsed.events[1].x, 32767);
}

intptr_t quietWindow(Window*, uint32_t, uintptr_t, intptr_t) {
  return 0;
}

// Gives each test a fresh headless backend and a file name that holds the process id, so test
// processes running side by side don't write to the same recording.
class RecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installHeadlessBackend(HeadlessOptions{});
    path_ = (fs::temp_directory_path() / ("aura-recording-" + std::to_string(getpid()))).string();
  }
  // Runs after a failed ASSERT too, so it stops whatever the test left going before the window and
  // the backend disappear. Both stops must therefore accept having nothing to stop. Removing a
  // file that was never written is no error.
  void TearDown() override {
    stopRecording();
    stopPlayback();
    if (window_) destroyWindow(window_);
    installBackend(Backend{});
    fs::remove(path_);
  }
  std::string path_;
  // Stays null in tests that create no window; otherwise TearDown destroys it.
  Window* window_ = nullptr;
};

// recordFlip(n) closes the interval before it, and what follows is numbered n. Keys, buttons and
// the close message are written as they happen, while the cursor and clock wait for the flip. That
// is why the mouse line comes after the keys in the expected text although the motion came first,
// and why 10 20 never appears.
TEST_F(RecordingTest, RecordsChangesAtOnceAndTheLastCursorAndClockOfEachFlip) {
  ASSERT_TRUE(startRecording(path_));
  recordSeed(7);
  inputMouseMotion(10, 20);
  setCursorPos(30, 40);  // the game's own warp: the replay makes it too
  inputKeyEvent(keySpace, true);
  inputKeyEvent(keyLeftButton, true);
  inputKeyEvent(200, true);  // no name in the format: left out
  millisecondClock();
  recordFlip(1);
  // The backend's clock is advanced in thousandths of a millisecond: 5000 here becomes the reading
  // 5 in the file.
  headlessAdvanceClock(5000);
  millisecondClock();
  inputMouseMotion(30, 40);  // where the cursor already is: nothing to write
  postWindowMessage(messageClose, 0);
  recordFlip(2);
  millisecondClock();  // the same reading as the last one written
  recordFlip(3);
  // The file is read only after the recording has ended, and the key event below must leave no
  // line in it.
  stopRecording();
  inputKeyEvent(keySpace, false);  // after the end: not heard
  std::string text;
  ASSERT_EQ(readWholeFile(path_.c_str(), &text), fileOk);
  EXPECT_EQ(text,
            "# aura-tactics recording\nseed 7\n0 key Space down\n0 button left down\n"
            "0 clock 0\n0 mouse 30 40\n1 close\n1 clock 5\n");
}

TEST_F(RecordingTest, PlaybackGivesEachFlipItsInputMessagesAndClock) {
  ParsedScript script;
  std::string error;
  ASSERT_TRUE(
      parseInputScript("seed 7\n0 key Space down\n0 mouse 30 40\n0 clock 12\n"
                       "2 key Space up\n2 close\n2 clock 40\n",
                       &script, &error, true))
      << error;
  // Flips between the intervals, so that a key's release is not a tap within one frame.
  startHeadlessDevices();
  ASSERT_TRUE(registerWindowClass("playback test", quietWindow));
  window_ = createWindow("playback test", "", 640, 480);
  ASSERT_NE(window_, nullptr);
  startPlayback(script);
  EXPECT_TRUE(playbackActive());
  // The script's first reading, 12, belongs to interval 0 and counts only once applyPlayback(0)
  // has run; until then the clock stands at 0.
  EXPECT_EQ(millisecondClock(), 0u);  // the recording's clock, not the backend's
  applyPlayback(0);
  // As with the Windows call of this kind, the high bit means held now and the low bit means
  // pressed since the last query. This query uses up the low bit, which is why the check after the
  // release can expect plain 0.
  EXPECT_EQ(asyncKeyState(keySpace), 0x8001);
  Point cursor;
  getCursorPos(&cursor);
  EXPECT_EQ(cursor.x, 30);
  EXPECT_EQ(cursor.y, 40);
  EXPECT_EQ(millisecondClock(), 12u);
  WindowMessage message;
  // Peeking leaves the message in the queue, and getMessage takes it out.
  ASSERT_TRUE(peekMessage(&message));
  getMessage(&message);
  EXPECT_EQ(message.message, messageKeyDown);
  EXPECT_EQ(message.wParam, static_cast<uintptr_t>(keySpace));
  flip(primarySurface);
  applyPlayback(1);  // nothing for flip 1
  // Empty because the key press was the only message of interval 0: the mouse line moves the
  // cursor without queuing one.
  EXPECT_FALSE(peekMessage(&message));
  // A whole second passes on the backend, yet the game must still read 12, or a replay would
  // depend on how fast it runs.
  headlessAdvanceClock(1000000);
  EXPECT_EQ(millisecondClock(), 12u);
  flip(primarySurface);
  applyPlayback(2);
  EXPECT_EQ(asyncKeyState(keySpace), 0);
  EXPECT_EQ(millisecondClock(), 40u);
  // Space goes up before the close in the script, yet the close is the first message found, so a
  // release queues none.
  ASSERT_TRUE(peekMessage(&message));
  getMessage(&message);
  EXPECT_EQ(message.message, messageClose);
  stopPlayback();
  EXPECT_FALSE(playbackActive());
  // The script's last reading was 40, so a value above 1000 can only come from the backend, which
  // was advanced by 1000 ms above.
  EXPECT_GT(millisecondClock(), 1000u);  // the backend's clock again
  stopHeadlessDevices();
}

}  // namespace
