// Editors run by the game, killed by strace at each step of a save, saving beside each other, and
// with their renames failing or held by strace: after the next start each stage is wholly one save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/editor_state.h"
#include "editor/save_guard.h"
#include "editor_files.h"

namespace fs = std::filesystem;

namespace {

// An input script for the editor, flip by flip.
class Script {
 public:
  // Stamps the line with the current flip without advancing it, so events added before the next
  // call of next() all fall in the same flip.
  void event(const std::string& text) { lines_ += std::to_string(flip_) + " " + text + "\n"; }
  void next(int flips = 1) { flip_ += flips; }
  // Takes three flips: the move and the press share one, the release comes in the next, and two
  // more pass before whatever follows.
  void click(int x, int y) {
    event("mouse " + std::to_string(x) + " " + std::to_string(y));
    event("button left down");
    next();
    event("button left up");
    next(2);
  }
  // Control and the key go down in the same flip and come up in the next, with Control first down
  // and last up, so the key is pressed and released while Control is held. Three flips in all, as
  // for a click.
  void control(const char* name) {
    event("key Control down");
    event(std::string("key ") + name + " down");
    next();
    event(std::string("key ") + name + " up");
    event("key Control up");
    next(2);
  }
  // Five edits that change the stage's record in each of its five files.
  void editEveryFile() {
    // Tile 40 in a palette nine cells wide is column 40 % 9 = 4, row 40 / 9 = 4; the added 5 puts
    // the click inside the cell instead of on its edge.
    click(paletteArea.left + 40 % 9 * paletteCell + 5, paletteArea.top + 40 / 9 * paletteCell + 5);
    click(200, 100);
    click(unitKindRow.left + 1 * 20 + 10, unitKindRow.top + 10);
    click(230, 130);
    // The object kinds are reached with the left edge of the unit row and the top of the object
    // row. Kind 2 starts 40 to the right, and 10 more is the middle of its 20 wide cell.
    click(unitKindRow.left + 2 * 20 + 10, objectKindRow.top + 10);
    click(260, 160);
    click(plusButtonLeft + 5, timeRowTop + 5);
    click(plusButtonLeft + 5, spellRowTop + 5);
  }
  // Saves, then goes back and forth between the stage as it was and as edited, saving each.
  void saveBackAndForth(int saves) {
    // The first save writes the edited stage. After it an odd s undoes and an even s redoes, so 8
    // saves end with s = 7, an undo, and the files are as they began. The five strokes per round
    // must match the number of edits made by editEveryFile(), or the stage would stop halfway
    // between the two states.
    control("S");
    for (int s = 1; s < saves; s++) {
      for (int undo = 0; undo < 5; undo++) control(s % 2 ? "Z" : "Y");
      control("S");
    }
  }
  int flip() const { return flip_; }
  const std::string& text() const { return lines_; }

 private:
  std::string lines_;
  int flip_ = 2;
};

class SaveRace : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/aura-race-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    directory = pattern;
    content = directory / "content";
    fs::copy(AURA_CONTENT_DIR, content, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(directory); }

  std::vector<std::string> command(const std::string& arguments) {
    std::vector<std::string> words = {std::string(AURA_GAME_PATH), "--content", content.string()};
    for (size_t at = 0; at < arguments.size();) {
      size_t end = arguments.find(' ', at);
      if (end == std::string::npos) end = arguments.size();
      if (end > at) words.push_back(arguments.substr(at, end - at));
      at = end + 1;
    }
    return words;
  }
  // Starts the game with its output into a file; returns its process.
  pid_t start(const std::vector<std::string>& words, const fs::path& output) {
    const pid_t child = fork();
    if (child == 0) {
      std::vector<char*> argv;
      for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
      // The leak check of the sanitizer build cannot run under strace.
      if (words[0].find("strace") != std::string::npos) setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      argv.push_back(nullptr);
      if (!freopen(output.c_str(), "w", stdout) || dup2(fileno(stdout), fileno(stderr)) < 0)
        _exit(126);
      execv(argv[0], argv.data());
      _exit(127);
    }
    return child;
  }
  int wait(pid_t child) {
    int waited = 0;
    waitpid(child, &waited, 0);
    return waited;
  }
  std::string run(const std::string& arguments) {
    const fs::path output = directory / "output.txt";
    status = wait(start(command(arguments), output));
    return readText(output);
  }
  std::string script(const Script& script, const char* name = "script.txt") {
    std::ofstream(directory / name) << script.text();
    return (directory / name).string();
  }
  void restoreFiles() {
    for (const char* name : stageFiles)
      fs::copy_file(fs::path(AURA_CONTENT_DIR) / name, content / name,
                    fs::copy_options::overwrite_existing);
  }
  std::string files() {
    std::string text;
    for (const char* name : stageFiles)
      text += std::string(name) + ":\n" + readText(content / name);
    return text;
  }
  std::string leftovers() {
    std::string names;
    for (const fs::directory_entry& entry : fs::directory_iterator(content)) {
      const std::string name = entry.path().filename().string();
      if (name.find(".tmp") != std::string::npos || name == saveJournalName) names += name + " ";
    }
    return names;
  }

