// The solver's child processes: content folders, packs and output paths named with what a shell
// would act on reach every child as they are (no file is made by any name, each run is the run of
// a plain name), and no worker outlives a solver or an editor killed while it searches.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/game_run.h"
#include "tests/support/text_file.h"
#include "tests/support/tiny_stage.h"

namespace {

namespace fs = std::filesystem;

// Command substitutions, quotes, spaces, a line break and letters beyond ASCII.
const std::string hostile = "s$(touch PWNED) `touch PWNED2` \"q\" 'a';x&y ü漢\nz";

class ChildrenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "aura-children-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // The editor's searches keep their files in the player's data folder: the test's own.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data) savedData_ = data;
    hadData_ = data != nullptr;
    setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
  }
  void TearDown() override {
    if (hadData_)
      setenv("XDG_DATA_HOME", savedData_.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
    // Whatever outlived a failing test does not go on burning a core.
    for (const Process& process : watched_)
      if (alive(process)) kill(process.id, SIGKILL);
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // A process of the machine, known by its id and its start (an id can be taken again).
  struct Process {
    pid_t id;
    unsigned long long started;
  };

  // The fields of /proc/ID/stat after the command's name: state, parent, ... (false: gone).
  static bool statFields(pid_t id, std::vector<std::string>* fields) {
    const std::string text = readTextFile("/proc/" + std::to_string(id) + "/stat");
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return false;
    fields->clear();
    std::string field;
    for (size_t i = close + 2; i <= text.size(); i++) {
      if (i == text.size() || text[i] == ' ') {
        fields->push_back(field);
        field.clear();
      } else {
        field += text[i];
      }
    }
    return fields->size() > 19;
  }
  static bool alive(const Process& process) {
    std::vector<std::string> fields;
    return statFields(process.id, &fields) && fields[0] != "Z" && fields[0] != "X" &&
           std::stoull(fields[19]) == process.started;
  }
  // The living children of a process.
  std::vector<Process> childrenOf(pid_t parent) {
    std::vector<Process> children;
    std::error_code failed;
    for (const auto& entry : fs::directory_iterator("/proc", failed)) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::vector<std::string> fields;
      const pid_t id = std::stoi(name);
      if (statFields(id, &fields) && fields[0] != "Z" && std::stoi(fields[1]) == parent)
        children.push_back(Process{id, std::stoull(fields[19])});
    }
    for (const Process& child : children) watched_.push_back(child);
    return children;
  }
  // Polls until the condition holds or the seconds have passed; whether it held.
  template <typename Condition>
  static bool pollUntil(Condition condition, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  // Waits for count children of parent (at least one), then returns them.
  std::vector<Process> waitForChildren(pid_t parent, size_t count) {
    std::vector<Process> children;
    pollUntil([&] { return (children = childrenOf(parent)).size() >= count; }, 60);
    return children;
  }
  static bool allGone(const std::vector<Process>& processes) {
    for (const Process& process : processes)
      if (alive(process)) return false;
    return true;
  }
  // Every file anywhere under the test's folder or in the working folder named PWNED...
  std::vector<std::string> plantedFiles() {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root_))
      if (entry.path().filename().string().rfind("PWNED", 0) == 0) found.push_back(entry.path());
    for (const char* name : {"PWNED", "PWNED2"})
      if (fs::exists(name)) found.push_back(name);
    return found;
  }

  fs::path root_;
  std::vector<Process> watched_;
  bool hadData_ = false;
  std::string savedData_;
};

