// Programs started by the platform: each argument reaches the child as it is, whatever letters it
// holds, with no shell between; exit statuses come back; a background child's output lands in
// its file and never through a link or into a FIFO; and the command line a Windows child splits
// back into its arguments.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/workers.h"

namespace {

namespace fs = std::filesystem;

// Letters a shell would act on, a line break and letters beyond ASCII.
const std::string hostileName = "s$(touch PWNED) `touch PWNED` \"q\" 'a' ;&|\\ ü漢\nline";

class ProcessesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "aura-processes-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // A shell, had one run, would make PWNED in the working folder.
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    EXPECT_FALSE(fs::exists(dir_ / "PWNED"));
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string readAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  // Waits for a background child's end, polling.
  void waitFor(ChildProcess* child) {
    for (int32_t turn = 0; turn < 10000 && childRunning(child); turn++) usleep(1000);
    ASSERT_FALSE(child->running);
  }

  fs::path dir_, previous_;
};

TEST_F(ProcessesTest, ArgumentsReachTheChildAsTheyAreAndItsStatusComesBack) {
  const fs::path made = dir_ / hostileName;
  EXPECT_EQ(runChild({"/usr/bin/touch", made.string()}, true), 0);
  EXPECT_TRUE(fs::exists(made));
  EXPECT_EQ(runChild({"/usr/bin/false"}, true), 1);
  EXPECT_EQ(runChild({(dir_ / "no such program").string()}, true), -1);
  EXPECT_EQ(runChild({}, true), -1);
}

TEST_F(ProcessesTest, ABackgroundChildWritesIntoItsOutputFileOnly) {
  const fs::path output = dir_ / (hostileName + ".log");
  std::ofstream(output) << "an older and longer log\n";
  ChildProcess child;
  ASSERT_TRUE(startChild({"/usr/bin/echo", hostileName}, output.string(), &child));
  waitFor(&child);
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(readAll(output), hostileName + "\n");

  // A program that cannot run is refused at the start, not found out later.
  EXPECT_FALSE(startChild({(dir_ / "no such program").string()}, output.string(), &child));

  // A link or a FIFO where the log goes is refused: nothing written through, no wait.
  const fs::path target = dir_ / "target";
  std::ofstream(target) << "kept\n";
  fs::create_symlink(target, dir_ / "link.log");
  EXPECT_FALSE(startChild({"/usr/bin/echo", "x"}, (dir_ / "link.log").string(), &child));
  EXPECT_EQ(readAll(target), "kept\n");
  ASSERT_EQ(mkfifo((dir_ / "fifo.log").c_str(), 0600), 0);
  EXPECT_FALSE(startChild({"/usr/bin/echo", "x"}, (dir_ / "fifo.log").string(), &child));
}

TEST_F(ProcessesTest, AStoppedChildHasEnded) {
  ChildProcess child;
  ASSERT_TRUE(startChild({"/usr/bin/sleep", "60"}, (dir_ / "sleep.log").string(), &child));
  EXPECT_TRUE(childRunning(&child));
  const pid_t id = static_cast<pid_t>(child.id);
  stopChild(&child);
  EXPECT_FALSE(child.running);
  EXPECT_EQ(child.status, -1);
  EXPECT_NE(kill(id, 0), 0);
}

// The rules of the Microsoft C runtime: in quotes, 2n backslashes before a quote stand for n and
// 2n+1 for n and a quote; backslashes elsewhere are letters.
TEST(CommandLineTest, QuotesAsAWindowsChildSplitsItsArguments) {
  const struct {
    std::vector<std::string> arguments;
    const char* line;
  } cases[] = {
      {{"plain", "--solve", "0"}, "plain --solve 0"},
      {{"C:\\Program Files\\aura\\aura-tactics.exe", "--content", "C:\\a b"},
       "\"C:\\Program Files\\aura\\aura-tactics.exe\" --content \"C:\\a b\""},
      {{""}, "\"\""},
      {{"a\\b"}, "a\\b"},
      {{"a\"b"}, "\"a\\\"b\""},
      {{"a b\\"}, "\"a b\\\\\""},
      {{"a\\\\\"b c"}, "\"a\\\\\\\\\\\"b c\""},
      {{"tab\there", "line\nbreak"}, "\"tab\there\" \"line\nbreak\""},
      // Without a command processor these are letters like any other.
      {{"s$(touch PWNED) & echo %OS% ^ `x`"}, "\"s$(touch PWNED) & echo %OS% ^ `x`\""},
  };
  for (const auto& c : cases) EXPECT_EQ(commandLine(c.arguments), c.line) << c.line;
}

}  // namespace