  fs::path directory, content;
  int status = 0;
};

bool haveStrace() {
  return std::system("strace -V > /dev/null 2>&1") == 0;
}

// The file calls of a run traced by strace -f, in order: each one's system call and how many of
// that call its thread had made up to it (strace counts its injections per call and per thread).
struct FileCall {
  std::string name;
  int32_t count;
  std::string line;
};

std::vector<FileCall> fileCalls(const std::string& trace, std::string* threads) {
  std::vector<FileCall> calls;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    const size_t pidEnd = line.find(' ');
    const size_t nameAt = line.find_first_not_of(' ', pidEnd);
    const size_t nameEnd = line.find('(', nameAt);
    if (pidEnd == std::string::npos || nameAt == std::string::npos ||
        nameEnd == std::string::npos || line[nameAt] == '<' || line[nameAt] == '+')
      continue;
    const std::string pid = line.substr(0, pidEnd);
    if (threads->find(pid + " ") == std::string::npos) *threads += pid + " ";
    FileCall call{line.substr(nameAt, nameEnd - nameAt), 1, line};
    for (const FileCall& before : calls) call.count += before.name == call.name;
    calls.push_back(call);
  }
  return calls;
}

TEST_F(SaveRace, AnEditorKilledAtEachSyncRenameAndRemovalOfItsSaveLeavesEachStageWhollyOneSave) {
  if (!haveStrace()) GTEST_SKIP() << "strace is not installed";
  const std::string old = files();
  Script once;
  once.editEveryFile();
  once.saveBackAndForth(1);
  const std::vector<std::string> editor =
      command("--headless --edit 1 --frames " + std::to_string(once.flip() + 5) + " --input " +
              script(once));
  auto underStrace = [&](const std::string& trace, const std::string& option) {
    std::vector<std::string> words = {"/usr/bin/strace", "-f", "-qq", "-o", trace, "-e", option};
    words.insert(words.end(), editor.begin(), editor.end());
    return words;
  };
  // The whole run traced: every sync, rename and removal it makes, the save's among them.
  const std::string trace = (directory / "trace.txt").string();
  ASSERT_EQ(wait(start(underStrace(trace,
                                   "trace=?fsync,?fdatasync,?rename,?renameat,?renameat2,"
                                   "?unlink,?unlinkat"),
                       directory / "traced.txt")),
            0)
      << readText(directory / "traced.txt");
  ASSERT_NE(readText(directory / "traced.txt").find("editor: saved stage 2"), std::string::npos);
  const std::string edited = files();
  ASSERT_NE(edited, old);
  std::string threads;
  const std::vector<FileCall> calls = fileCalls(readText(trace), &threads);
  ASSERT_GE(calls.size(), 12u) << readText(trace);
  ASSERT_EQ(threads.find(' '), threads.size() - 1) << "the calls come from threads " << threads;

  // Killed as it enters each of those calls in turn; the next start then finds each stage wholly
  // as it was or wholly as edited, and once a kill has left it edited, every later one does too.
  int32_t asOld = 0, asEdited = 0, completed = 0;
  for (const FileCall& call : calls) {
    SCOPED_TRACE(call.line);
    restoreFiles();
    const int killed = wait(start(
        underStrace("/dev/null",
                    "inject=" + call.name + ":signal=SIGKILL:when=" + std::to_string(call.count)),
        directory / "killed.txt"));
    ASSERT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL)
        << "not killed: " << readText(directory / "killed.txt");
    const std::string printed = run("--check");
    ASSERT_EQ(status, 0) << printed;
    if (printed.find("completed an interrupted save") != std::string::npos) completed++;
    const std::string now = files();
    EXPECT_TRUE(now == old || now == edited) << "the stage is part old, part edited";
    EXPECT_FALSE(now == old && asEdited > 0) << "a kill later in the save undid it";
    asOld += now == old;
    asEdited += now == edited;
    EXPECT_EQ(leftovers(), "");
  }
  std::printf(
      "%zu kills: %d left the stage as it was, %d as edited; the next start completed %d saves\n",
      calls.size(), asOld, asEdited, completed);
  EXPECT_GT(asOld, 0);
  EXPECT_GT(asEdited, 0);
  EXPECT_GT(completed, 0);
}

