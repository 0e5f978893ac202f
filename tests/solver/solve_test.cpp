// --solve on small stages of its own: one it must clear in a few seconds with a script that
// clears the stage again when the game plays it, one whose goal is walled off that must end
// with no solution and leave the out file alone, the editor's F6 on a folder and on a stage pack,
// the fastest clear (--best), stages proved (--check --prove, --make-pack --prove), the hint and
// the options it refuses.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/editor_layout.h"
#include "pack/pack.h"
#include "tests/support/game_run.h"
#include "tests/support/text_file.h"
#include "tests/support/tiny_stage.h"

namespace {

namespace fs = std::filesystem;

// The small stage of tests/support/tiny_stage.h; each test writes its map.
class SolveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "aura-solve-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    ASSERT_TRUE(tinyStage::writeContent(AURA_CONTENT_DIR, dir_))
        << "no content in " << AURA_CONTENT_DIR << ": build the content target first";
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  GameRun solve(int32_t seconds) {
    return runGame("--content " + dir_.string() + " --solve 0 --seconds " +
                   std::to_string(seconds) + " --threads 2 --out " + out().string());
  }
  fs::path out() const { return dir_ / "solution.txt"; }

  fs::path dir_;
};

TEST_F(SolveTest, ATinyStageIsSolvedAndTheScriptClearsItWhenPlayed) {
  tinyStage::writeText(dir_ / "map.txt", tinyStage::mapText(false));
  const GameRun run = solve(60);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("aura-tactics: stage 1 cleared in "), std::string::npos) << run.output;
  const std::string script = readTextFile(out());
  ASSERT_EQ(script.rfind("# Clears stage 1: found by the solver (--solve 0)", 0), 0u) << script;
  EXPECT_NE(script.find("\nseed 1\n"), std::string::npos) << script;

  // The game given the script alone reaches the stage's cleared screen.
  const fs::path trace = dir_ / "trace.txt";
  const GameRun played = runGame("--headless --content " + dir_.string() + " --input " +
                                 out().string() + " --frames 12000 --trace " + trace.string());
  ASSERT_EQ(played.status, 0) << played.output;
  EXPECT_NE(readTextFile(trace).find("\"scene\":\"stageClearFrame\",\"stage\":0,"),
            std::string::npos);

  // A recording of the script's run is one that --verify accepts.
  const fs::path recording = dir_ / "run.rec";
  ASSERT_EQ(runGame("--headless --content " + dir_.string() + " --input " + out().string() +
                    " --frames 12000 --record " + recording.string())
                .status,
            0);
  const GameRun verified =
      runGame("--content " + dir_.string() + " --verify " + recording.string());
  EXPECT_EQ(verified.status, 0) << verified.output;
  EXPECT_NE(verified.output.find("\"verdict\":\"match\""), std::string::npos) << verified.output;
}

TEST_F(SolveTest, AWalledOffGoalEndsWithNoSolutionAndKeepsTheOutFile) {
  tinyStage::writeText(dir_ / "map.txt", tinyStage::mapText(true));
  tinyStage::writeText(out(), "kept\n");
  const GameRun run = solve(2);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("aura-tactics: no solution found in 2 seconds\n"), std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("cleared"), std::string::npos) << run.output;
  EXPECT_EQ(readTextFile(out()), "kept\n");
}

