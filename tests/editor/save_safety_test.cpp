// Stage saves beside crashes, failing renames, other programs and planted links, into a content
// folder and into a stage pack: every save lands whole or not at all, nothing that another
// program wrote is reverted, a file marked read-only is never written, and no temporary file
// stays behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "editor/document.h"
#include "editor/editor_layout.h"
#include "editor/save_guard.h"
#include "editor/writer.h"
#include "editor_files.h"
#include "pack/pack.h"
#include "platform/files.h"
#include "stage/stage.h"
#include "tests/support/game_run.h"

namespace fs = std::filesystem;

namespace {

class SaveSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/aura-save-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    directory = pattern;
    for (const char* name : stageFiles)
      fs::copy_file(fs::path(AURA_SOURCE_DIR) / "content" / name, directory / name);
    previous = fs::current_path();
    fs::current_path(directory);
    readConfiguration();
  }
  void TearDown() override {
    injectRenameFailures(0, 0, 0);
    unmountPack();
    fs::current_path(previous);
    fs::remove_all(directory);
    resetWorld();
  }
  void load(int32_t index) {
    char message[400] = "";
    ASSERT_TRUE(loadDocument(index, &document, &content, message, sizeof message)) << message;
  }
  std::string save() {
    char message[400] = "";
    saved = saveDocument(document, &content, message, sizeof message);
    return message;
  }
  // An edit of stage 2 that changes its record in each of the five files.
  void editEveryFile() {
    document.timeLimit += 7;
    paintTile(&document, 3, 3, 40);
    placeEntry(&document, unitList, 300, 300, 1);
    document.spells[2] += 1;
    placeEntry(&document, objectList, 320, 320, 2);
  }
  std::string allFiles() {
    std::string text;
    for (const char* name : stageFiles) text += std::string(name) + ":\n" + readText(name);
    return text;
  }
  // Files in the folder that are not the content's own or a planted one: the lock file of saves
  // goes with each save.
  std::string leftovers() {
    std::string names;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
      const std::string name = entry.path().filename().string();
      bool known = name == "victim.txt";
      for (const char* file : stageFiles) known = known || name == file;
      if (!known) names += name + " ";
    }
    return names;
  }

  // Packs these stages into path and mounts the pack, as --pack does.
  void mountNewPack(const fs::path& path) {
    fs::create_directories(path.parent_path());
    const GameRun made = runGame("--make-pack " + directory.string() + " " + path.string());
    ASSERT_EQ(made.status, 0) << made.output;
    mountFromDisk(path);
  }
  void mountFromDisk(const fs::path& path) {
    Pack pack;
    std::string fault;
    ASSERT_TRUE(openPack(path.string(), &pack, &fault)) << fault;
    mountPack(std::move(pack));
    readConfiguration();
  }
  // Another editor, a process of its own: opens stage index of the pack, raises its time limit
  // by ten seconds and saves.
  std::string editInAnotherEditor(const fs::path& pack, int32_t index) {
    std::ofstream(directory / "other.txt")
        << "2 mouse " << plusButtonLeft + 5 << " " << timeRowTop + 5
        << "\n3 button left down\n4 button left up\n10 key Control down\n11 key S down\n"
           "12 key S up\n13 key Control up\n";
    return runGame(std::string("--headless --content ") + AURA_CONTENT_DIR + " --pack " +
                   pack.string() + " --edit " + std::to_string(index) + " --input " +
                   (directory / "other.txt").string() + " --frames 30")
        .output;
  }
  // A stage of the pack as it is on disk now.
  StageDocument stageOnDisk(const fs::path& pack, int32_t index) {
    static StageDocument read;
    ContentText readContent;
    char message[400] = "";
    const Pack* before = mountedPack();
    const Pack kept = *before;
    mountFromDisk(pack);
    EXPECT_TRUE(loadDocument(index, &read, &readContent, message, sizeof message)) << message;
    mountPack(kept);
    return read;
  }
  std::set<std::string> besidePack(const fs::path& pack) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(pack.parent_path()))
      if (entry.path() != pack) names.insert(entry.path().filename().string());
    return names;
  }

  fs::path directory;
  fs::path previous;
  StageDocument document{};
  ContentText content;
  bool saved = false;
};