TEST_F(SaveRace, RenamesThatFailUnderStraceLeaveTheStageWhollyOldOrWhollyNew) {
  if (!haveStrace()) GTEST_SKIP() << "strace is not installed";
  const std::string old = files();
  Script once;
  once.editEveryFile();
  once.saveBackAndForth(1);
  const std::string edit = "--headless --edit 1 --frames " + std::to_string(once.flip() + 5) +
                           " --input " + script(once);
  run(edit);
  const std::string edited = files();
  // The field landed tells which reference the files must match after the next start. The number
  // after when= picks the rename calls that fail: 3 fails the third alone, so the repeated attempt
  // is a later call and goes through, while 2+ fails the second and all after it, repeats
  // included.
  struct Case {
    const char* inject;
    const char* printed;
    bool landed;
  } cases[] = {
      // The journal's rename: nothing changed.
      {"when=1", "editor: cannot write edit.journal: Input/output error", false},
      // A file's rename, tried again at once.
      {"when=3", "editor: saved stage 2\n", true},
      // Every file's rename: the next start completes the set.
      {"when=2+", "editor: saved stage 2, but stage.txt is replaced only at the next start", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inject);
    restoreFiles();
    const fs::path output = directory / "strace.txt";
    std::vector<std::string> words = {"strace", "-f",
                                      "-o",     "/dev/null",
                                      "-e",     std::string("inject=rename:error=EIO:") + c.inject};
    for (const std::string& word : command(edit)) words.push_back(word);
    words[0] = "/usr/bin/strace";
    // The exit is 0 even where the save failed: a failed save is reported in the output and does
    // not end the editor with an error.
    EXPECT_EQ(wait(start(words, output)), 0);
    const std::string printed = readText(output);
    EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
    // Has to come before the files are compared: in the last case they still hold the old stage
    // until this start completes the save.
    const std::string check = run("--check");
    EXPECT_EQ(status, 0) << check;
    EXPECT_EQ(files(), c.landed ? edited : old);
    EXPECT_EQ(leftovers(), "");
  }
}

TEST_F(SaveRace, AnEditorWhoseRenamesAreHeldMakesTheOtherWaitAndBothSavesLand) {
  if (!haveStrace()) GTEST_SKIP() << "strace is not installed";
  Script first, second;
  first.click(plusButtonLeft + 5, timeRowTop + 5);
  first.control("S");
  second.next(20);
  second.click(plusButtonLeft + 5, spellRowTop + 5);
  second.control("S");
  std::vector<std::string> held = {"/usr/bin/strace", "-f", "-o",
                                   "/dev/null",       "-e", "inject=rename:delay_enter=1500000"};
  for (const std::string& word : command("--edit 0 --frames " + std::to_string(first.flip() + 5) +
                                         " --input " + script(first, "first.txt") + " --headless"))
    held.push_back(word);
  const pid_t a = start(held, directory / "first-out.txt");
  // The second starts once the first is in its save, holding the journal's rename.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (leftovers().find(std::string(saveJournalName) + ".") == std::string::npos) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the first editor never saved";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const std::string printed =
      run("--headless --edit 1 --frames " + std::to_string(second.flip() + 5) + " --input " +
          script(second, "second.txt"));
  EXPECT_EQ(wait(a), 0);
  EXPECT_NE(readText(directory / "first-out.txt").find("editor: saved stage 1"), std::string::npos);
  EXPECT_NE(printed.find("editor: saved stage 2"), std::string::npos) << printed;
  EXPECT_GT(fs::file_size(content / "stage.txt"), 0u);
  const std::string check = run("--check");
  EXPECT_EQ(status, 0) << check;
  // Both edits are there: neither save undid the other.
  EXPECT_NE(run("--dump-stage 0").find("\"timeLimit\":190"), std::string::npos);
  EXPECT_NE(run("--dump-stage 1").find("\"spellStocks\":[{\"initial\":1,"), std::string::npos);
}