// The editor run headless with its output into a file, in an environment whose data folder is
// data; it runs until the panel says how F6's search ended (or the deadline), then is ended.
std::string editUntilTheSolverEnds(const std::vector<std::string>& arguments, const fs::path& data,
                                   const fs::path& output) {
  fs::remove(output);
  const pid_t child = fork();
  if (child == 0) {
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    std::vector<std::string> words = {AURA_GAME_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    if (!freopen(output.c_str(), "w", stdout) || dup2(fileno(stdout), fileno(stderr)) < 0)
      _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(200);
  std::string printed;
  for (;;) {
    printed = readTextFile(output);
    bool ended = false;
    for (size_t at = printed.find("editor: solver: "); at != std::string::npos;
         at = printed.find("editor: solver: ", at + 1))
      ended = ended || printed.compare(at, 26, "editor: solver: searching ") != 0;
    if (ended && printed.back() == '\n') break;
    if (waitpid(child, nullptr, WNOHANG) == child) return readTextFile(output);
    if (std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return printed;
}

// The editor's F6 runs the solver in the background on the stage as saved, in the content folder
// or in the stage pack being edited, while the editor goes on. Its solution goes into the
// player's data folder, never into the content, and clears the stage when the game plays it. The
// pack's case starts from a stage without charges (which no search can clear) and gives it three.
TEST_F(SolveTest, TheEditorsF6SolvesTheSavedStageOfTheFolderOrThePackIntoTheDataFolder) {
  tinyStage::writeText(dir_ / "map.txt", tinyStage::mapText(false));
  const fs::path data = dir_.parent_path() / (dir_.filename().string() + "-data");
  struct Case {
    const char* name;
    bool pack;
    const char* solution;
  } cases[] = {{"folder", false, "-stage1.txt"}, {"pack", true, "edited-stage1.txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments = {"--headless", "--content", dir_.string()};
    std::string script = "10 key F6 down\n12 key F6 up\n";
    const fs::path pack = data / "edited.zip";
    if (c.pack) {
      tinyStage::writeText(dir_ / "spell.txt", "0,0,0,0,\n");
      fs::create_directories(data);
      ASSERT_EQ(runGame("--make-pack " + dir_.string() + " " + pack.string()).status, 0);
      arguments.insert(arguments.end(), {"--pack", pack.string()});
      // Three clicks on the first spell's plus, then Ctrl+S, then F6.
      script.clear();
      for (int flip = 2; flip < 20; flip += 6)
        script += std::to_string(flip) + " mouse " + std::to_string(plusButtonLeft + 5) + " " +
                  std::to_string(spellRowTop + 5) + "\n" + std::to_string(flip + 1) +
                  " button left down\n" + std::to_string(flip + 2) + " button left up\n";
      script += "30 key Control down\n31 key S down\n32 key S up\n33 key Control up\n";
      script += "40 key F6 down\n42 key F6 up\n";
    }
    tinyStage::writeText(dir_ / "f6.txt", script);
    arguments.insert(arguments.end(), {"--edit", "0", "--input", (dir_ / "f6.txt").string(),
                                       "--frames", "100000000"});
    const std::string printed = editUntilTheSolverEnds(arguments, data, dir_ / "edit.txt");
    const fs::path solution = data / "aura-tactics" / "solutions" /
                              ((c.pack ? "" : dir_.filename().string()) + c.solution);
    EXPECT_NE(printed.find("aura-tactics: editor: solver: searching stage 1"), std::string::npos)
        << printed;
    ASSERT_NE(printed.find(
                  "aura-tactics: editor: solver: stage 1 can be won: " + solution.string() + "\n"),
              std::string::npos)
        << printed;
    // Nothing of the search is left in the content folder.
    EXPECT_FALSE(fs::exists(dir_ / "solutions"));
    for (const auto& entry : fs::directory_iterator(dir_))
      EXPECT_EQ(entry.path().filename().string().find("solver"), std::string::npos) << entry.path();
    const fs::path trace = dir_ / "trace.txt";
    const GameRun played = runGame("--headless --content " + dir_.string() +
                                   (c.pack ? " --pack " + pack.string() : "") + " --input " +
                                   solution.string() + " --frames 12000 --trace " + trace.string());
    ASSERT_EQ(played.status, 0) << played.output;
    EXPECT_NE(readTextFile(trace).find("\"scene\":\"stageClearFrame\",\"stage\":0,"),
              std::string::npos);
  }
  fs::remove_all(data);
}

// --best goes on after the first clear: every clear it prints is faster than the one before, and
// the script it keeps is the last, which clears the stage when the game plays it.
TEST_F(SolveTest, BestKeepsTheFastestClearAndPrintsEachImprovement) {
  tinyStage::writeText(dir_ / "map.txt", tinyStage::mapText(false));
  const GameRun run = runGame("--content " + dir_.string() + " --solve 0 --best --seconds 2 " +
                              "--threads 2 --out " + out().string());
  ASSERT_EQ(run.status, 0) << run.output;
  std::vector<uint64_t> clears;
  const std::string marker = "aura-tactics: stage 1: a clear in ";
  for (size_t at = run.output.find(marker); at != std::string::npos;
       at = run.output.find(marker, at + 1))
    clears.push_back(std::stoull(run.output.substr(at + marker.size())));
  ASSERT_FALSE(clears.empty()) << run.output;
  for (size_t i = 1; i < clears.size(); i++) EXPECT_LT(clears[i], clears[i - 1]) << run.output;
  const std::string script = readTextFile(out());
  EXPECT_NE(script.find(" this one " + std::to_string(clears.back()) + " play frames."),
            std::string::npos)
      << script;
  const fs::path trace = dir_ / "trace.txt";
  ASSERT_EQ(runGame("--headless --content " + dir_.string() + " --input " + out().string() +
                    " --frames 12000 --trace " + trace.string())
                .status,
            0);
  EXPECT_NE(readTextFile(trace).find("\"scene\":\"stageClearFrame\",\"stage\":0,"),
            std::string::npos);
}

// --check --prove says of each stage whether the solver cleared it, and a walled-off goal is not
// proved (status 1); a pack made with --prove carries the par and a recording that --verify finds
// to clear the stage.
TEST_F(SolveTest, ProvingChecksAndPacksCarryParsWhoseRecordingsVerify) {
  tinyStage::writeText(dir_ / "map.txt", tinyStage::mapText(true));
  const GameRun walled =
      runGame("--content " + dir_.string() + " --check --prove --seconds 1 --threads 2");
  EXPECT_EQ(walled.status, 1) << walled.output;
  EXPECT_NE(walled.output.find("stage 1: not proved in 1 s\n0 of 1 stages proved\n"),
            std::string::npos)
      << walled.output;

  tinyStage::writeText(dir_ / "map.txt", tinyStage::mapText(false));
  const GameRun checked =
      runGame("--content " + dir_.string() + " --check --prove --seconds 1 --threads 2");
  EXPECT_EQ(checked.status, 0) << checked.output;
  EXPECT_NE(checked.output.find("stage 1: proved, par "), std::string::npos) << checked.output;

  const fs::path packFile = dir_ / "proved.zip";
  const GameRun made = runGame("--content " + dir_.string() + " --make-pack " + dir_.string() +
                               " " + packFile.string() + " --prove --seconds 1 --threads 2");
  ASSERT_EQ(made.status, 0) << made.output;
  Pack pack;
  std::string fault;
  ASSERT_TRUE(openPack(packFile.string(), &pack, &fault)) << fault;
  ASSERT_EQ(pack.manifest.pars.size(), 1u);
  EXPECT_GT(pack.manifest.pars[0], 0);
  const ZipEntry* proof = findPackEntry(pack, parProofName(0).c_str());
  ASSERT_NE(proof, nullptr);
  EXPECT_EQ(parProofName(0), "solutions/stage-1.rec");
  const fs::path recording = dir_ / "proof.rec";
  tinyStage::writeText(recording, proof->bytes);
  const GameRun verified = runGame("--content " + dir_.string() + " --pack " +
                                   packFile.string() + " --verify " + recording.string());
  EXPECT_EQ(verified.status, 0) << verified.output;
  EXPECT_NE(verified.output.find("\"verdict\":\"match\""), std::string::npos) << verified.output;
  // The recording clears the stage.
  EXPECT_NE(verified.output.find("\"cleared\":[{\"stage\":0,"), std::string::npos)
      << verified.output;
}

// H in play shows a hint found by a fixed amount of search from the moment: the same on every run,
// the play going on as if no search had run (the trace without the hint is the run without H); H
// again while it shows gives the plan's next move. The recording marks each hint asked and
// --verify of it counts them.
TEST_F(SolveTest, AHintIsTheSameOnEveryRunLeavesThePlayAsItWasAndIsRecorded) {
  tinyStage::writeText(dir_ / "map.txt", tinyStage::mapText(false));
  const std::string start =
      "seed 1\n210 key Space down\n212 key Space up\n214 key Space down\n216 key Space up\n"
      "218 key Space down\n220 key Space up\n";
  const std::string presses =
      "800 key H down\n802 key H up\n850 key H down\n852 key H up\n";
  const auto traceOf = [&](const std::string& script, const std::string& name) {
    tinyStage::writeText(dir_ / (name + ".txt"), script);
    const fs::path trace = dir_ / (name + ".trace");
    const GameRun run = runGame("--headless --content " + dir_.string() + " --input " +
                                (dir_ / (name + ".txt")).string() + " --frames 1000 --trace " +
                                trace.string() + " --record " + (dir_ / (name + ".rec")).string());
    EXPECT_EQ(run.status, 0) << run.output;
    return readTextFile(trace);
  };
  const std::string hinted = traceOf(start + presses, "hinted");
  EXPECT_EQ(traceOf(start + presses, "again"), hinted);
  const auto hintAt = [&](int flip) {
    const size_t line = hinted.find("{\"flip\":" + std::to_string(flip) + ",");
    if (line == std::string::npos) return std::string("no line");
    const size_t end = hinted.find('\n', line);
    const size_t at = hinted.find(",\"hint\":[", line);
    if (at == std::string::npos || at > end) return std::string();
    return hinted.substr(at, hinted.find(']', at) + 1 - at);
  };
  // Shown from the frame that read the press on, then the next move after the second press.
  EXPECT_EQ(hintAt(800), "");
  ASSERT_NE(hintAt(801), "");
  EXPECT_EQ(hintAt(849), hintAt(801));
  EXPECT_NE(hintAt(851), "");
  EXPECT_NE(hintAt(851), hintAt(801));
  std::string stripped = hinted;
  for (size_t at = stripped.find(",\"hint\":["); at != std::string::npos;
       at = stripped.find(",\"hint\":[", at))
    stripped.erase(at, stripped.find(']', at) + 1 - at);
  EXPECT_EQ(stripped, traceOf(start, "plain"));

  const std::string recording = readTextFile(dir_ / "hinted.rec");
  EXPECT_NE(recording.find("\n800 hint\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("\n850 hint\n"), std::string::npos) << recording;
  EXPECT_EQ(readTextFile(dir_ / "plain.rec").find(" hint\n"), std::string::npos);
  const GameRun verified = runGame("--headless --content " + dir_.string() + " --verify " +
                                   (dir_ / "hinted.rec").string());
  EXPECT_EQ(verified.status, 0) << verified.output;
  EXPECT_NE(verified.output.find("\"verdict\":\"match\",\"hints\":2"), std::string::npos)
      << verified.output;
  const GameRun plainVerified = runGame("--headless --content " + dir_.string() + " --verify " +
                                        (dir_ / "plain.rec").string());
  EXPECT_EQ(plainVerified.output.find("\"hints\""), std::string::npos) << plainVerified.output;
}

TEST(SolveOptions, RefusesWhatItCannotRun) {
  struct Case {
    const char* arguments;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"--solve 0", 2, "aura-tactics: --solve needs --out FILE\n"},
      {"--solve 0 --out /nonexistent/s.txt --threads 0", 2,
       "aura-tactics: option --threads does not take \"0\"\n"},
      {"--solve 0 --out /nonexistent/s.txt --threads 65", 2,
       "aura-tactics: option --threads does not take \"65\"\n"},
      {"--solve 0 --out /nonexistent/s.txt --seconds 0", 2,
       "aura-tactics: option --seconds does not take \"0\"\n"},
      {"--solve first --out /nonexistent/s.txt", 2,
       "aura-tactics: option --solve does not take \"first\"\n"},
      {"--solve 0 --out", 2, "aura-tactics: option --out needs a value\n"},
      {"--prove", 2, "aura-tactics: --prove needs --make-pack or --check\n"},
      {"--solve 99 --out /nonexistent/s.txt", 1,
       "aura-tactics: the content has no stage 99 (stages 0 to 7)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const GameRun run = runGame(std::string("--content ") + AURA_CONTENT_DIR + " " + c.arguments);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_EQ(run.output.rfind(c.message, 0), 0u) << run.output;
  }
}

}  // namespace
