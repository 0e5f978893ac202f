// The program as a whole, run as a child process in the headless backend: options, the main loop's
// ways out, the trace, and a recording played back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/devices.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "tests/support/game_run.h"
#include "tests/support/open_field.h"
#include "tests/support/replay_trace.h"

namespace fs = std::filesystem;

namespace {

// A file that is missing or cannot be opened reads as an empty string, not as an error, so a run
// that wrote no trace shows up in the checks on the text or its line count.
std::string readFile(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Replaces what the file held. The temporary stream is closed at the end of the statement, so the
// text is on disk before a child process started next can read it.
void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path) << text;
}

// The newline at the end of the text adds no empty last line: "a\nb\n" gives two lines and ""
// gives none. The tests rely on this to take the number of trace lines as the number of flips.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::stringstream stream(text);
  for (std::string line; std::getline(stream, line);) result.push_back(line);
  return result;
}

// A temporary directory with a small content set: one open stage, no pictures or sounds.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep the folders of tests running at the same time apart;
    // TearDown deletes the whole folder.
    dir = fs::temp_directory_path() /
          ("aura-program-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    openField::writeContent(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Starts with a space because it may follow the program's path directly, as in the screenshot
  // test's command; callers put a space before whatever they append.
  std::string content() const { return " --headless --content " + dir.string(); }

  fs::path dir;
};

TEST_F(ProgramTest, EscapeAndCloseRequestEndTheLoopWithStatusZero) {
  for (const char* script : {"5 key Escape down\n", "3 close\n"}) {
    writeFile(dir / "input.txt", script);
    GameRun run = runGame(content() + " --input " + (dir / "input.txt").string() + " --trace " +
                          (dir / "trace.jsonl").string());
    EXPECT_EQ(run.status, 0) << script << run.output;
    std::vector<std::string> trace = lines(readFile(dir / "trace.jsonl"));
    ASSERT_FALSE(trace.empty()) << script;
    // The script's first character tells the two cases apart. Escape at flip 5 leaves five trace
    // lines and the close request at flip 3 leaves three, so the loop ends without another flip.
    EXPECT_EQ(trace.size(), script[0] == '5' ? 5u : 3u) << script;
    EXPECT_NE(trace[0].find("\"flip\":1,\"scene\":\"teamLogoFrame\",\"stage\":0,\"seconds\":0"),
              std::string::npos)
        << trace[0];
  }
}

TEST_F(ProgramTest, FramesLimitEndsAfterThatManyFlips) {
  GameRun run = runGame(content() + " --frames 12 --trace " + (dir / "trace.jsonl").string());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(lines(readFile(dir / "trace.jsonl")).size(), 12u);
}

TEST_F(ProgramTest, BadOptionsAndMalformedScriptsAreRefused) {
  // These runs go without content(), so --headless is absent too. Each has to end with status 2
  // and the usage text.
  for (const char* bad : {"--bogus", "--frames", "--frames x", "--window=0", "--input x.txt"}) {
    GameRun run = runGame(bad);
    EXPECT_EQ(run.status, 2) << bad;
    EXPECT_NE(run.output.find("usage:"), std::string::npos) << bad;
  }
  writeFile(dir / "input.txt", "1 key Space down\n2 key Space sideways\n");
  GameRun run = runGame(content() + " --input " + (dir / "input.txt").string());
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.output.find("line 2"), std::string::npos) << run.output;
}

TEST_F(ProgramTest, ScriptsThatAreNotRegularFilesAreRefusedWithoutWaiting) {
  // Opening a fifo for reading normally blocks until a writer comes, and none does here; /dev/zero
  // never reaches an end. Reading either as a script would hang the test instead of failing it.
  mkfifo((dir / "fifo").c_str(), 0600);
  for (const std::string& script : {std::string("/dev/zero"), (dir / "fifo").string()}) {
    for (const char* option : {" --input ", " --replay "}) {
      GameRun run = runGame(content() + option + script + " --frames 5");
      EXPECT_EQ(run.status, 1) << script;
      EXPECT_NE(run.output.find("cannot read " + script + ": not a regular file"),
                std::string::npos)
          << run.output;
    }
  }
}

TEST_F(ProgramTest, AScreenshotThatCannotBeWrittenEndsTheRunWithStatusOneAndLeavesNoFile) {
  const fs::path shots = dir / "shots";
  fs::create_directories(shots);
  writeFile(dir / "a-file", "x");
  // The full disk is imitated by strace making fsync fail with ENOSPC, so that case depends on
  // strace being installed.
  const bool strace = std::system("strace -V > /dev/null 2>&1") == 0;
  struct Case {
    std::string folder;
    std::string before;  // a command in front of the game, "" for none
    int status;
    std::string printed;
  } cases[] = {
      {shots.string(), "", 0, ""},
      {(dir / "missing").string(), "", 1, "No such file or directory"},
      {(dir / "a-file").string(), "", 1, "Not a directory"},
      // A full disk: the data never reaches it.
      {shots.string(),
       strace ? "ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null -e inject=fsync:error=ENOSPC "
              : "",
       1, "No space left on device"},
  };
  for (const Case& c : cases) {
    // Without strace the command prefix is empty and the screenshots would be written normally, so
    // the expected status 1 could not come about.
    if (c.printed == "No space left on device" && !strace) continue;
    SCOPED_TRACE(c.folder + " " + c.before);
    // Emptied for each case, since the pictures of the successful first case would break the later
    // checks for an empty folder.
    fs::remove_all(shots);
    fs::create_directories(shots);
    // Built by hand because the prefix, with its environment setting and strace, has to stand
    // before the program's path.
    const std::string command = c.before + std::string(AURA_GAME_PATH) + content() +
                                " --frames 20 --screenshot-at 5,6 --screenshot-dir " + c.folder +
                                " > " + (dir / "out.txt").string() + " 2>&1";
    const int status = std::system(command.c_str());
    const std::string printed = readFile(dir / "out.txt");
    // std::system returns a wait status, from which the exit code has to be extracted.
    EXPECT_EQ(WEXITSTATUS(status), c.status) << printed;
    if (c.status == 0) {
      EXPECT_TRUE(fs::exists(shots / "flip-5.png"));
      // Exactly two entries, for flips 5 and 6, so no temporary file may stay behind either.
      EXPECT_EQ(std::distance(fs::directory_iterator(shots), fs::directory_iterator()), 2);
    } else {
      // The message names flip 5, the first of the two pictures asked for.
      EXPECT_NE(printed.find("cannot write screenshot " + c.folder + "/flip-5.png: " + c.printed),
                std::string::npos)
          << printed;
      EXPECT_TRUE(fs::is_empty(shots));
    }
  }
  // Flip 0 is refused as a bad option, with status 2, whereas a failed write ends a run with
  // status 1.
  GameRun run = runGame(content() + " --frames 5 --screenshot-at 0");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("--screenshot-at counts flips from 1"), std::string::npos);
}