// Into the content folder and into a stage pack: each editor's save waits for the other's and
// takes in what it wrote.
TEST_F(SaveRace, TwoEditorsSavingDifferentStagesAtOnceLoseNothing) {
  Script first, second;
  for (int32_t s = 0; s < 50; s++) {
    first.click(plusButtonLeft + 5, timeRowTop + 5);
    first.control("S");
    second.click(plusButtonLeft + 5, spellRowTop + 5);
    second.control("S");
  }
  const int frames = first.flip() + 5;
  const fs::path pack = directory / "packs" / "p.zip";
  fs::create_directories(pack.parent_path());
  ASSERT_EQ(run("--make-pack " + content.string() + " " + pack.string()).find("packed 8 stages"),
            0u);
  for (const std::string& where : {std::string(), " --pack " + pack.string()}) {
    SCOPED_TRACE(where.empty() ? "folder" : "pack");
    const pid_t a = start(command("--headless --edit 0 --frames " + std::to_string(frames) +
                                  " --input " + script(first, "first.txt") + where),
                          directory / "first-out.txt");
    const pid_t b = start(command("--headless --edit 1 --frames " + std::to_string(frames) +
                                  " --input " + script(second, "second.txt") + where),
                          directory / "second-out.txt");
    EXPECT_EQ(wait(a), 0);
    EXPECT_EQ(wait(b), 0);
    for (const char* output : {"first-out.txt", "second-out.txt"}) {
      const std::string printed = readText(directory / output);
      size_t saves = 0;
      for (size_t at = printed.find("editor: saved stage"); at != std::string::npos;
           at = printed.find("editor: saved stage", at + 1))
        saves++;
      EXPECT_EQ(saves, 50u) << printed;
      EXPECT_EQ(printed.find("not saved"), std::string::npos) << printed;
    }
    const std::string check = run("--check" + where);
    EXPECT_EQ(status, 0) << check;
    // Every save of both landed: the time limit of stage 1 and the charges of stage 2 up by 50
    // steps.
    EXPECT_NE(run("--dump-stage 0" + where).find("\"timeLimit\":680,"), std::string::npos);
    EXPECT_NE(run("--dump-stage 1" + where).find("\"spellStocks\":[{\"initial\":50,"),
              std::string::npos);
  }
  // Nothing stays beside the pack.
  EXPECT_EQ(fs::directory_iterator(pack.parent_path())->path(), pack);
  EXPECT_EQ(std::distance(fs::directory_iterator(pack.parent_path()), fs::directory_iterator()), 1);
}

// The stages of a folder the program may not write are left alone: the editor works on the
// player's own stage pack in the data folder, made from them, and says so in the panel.
TEST_F(SaveRace, AReadOnlyContentFolderSendsTheEditorToThePlayersOwnPack) {
  Script edit;
  edit.click(plusButtonLeft + 5, timeRowTop + 5);
  edit.control("S");
  const std::string before = files();
  auto names = [&] {
    std::set<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(content))
      found.insert(entry.path().filename().string());
    return found;
  };
  const std::set<std::string> namesBefore = names();
  const std::string editing = "--headless --edit 0 --frames " + std::to_string(edit.flip() + 5) +
                              " --input " + script(edit);
  const fs::path data = directory / "data";
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  fs::permissions(content, fs::perms(0555));
  const std::string printed = run(editing);
  const int edited = status;
  fs::permissions(content, fs::perms(0755));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(edited, 0) << printed;
  const fs::path own = data / "aura-tactics" / "my-stages.zip";
  EXPECT_NE(printed.find("aura-tactics: the stages in " + content.string() +
                         " cannot be written: editing your own copy, " + own.string() +
                         " (play it with --pack)\n"),
            std::string::npos)
      << printed;
  EXPECT_NE(printed.find("aura-tactics: editor: read-only stages: editing your own copy, "
                         "my-stages.zip\naura-tactics: editor: saved stage 1\n"),
            std::string::npos)
      << printed;
  EXPECT_TRUE(files() == before) << "the read-only stages were written";
  EXPECT_EQ(names(), namesBefore);
  EXPECT_NE(run("--dump-stage 0 --pack " + own.string()).find("\"timeLimit\":190,"),
            std::string::npos);
}

}  // namespace
