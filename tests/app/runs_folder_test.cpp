// The runs folder as games in a window use it (SDL's dummy video driver: no screen needed): each
// game records its run into a file of its own, so two games on one data folder never write into
// one file; nothing planted under a name there is followed or opened; and the recording of a game
// that was killed goes at the next start.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tests/support/game_run.h"

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

bool hasSdl() {
  return runGame("--help").output.find("the backend by name: sdl") != std::string::npos;
}

class RunsFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "aura-windowed-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    runs = root / "data/aura-tactics/runs";
    fs::create_directories(runs);
  }
  void TearDown() override {
    for (pid_t game : games) {
      kill(game, SIGKILL);
      waitpid(game, nullptr, 0);
    }
    fs::remove_all(root);
  }

  // A game in a window of SDL's dummy driver, its data and settings in the test's folder.
  pid_t start() {
    const pid_t child = fork();
    if (child == 0) {
      setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
      setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      const std::string output = (root / ("game-" + std::to_string(getpid()) + ".log")).string();
      if (!freopen(output.c_str(), "w", stdout) || dup2(fileno(stdout), fileno(stderr)) < 0)
        _exit(126);
      execl(AURA_GAME_PATH, AURA_GAME_PATH, "--window", "--content", AURA_CONTENT_DIR, nullptr);
      _exit(127);
    }
    games.push_back(child);
    return child;
  }
  // The recording in progress of the game with this process id; waits until it holds the seed.
  fs::path recordingOf(pid_t game) {
    const std::string prefix = "current.rec.aura-" + std::to_string(game) + "-";
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
      for (const fs::directory_entry& entry : fs::directory_iterator(runs)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 &&
            readText(entry.path()).find("\nseed ") != std::string::npos)
          return entry.path();
      }
      if (waitpid(game, nullptr, WNOHANG) == game) break;
    }
    ADD_FAILURE() << "game " << game << " made no recording of its own; it printed:\n"
                  << readText(root / ("game-" + std::to_string(game) + ".log"));
    return {};
  }
  // Ends a game as the system does when the session ends; the exit status.
  int end(pid_t game, int signal = SIGTERM) {
    kill(game, signal);
    int status = 0;
    waitpid(game, &status, 0);
    games.erase(std::find(games.begin(), games.end(), game));
    return status;
  }

  fs::path root, runs;
  std::vector<pid_t> games;
};

TEST_F(RunsFolderTest, EachGameRecordsIntoAFileOfItsOwnAndNothingPlantedIsFollowedOrOpened) {
  if (!hasSdl()) GTEST_SKIP() << "no SDL backend in this build";
  // The name the recording in progress once had, as a link to a file of the user's.
  const fs::path victim = root / "victim.txt";
  std::ofstream(victim) << "the user's own file";
  fs::create_symlink(victim, runs / "current.rec.tmp");
  const pid_t first = start(), second = start();
  const fs::path firstRecording = recordingOf(first), secondRecording = recordingOf(second);
  ASSERT_FALSE(firstRecording.empty() || secondRecording.empty());
  EXPECT_NE(firstRecording, secondRecording);
  EXPECT_EQ(readText(victim), "the user's own file");
  EXPECT_FALSE(fs::exists(fs::symlink_status(runs / "current.rec.tmp")));
  EXPECT_EQ(WEXITSTATUS(end(first)), 0);
  EXPECT_EQ(WEXITSTATUS(end(second)), 0);
  EXPECT_FALSE(fs::exists(firstRecording));
  EXPECT_FALSE(fs::exists(secondRecording));

  // A FIFO there is never opened: the game starts and records beside it.
  ASSERT_EQ(mkfifo((runs / "current.rec.tmp").c_str(), 0600), 0);
  const pid_t third = start();
  EXPECT_FALSE(recordingOf(third).empty());
  EXPECT_EQ(WEXITSTATUS(end(third)), 0);
}

TEST_F(RunsFolderTest, TheRecordingOfAKilledGameGoesAtTheNextStart) {
  if (!hasSdl()) GTEST_SKIP() << "no SDL backend in this build";
  const pid_t killed = start();
  const fs::path left = recordingOf(killed);
  ASSERT_FALSE(left.empty());
  end(killed, SIGKILL);
  EXPECT_TRUE(fs::exists(left));
  const pid_t next = start();
  EXPECT_FALSE(recordingOf(next).empty());
  EXPECT_FALSE(fs::exists(left));
  EXPECT_EQ(WEXITSTATUS(end(next)), 0);
}

}  // namespace