TEST_F(ChildrenTest, HostileNamesReachTheSolversChildrenAsTheyAre) {
  const fs::path content = root_ / hostile;
  fs::create_directory(content);
  ASSERT_TRUE(tinyStage::write(AURA_CONTENT_DIR, content, false)) << "build the content first";
  const fs::path outFolder = root_ / ("out " + hostile);
  fs::create_directory(outFolder);

  // The search's plan is played once more by a child, given the content folder and a script
  // beside the out file: a name that did not reach it whole would leave the stage uncleared.
  const fs::path out = outFolder / ("o" + hostile + ".txt");
  const GameRun solved =
      runGameArguments({"--content", content.string(), "--solve", "0", "--seconds", "60",
                        "--threads", "2", "--out", out.string()},
                       root_.string());
  EXPECT_EQ(solved.status, 0) << solved.output;
  EXPECT_NE(solved.output.find("stage 1 cleared in "), std::string::npos) << solved.output;
  EXPECT_EQ(readTextFile(out).rfind("# Clears stage 1: found by the solver", 0), 0u);

  // The pack's stage is the open one and the folder's is walled: the checking child clears the
  // stage only when it played the pack's.
  const fs::path source = root_ / "pack source";
  fs::create_directory(source);
  ASSERT_TRUE(tinyStage::write(AURA_CONTENT_DIR, source, false));
  const fs::path pack = root_ / (hostile + ".zip");
  const GameRun packed = runGameArguments({"--make-pack", source.string(), pack.string()});
  ASSERT_EQ(packed.status, 0) << packed.output;
  tinyStage::writeText(content / "map.txt", tinyStage::mapText(true));
  const fs::path packOut = outFolder / ("p" + hostile + ".txt");
  const GameRun fromPack =
      runGameArguments({"--content", content.string(), "--pack", pack.string(), "--solve", "0",
                        "--seconds", "60", "--threads", "2", "--out", packOut.string()},
                       root_.string());
  EXPECT_EQ(fromPack.status, 0) << fromPack.output;
  EXPECT_NE(fromPack.output.find("stage 1 cleared in "), std::string::npos) << fromPack.output;
  EXPECT_TRUE(fs::exists(packOut));

  // F6 in an editor opened in the folder starts the solver there in the background.
  tinyStage::writeText(content / "map.txt", tinyStage::mapText(false));
  const fs::path script = root_ / "f6.txt";
  tinyStage::writeText(script, "10 key F6 down\n12 key F6 up\n");
  const GameRun edited = runGameArguments({"--headless", "--content", content.string(), "--edit",
                                           "0", "--input", script.string(), "--frames", "60000"},
                                          root_.string());
  EXPECT_EQ(edited.status, 0) << edited.output;
  EXPECT_NE(edited.output.find("aura-tactics: editor: solver: stage 1 can be won"),
            std::string::npos)
      << edited.output;

  EXPECT_EQ(plantedFiles(), std::vector<std::string>{});
}

// A solver killed while it searches takes its workers with it, however it is killed: SIGKILL,
// or SIGTERM as the editor stops it.
TEST_F(ChildrenTest, NoWorkerOutlivesAKilledSolver) {
  ASSERT_TRUE(tinyStage::write(AURA_CONTENT_DIR, root_, true)) << "build the content first";
  for (const int signal : {SIGKILL, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    const pid_t solver =
        startGameProcess({"--content", root_.string(), "--solve", "0", "--seconds", "120",
                          "--threads", "3", "--out", (root_ / "never.txt").string()},
                         root_.string(), (root_ / "solver.log").string());
    ASSERT_GT(solver, 0);
    const std::vector<Process> workers = waitForChildren(solver, 3);
    EXPECT_EQ(workers.size(), 3u) << readTextFile(root_ / "solver.log");
    kill(solver, signal);
    int status = 0;
    ASSERT_EQ(waitpid(solver, &status, 0), solver);
    EXPECT_TRUE(pollUntil([&] { return allGone(workers); }, 10))
        << "workers still running after the solver was killed";
  }
}

// An editor killed while F6 searches takes the solver and its workers with it.
TEST_F(ChildrenTest, NoSolverOutlivesAKilledEditor) {
  ASSERT_TRUE(tinyStage::write(AURA_CONTENT_DIR, root_, true)) << "build the content first";
  const fs::path script = root_ / "f6.txt";
  tinyStage::writeText(script, "10 key F6 down\n12 key F6 up\n");
  const pid_t editor = startGameProcess({"--headless", "--content", root_.string(), "--edit", "0",
                                         "--input", script.string(), "--frames", "100000000"},
                                        root_.string(), (root_ / "editor.log").string());
  ASSERT_GT(editor, 0);
  const std::vector<Process> solver = waitForChildren(editor, 1);
  ASSERT_EQ(solver.size(), 1u) << readTextFile(root_ / "editor.log");
  // The solver starts a worker per core (at most 64) once the game has reached the stage's play.
  const size_t cores = std::clamp(std::thread::hardware_concurrency(), 1u, 64u);
  const std::vector<Process> workers = waitForChildren(solver[0].id, cores);
  EXPECT_EQ(workers.size(), cores);
  kill(editor, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(editor, &status, 0), editor);
  EXPECT_TRUE(pollUntil([&] { return allGone(solver) && allGone(workers); }, 10))
      << "the solver or its workers still run after the editor was killed";
}

}  // namespace
