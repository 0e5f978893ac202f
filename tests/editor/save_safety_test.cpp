// Stage saves beside crashes, failing renames, other programs and planted links: every save lands
// whole or not at all, nothing that another program wrote is reverted, and no temporary file
// stays behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/document.h"
#include "editor/save_guard.h"
#include "editor/writer.h"
#include "editor_files.h"
#include "platform/files.h"
#include "stage/stage.h"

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
  // Files in the folder that are not the content's own, the lock or a planted one.
  std::string leftovers() {
    std::string names;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
      const std::string name = entry.path().filename().string();
      bool known = name == saveLockName || name == "victim.txt";
      for (const char* file : stageFiles) known = known || name == file;
      if (!known) names += name + " ";
    }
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

}  // namespace