TEST_F(SaveSafety, AFailingRenameAtEachStepLeavesTheSetWhollyOldOrWhollyNewAfterTheNextStart) {
  load(1);
  editEveryFile();
  const StageDocument edited = document;
  const std::string old = allFiles();
  ASSERT_EQ(save(), "saved stage 2");
  const std::string edit = allFiles();
  // Renames of a save: the journal's, then the five files'. Each one fails, once or for good.
  for (int32_t first = 1; first <= 6; first++) {
    for (int32_t count : {1, 100}) {
      SCOPED_TRACE(std::to_string(first) + " " + std::to_string(count));
      for (const char* name : stageFiles)
        fs::copy_file(fs::path(AURA_SOURCE_DIR) / "content" / name, name,
                      fs::copy_options::overwrite_existing);
      ASSERT_EQ(allFiles(), old);
      load(1);
      document = edited;
      injectRenameFailures(first, count, EIO);
      const std::string message = save();
      injectRenameFailures(0, 0, 0);
      if (first == 1) {
        // The journal did not land: nothing changed, nothing is left.
        EXPECT_FALSE(saved);
        EXPECT_EQ(message, "cannot write edit.journal: Input/output error");
        EXPECT_EQ(allFiles(), old);
        EXPECT_EQ(leftovers(), "");
      } else if (count == 1) {
        // Tried again at once.
        EXPECT_EQ(message, "saved stage 2");
        EXPECT_EQ(allFiles(), edit);
        EXPECT_EQ(leftovers(), "");
      } else {
        EXPECT_TRUE(saved);
        EXPECT_EQ(message.rfind("saved stage 2, but ", 0), 0u) << message;
        EXPECT_NE(message.find("is replaced only at the next start (Input/output error)"),
                  std::string::npos);
        EXPECT_TRUE(finishInterruptedSaves());
        EXPECT_EQ(allFiles(), edit);
        EXPECT_EQ(leftovers(), "");
      }
    }
  }
}

TEST_F(SaveSafety, ChangesOfOtherStagesMadeMeanwhileStayAndAChangeOfTheOwnStageRefusesTheSave) {
  load(2);
  document.timeLimit = 123;
  // Another editor saves stage 1 meanwhile, and the start view is edited by hand in stage.txt.
  {
    static StageDocument other;
    ContentText otherContent;
    char message[400];
    ASSERT_TRUE(loadDocument(0, &other, &otherContent, message, sizeof message));
    other.spells[0] = 9;
    paintTile(&other, 1, 1, 30);
    ASSERT_TRUE(saveDocument(other, &otherContent, message, sizeof message)) << message;
  }
  std::string stage = readText("stage.txt");
  stage.insert(0, "  ");
  std::ofstream("stage.txt", std::ios::binary) << stage;
  const std::string otherAfter = readText("spell.txt").substr(0, 12);
  EXPECT_EQ(save(), "saved stage 3");
  EXPECT_EQ(readText("stage.txt").substr(0, 2), "  ");
  EXPECT_EQ(readText("spell.txt").substr(0, 12), otherAfter);
  static StageDocument check;
  ContentText checkContent;
  char message[400];
  ASSERT_TRUE(loadDocument(0, &check, &checkContent, message, sizeof message));
  EXPECT_EQ(check.spells[0], 9);
  EXPECT_EQ(tileOf(check, 1, 1), 30);
  ASSERT_TRUE(loadDocument(2, &check, &checkContent, message, sizeof message));
  EXPECT_EQ(check.timeLimit, 123);

  // Now stage 3 itself is changed by another program: refused, the edit stays, their change too.
  ASSERT_TRUE(saveDocument(check, &checkContent, message, sizeof message));
  check.timeLimit = 77;
  ASSERT_TRUE(saveDocument(check, &checkContent, message, sizeof message));
  document.timeLimit = 55;
  const std::string before = allFiles();
  EXPECT_EQ(save(),
            "not saved: stage 3 in stage.txt was changed by another program since the editor read "
            "it; the edit stays here (open the stage again to see the other change)");
  EXPECT_FALSE(saved);
  EXPECT_EQ(document.timeLimit, 55);
  EXPECT_EQ(allFiles(), before);
}

