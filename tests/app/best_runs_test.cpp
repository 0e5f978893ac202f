// The best runs: per content hash and stage the fastest clear is kept, slower ones are not, and
// an index line that names a file outside the folder is never followed; no link is followed and
// no FIFO opened in the folder, an index that is not the game's is left as it is, a game killed
// at any moment of keeping its runs leaves the folder whole after the next start, and games
// keeping their runs at once keep them all.
#include "app/best_runs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

BestRun cleared(int32_t stage, int32_t seconds, uint64_t flip) {
  BestRun run;
  run.stage = stage;
  run.seconds = seconds;
  run.flip = flip;
  return run;
}

class BestRunsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "aura-runs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    folder = (root / "data/aura-tactics/runs").string();
  }
  void TearDown() override { fs::remove_all(root); }

  // The names in the folder that are no kept run, index or lock: temporaries and a journal.
  std::string leftovers() const {
    std::string names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name != "runs.txt" && name != "runs.lock" && entry.path().extension() != ".rec")
        names += name + " ";
    }
    return names;
  }

  fs::path root;
  std::string folder;
  const std::string a = std::string(64, 'a'), b = std::string(64, 'b');
};

TEST_F(BestRunsTest, KeepsTheFastestClearPerContentAndStage) {
  const struct {
    const char* what;
    std::string content;
    std::vector<BestRun> cleared;
    const char* recording;
    int32_t stage;
    const char* kept;  // the recording kept for that content and stage afterwards
  } steps[] = {
      {"the first clear is kept",
       a,
       {cleared(0, 20, 900), cleared(1, 30, 2000)},
       "first",
       0,
       "first"},
      {"a slower clear is not", a, {cleared(0, 25, 800)}, "slower", 0, "first"},
      {"a tie in seconds goes to the earlier flip",
       a,
       {cleared(0, 20, 850)},
       "earlier",
       0,
       "earlier"},
      {"a faster clear replaces it", a, {cleared(1, 12, 3000)}, "faster", 1, "faster"},
      {"other content keeps its own", b, {cleared(0, 99, 5000)}, "other", 0, "other"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    std::string reason;
    ASSERT_TRUE(keepBestRuns(folder, step.content, step.cleared, step.recording, &reason))
        << reason;
    bool found = false;
    for (const BestRun& kept : readBestRuns(folder)) {
      if (kept.content != step.content || kept.stage != step.stage) continue;
      found = true;
      EXPECT_EQ(readText(fs::path(folder) / kept.file), step.kept);
    }
    EXPECT_TRUE(found);
  }
  EXPECT_EQ(readText(fs::path(folder) / (a.substr(0, 16) + "-stage-0.rec")), "earlier");
  EXPECT_EQ(readBestRuns(folder).size(), 3u);
  EXPECT_EQ(leftovers(), "");

  // Lines that do not read, or that name a file elsewhere, are left out.
  std::ofstream(fs::path(folder) / "runs.txt", std::ios::app) << a << " 3 1 1 ../../escape.rec\n"
                                                              << "nothash 0 1 1 x.rec\n"
                                                              << b << " 1 1\n";
  EXPECT_EQ(readBestRuns(folder).size(), 3u);
}

// --runs counts stages from 1 and names each run by the pack its recording was played on, read
// from the recording's content line; a recording that names none, or is gone, lists the hash.
TEST_F(BestRunsTest, TheListingCountsStagesFromOneAndNamesThePack) {
  const std::string pack = "content " + a + " the pack /games/trials.zip (\"Trials (hard)\")\r\n";
  ASSERT_TRUE(keepBestRuns(folder, a, {cleared(0, 20, 900)}, "aura-tactics 1\n" + pack));
  ASSERT_TRUE(keepBestRuns(folder, b, {cleared(6, 30, 1000)},
                           "content " + b + " the content folder /home/someone/stages\n"));
  ASSERT_TRUE(keepBestRuns(folder, std::string(64, 'c'), {cleared(2, 9, 10)}, "no content line"));
  const char* before = getenv("XDG_DATA_HOME");
  const std::string saved = before ? before : "";
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  testing::internal::CaptureStdout();
  const int status = listBestRuns();
  const std::string listing = testing::internal::GetCapturedStdout();
  if (before) {
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  EXPECT_EQ(status, 0);
  EXPECT_NE(listing.find("\"Trials (hard)\"  content aaaaaaaaaaaaaaaa  stage 1  20 s"),
            std::string::npos)
      << listing;
  EXPECT_NE(listing.find("the content folder  content bbbbbbbbbbbbbbbb  stage 7  30 s"),
            std::string::npos)
      << listing;
  EXPECT_NE(listing.find("\n  content cccccccccccccccc  stage 3  9 s"), std::string::npos)
      << listing;
  EXPECT_EQ(listing.find("stage 0"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("/games"), std::string::npos) << listing;
}

// A clear made with hints keeps the mark in the index (older games read the line as before); a
// faster clear without them replaces it, mark and all.
TEST_F(BestRunsTest, ABestRunMadeWithHintsSaysSo) {
  BestRun hinted = cleared(0, 20, 900);
  hinted.hinted = true;
  ASSERT_TRUE(keepBestRuns(folder, a, {hinted, cleared(1, 30, 2000)}, "hinted"));
  EXPECT_NE(readText(fs::path(folder) / "runs.txt").find("-stage-0.rec hints\n"), std::string::npos);
  for (const BestRun& kept : readBestRuns(folder)) EXPECT_EQ(kept.hinted, kept.stage == 0);
  ASSERT_TRUE(keepBestRuns(folder, a, {cleared(0, 15, 700)}, "unhinted"));
  for (const BestRun& kept : readBestRuns(folder)) EXPECT_FALSE(kept.hinted);
}

enum class Planted { link, fifo, large };

TEST_F(BestRunsTest, NoLinkIsFollowedNoFifoOpenedAndAnIndexNotOursIsLeftAsItIs) {
  const fs::path victim = root / "victim.txt";
  const std::string kept = a.substr(0, 16) + "-stage-0.rec";
  const struct {
    const char* what;
    const char* name;  // what is planted in the folder under this name
    Planted kind;
    fs::file_type type;  // what it still is afterwards
    const char* reason;
  } cases[] = {
      {"the index as a link", "runs.txt", Planted::link, fs::file_type::symlink,
       "runs.txt: it is a symbolic link"},
      {"a kept run as a link", nullptr, Planted::link, fs::file_type::symlink,
       "-stage-0.rec: it is a symbolic link"},
      {"the index as a FIFO", "runs.txt", Planted::fifo, fs::file_type::fifo,
       "runs.txt is not a regular file"},
      {"a kept run as a FIFO", nullptr, Planted::fifo, fs::file_type::fifo,
       "-stage-0.rec: it is not a regular file"},
      {"an index over its cap", "runs.txt", Planted::large, fs::file_type::regular,
       "runs.txt is larger than 1 MiB"},
  };
  const std::string large((1 << 20) + 1, '\n');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(victim) << "the user's own file";
    const fs::path planted = fs::path(folder) / (c.name ? c.name : kept.c_str());
    if (c.kind == Planted::link) fs::create_symlink(victim, planted);
    if (c.kind == Planted::fifo) {
      ASSERT_EQ(mkfifo(planted.c_str(), 0600), 0);
    }
    if (c.kind == Planted::large) std::ofstream(planted) << large;
    std::string reason;
    EXPECT_FALSE(keepBestRuns(folder, a, {cleared(0, 5, 100)}, "a run", &reason));
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    EXPECT_EQ(readText(victim), "the user's own file");
    EXPECT_EQ(fs::symlink_status(planted).type(), c.type);
    if (c.kind == Planted::large) {
      EXPECT_EQ(readText(planted), large);
    }
    // Nothing of the run landed: no recording beside what was planted, no temporary file.
    if (c.name) {
      EXPECT_FALSE(fs::exists(fs::path(folder) / kept));
    }
    EXPECT_EQ(leftovers(), "");
  }
}

TEST_F(BestRunsTest, AKillAtAnyMomentOfKeepingLeavesTheFolderWholeAfterTheNextStart) {
  // Each keep clears two stages faster than the last: two recordings and the index change
  // together. A recording says the seconds its index line must say.
  auto recording = [](int32_t seconds) {
    return "seconds " + std::to_string(seconds) + "\n" + std::string(256 << 10, '#') + "\n";
  };
  std::mt19937 random(20240611);
  int32_t kills = 0;
  for (int32_t round = 0; round < 40; round++) {
    const pid_t child = fork();
    if (child == 0) {
      for (int32_t seconds = 100000 - round * 1000;; seconds--) {
        if (!keepBestRuns(folder, a, {cleared(0, seconds, 1), cleared(1, seconds, 1)},
                          recording(seconds)))
          _exit(1);
      }
    }
    // The moment of the kill, anywhere in the first few keeps.
    usleep(1000 + random() % 20000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    kills += WIFSIGNALED(status);
    ASSERT_TRUE(openRunsFolder(folder));
    SCOPED_TRACE("round " + std::to_string(round));
    EXPECT_EQ(leftovers(), "");
    const std::vector<BestRun> runs = readBestRuns(folder);
    for (const BestRun& run : runs) {
      const std::string text = readText(fs::path(folder) / run.file);
      EXPECT_EQ(text, recording(run.seconds)) << run.file << " listed with " << run.seconds;
    }
    int32_t listed = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
      listed += entry.path().extension() == ".rec";
    EXPECT_EQ(static_cast<size_t>(listed), runs.size()) << "a recording that is not listed";
  }
  EXPECT_EQ(kills, 40);
}

TEST_F(BestRunsTest, GamesKeepingTheirRunsAtOnceKeepThemAll) {
  constexpr int32_t games = 6;
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> children;
  for (int32_t game = 0; game < games; game++) {
    const pid_t child = fork();
    if (child == 0) {
      close(start[1]);
      char go;
      if (read(start[0], &go, 1) < 0) _exit(2);  // all start as the pipe closes
      _exit(keepBestRuns(folder, a, {cleared(game, 10, 1)}, "game " + std::to_string(game)) ? 0
                                                                                            : 1);
    }
    children.push_back(child);
  }
  close(start[0]);
  close(start[1]);
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::vector<BestRun> runs = readBestRuns(folder);
  ASSERT_EQ(runs.size(), static_cast<size_t>(games));
  for (const BestRun& run : runs)
    EXPECT_EQ(readText(fs::path(folder) / run.file), "game " + std::to_string(run.stage));
  EXPECT_EQ(leftovers(), "");
}

}  // namespace