TEST_F(ProgramTest, TheBackendIsChosenByNameAndNeverByFallingBack) {
  GameRun named = runGame("--backend headless --content " + dir.string() + " --frames 4 --trace " +
                          (dir / "trace.jsonl").string());
  EXPECT_EQ(named.status, 0) << named.output;
  EXPECT_EQ(lines(readFile(dir / "trace.jsonl")).size(), 4u);
  GameRun unknown = runGame("--backend nowhere --content " + dir.string());
  // An unknown name ends with status 1, unlike the conflicting or incomplete options below, which
  // end with 2.
  EXPECT_EQ(unknown.status, 1) << unknown.output;
  EXPECT_NE(unknown.output.find("no backend named \"nowhere\""), std::string::npos)
      << unknown.output;
  EXPECT_NE(unknown.output.find("headless"), std::string::npos) << unknown.output;
  for (const char* conflict :
       {"--headless --backend sdl", "--backend", "--backend sdl --frames 2"}) {
    GameRun refused = runGame(conflict);
    EXPECT_EQ(refused.status, 2) << conflict;
  }
}

TEST_F(ProgramTest, ARecordedRunReplaysToTheSameTrace) {
  // Through the logo and title into play, a drag and a cast, then quit.
  writeFile(dir / "input.txt",
            "0 mouse 270 240\n215 key Space down\n216 key Space up\n230 key Space down\n"
            "231 key Space up\n245 key Space down\n246 key Space up\n520 mouse 100 100\n"
            "521 button left down\n525 mouse 300 200\n526 button left up\n540 mouse 200 100\n"
            "541 button right down\n542 button right up\n600 key Z down\n601 key Z up\n"
            "700 key Escape down\n");
  GameRun recorded =
      runGame(content() + " --seed 7 --input " + (dir / "input.txt").string() + " --record " +
              (dir / "run.rec").string() + " --trace " + (dir / "recorded.jsonl").string());
  ASSERT_EQ(recorded.status, 0) << recorded.output;
  std::string recording = readFile(dir / "run.rec");
  EXPECT_NE(recording.find("seed 7"), std::string::npos);
  // Neither the seed nor the input script is given again, so both have to come from the recording.
  GameRun replayed = runGame(content() + " --replay " + (dir / "run.rec").string() + " --trace " +
                             (dir / "replayed.jsonl").string());
  ASSERT_EQ(replayed.status, 0) << replayed.output;
  std::vector<std::string> a = lines(readFile(dir / "recorded.jsonl"));
  // A replay's trace lines also carry its place in the recording, which has to be removed before
  // they can equal the recorded run's lines.
  std::vector<std::string> b = lines(withoutReplayPlace(readFile(dir / "replayed.jsonl")));
  // Stops the test on unequal lengths, because the loop below indexes both lists by the first
  // one's size.
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); i++) ASSERT_EQ(a[i], b[i]) << "flip " << i + 1;
  // A recording whose flips go backwards is refused with its line number.
  writeFile(dir / "bad.rec", "seed 1\n5 clock 100\n4 key Space down\n");
  GameRun refused = runGame(content() + " --replay " + (dir / "bad.rec").string());
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(refused.output.find("line 3"), std::string::npos) << refused.output;
}

TEST(ReleaseDevicesTest, ReleasesEachObjectOnceHoweverOftenItIsCalled) {
  startHeadlessDevices();
  // Only slots A and C are filled here, and the cursor is confined below, so the release has
  // surfaces, sound and the clip to undo in one call.
  createSlotSurface(surfaceSlotA, 30, 30, surfaceOffscreenPlain, true);
  createSlotSurface(surfaceSlotC, 30, 30, surfaceOffscreenPlain, false);
  Rect field{0, 0, 540, 480};
  clipCursor(&field);
  releaseDevices();
  EXPECT_EQ(primarySurface, nullptr);
  EXPECT_EQ(backBuffer, nullptr);
  EXPECT_EQ(surfaceSlotA, nullptr);
  EXPECT_EQ(surfaceSlotC, nullptr);
  EXPECT_EQ(directDraw, nullptr);
  EXPECT_EQ(primarySoundBuffer, nullptr);
  EXPECT_EQ(directSound, nullptr);
  EXPECT_FALSE(cursorConfined(nullptr));
  releaseDevices();  // a second Escape or destroy message finds nothing left
  stopHeadlessDevices();
}

}  // namespace