TEST_F(SaveSafety, LinksArePlacesToWriteThroughNeverToBeFollowedByATemporaryFile) {
  // A planted link where the old fixed temporary name was, and a stage file kept elsewhere.
  std::ofstream("victim.txt") << "precious";
  fs::create_symlink("victim.txt", "spell.txt.tmp");
  fs::create_directory("real");
  fs::rename("unit.txt", "real/unit.txt");
  fs::create_symlink("real/unit.txt", "unit.txt");
  ASSERT_EQ(chmod("map.txt", 0640), 0);
  load(0);
  editEveryFile();
  EXPECT_EQ(save(), "saved stage 1");
  EXPECT_EQ(readText("victim.txt"), "precious");
  EXPECT_TRUE(fs::is_symlink("unit.txt"));
  EXPECT_EQ(readText("real/unit.txt"), readText("unit.txt"));
  struct stat status;
  ASSERT_EQ(stat("map.txt", &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
  // The next start removes the planted name (a link only: its target stays).
  EXPECT_TRUE(finishInterruptedSaves());
  EXPECT_FALSE(fs::is_symlink("spell.txt.tmp"));
  EXPECT_EQ(readText("victim.txt"), "precious");
  fs::remove_all("real");
  fs::remove("unit.txt");
  EXPECT_EQ(leftovers(), "");
}

TEST_F(SaveSafety, TheNextStartCompletesAJournalAndRemovesTheTemporaryFilesOfEndedWriters) {
  // A journal that landed before a crash, with one rename done and one still to do.
  std::ofstream("map.txt.aura-999999999-1.tmp") << "new map";
  std::ofstream("stage.txt") << "new stage";
  std::ofstream(saveJournalName) << "aura-tactics file set\nstage.txt.aura-999999999-2.tmp\t"
                                    "stage.txt\nmap.txt.aura-999999999-1.tmp\tmap.txt\nend\n";
  // A temporary file of a writer that ended before its journal landed, and one of a living one.
  std::ofstream("unit.txt.aura-999999998-4.tmp") << "lost";
  const std::string living = "object.txt.aura-" + std::to_string(getppid()) + "-1.tmp";
  std::ofstream(living) << "being written";
  EXPECT_TRUE(finishInterruptedSaves());
  EXPECT_EQ(readText("map.txt"), "new map");
  EXPECT_EQ(readText("stage.txt"), "new stage");
  EXPECT_EQ(leftovers(), living + " ");
  // A journal that is not whole decides nothing.
  fs::remove(living);
  std::ofstream("spell.txt.aura-999999999-3.tmp") << "x";
  std::ofstream(saveJournalName) << "aura-tactics file set\nspell.txt.aura-999999999-3.tmp\tspel";
  EXPECT_TRUE(finishInterruptedSaves());
  EXPECT_NE(readText("spell.txt"), "x");
  EXPECT_EQ(leftovers(), "");
}

// Editor B opens stage 2 of a pack; editor A (another process) edits and saves stage 1; then B
// saves: both edits are in the pack. Then B opens stage 1, A saves stage 1 again, and B's save of
// its own older stage 1 is refused in the words a folder's save uses, A's change kept.
TEST_F(SaveSafety, TwoEditorsOnOnePackKeepBothEditsAndRefuseAChangeOfTheSameStage) {
  const fs::path pack = directory / "packs" / "p.zip";
  mountNewPack(pack);
  const int32_t firstTime = stageOnDisk(pack, 0).timeLimit;
  load(1);
  const std::string other = editInAnotherEditor(pack, 0);
  ASSERT_NE(other.find("editor: saved stage 1"), std::string::npos) << other;
  document.timeLimit = 123;
  EXPECT_EQ(save(), "saved stage 2");
  EXPECT_EQ(stageOnDisk(pack, 0).timeLimit, firstTime + 10);
  EXPECT_EQ(stageOnDisk(pack, 1).timeLimit, 123);

  load(0);
  ASSERT_NE(editInAnotherEditor(pack, 0).find("editor: saved stage 1"), std::string::npos);
  document.timeLimit = 55;
  const std::string before = readText(pack);
  EXPECT_EQ(save(),
            "not saved: stage 1 in stage.txt was changed by another program since the editor read "
            "it; the edit stays here (open the stage again to see the other change)");
  EXPECT_EQ(document.timeLimit, 55);
  EXPECT_EQ(readText(pack), before);
  EXPECT_EQ(stageOnDisk(pack, 0).timeLimit, firstTime + 20);
  EXPECT_TRUE(besidePack(pack).empty());
}

// A pack marked read-only, or in a folder marked read-only, is never saved over (root too: a
// rename would replace it whatever its mode); the edit stays for another try.
TEST_F(SaveSafety, APackThatIsReadOnlyOrInAReadOnlyFolderIsRefusedAndLeftAsItWas) {
  struct Case {
    const char* name;
    bool folder;  // the folder is read-only, not the pack
    const char* message;
  } cases[] = {
      {"pack", false, "not saved: p.zip is read-only; the edit stays here"},
      {"folder", true, "not saved: the folder of p.zip cannot be written; the edit stays here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path pack = directory / c.name / "p.zip";
    mountNewPack(pack);
    const fs::path locked = c.folder ? pack.parent_path() : pack;
    const fs::perms mode = c.folder ? fs::perms(0555) : fs::perms(0444);
    fs::permissions(locked, mode);
    const std::string before = readText(pack);
    load(0);
    document.timeLimit = 77;
    EXPECT_EQ(save(), c.message);
    EXPECT_FALSE(saved);
    EXPECT_EQ(document.timeLimit, 77);
    EXPECT_EQ(readText(pack), before);
    EXPECT_EQ(fs::status(locked).permissions(), mode);
    EXPECT_TRUE(besidePack(pack).empty());
    fs::permissions(pack.parent_path(), fs::perms(0755));
  }
}

// What saves killed in a pack leave beside it, their temporary files and the lock file, goes at
// the next start; a temporary file of a living writer and another pack's stay.
TEST_F(SaveSafety, TheNextStartRemovesWhatKilledSavesLeftBesideAPack) {
  const fs::path pack = directory / "packs" / "p.zip";
  mountNewPack(pack);
  const fs::path folder = pack.parent_path();
  const std::string living = "p.zip.aura-" + std::to_string(getppid()) + "-1.tmp";
  for (const char* name : {"p.zip.aura-999999999-1.tmp", "p.zip.aura-999999998-7.tmp", "p.zip.lock",
                           "q.zip.aura-999999999-1.tmp"})
    std::ofstream(folder / name) << "left";
  std::ofstream(folder / living) << "being written";
  const GameRun check =
      runGame(std::string("--content ") + AURA_CONTENT_DIR + " --check --pack " + pack.string());
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_NE(check.output.find("aura-tactics: removed 2 temporary files of writers that ended "
                              "(p.zip)\n"),
            std::string::npos)
      << check.output;
  EXPECT_EQ(besidePack(pack), (std::set<std::string>{living, "q.zip.aura-999999999-1.tmp"}));
}

}  // namespace
