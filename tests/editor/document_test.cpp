// The editor's stage document: loading and saving through the stage files, the writer's layout
// at the edges of the format, the refusals, a new stage, and the undo history.
#include "editor/document.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "editor/check.h"
#include "editor/history.h"
#include "editor/writer.h"
#include "editor_files.h"
#include "stage/stage.h"

namespace fs = std::filesystem;

namespace {

// Each test works on a copy of the shipped stage files in a temporary directory.
class EditorContent : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/aura-editor-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    directory = pattern;
    for (const char* name : stageFiles) {
      fs::copy_file(fs::path(AURA_SOURCE_DIR) / "content" / name, directory / name);
    }
    previous = fs::current_path();
    fs::current_path(directory);
    readConfiguration();
  }
  void TearDown() override {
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
  // What the game loads for a stage: the world tables after loadStage, as bytes.
  std::string loaded(int32_t index) {
    readConfiguration();
    stageIndex = index;
    loadStage();
    std::string bytes(reinterpret_cast<const char*>(units), sizeof units);
    bytes.append(reinterpret_cast<const char*>(objects), sizeof objects);
    bytes.append(reinterpret_cast<const char*>(&tileMap), sizeof tileMap);
    bytes.append(reinterpret_cast<const char*>(spellStocks), sizeof spellStocks);
    for (int32_t value : {scrollX, scrollY, scrollMaxX, scrollMaxY, timeLimit, clearRule})
      bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    return bytes;
  }
  std::string allFiles() {
    std::string text;
    for (const char* name : stageFiles) text += std::string(name) + ":\n" + readText(name);
    return text;
  }

  fs::path directory;
  fs::path previous;
  StageDocument document{};
  ContentText content;
  bool saved = false;
};

TEST_F(EditorContent, EveryShippedStageSavedUnchangedKeepsItsFilesByteForByte) {
  const std::string before = allFiles();
  for (int32_t stage = 0; stage < stageCount; stage++) {
    SCOPED_TRACE(stage);
    const std::string world = loaded(stage);
    load(stage);
    EXPECT_EQ(save(), "saved stage " + std::to_string(stage + 1));
    EXPECT_EQ(loaded(stage), world);
  }
  // The shipped files are laid out as the writer lays them out.
  EXPECT_EQ(allFiles(), before);
}

TEST_F(EditorContent, AnEditedStageReadsBackAsEditedAndTheOthersStayAsTheyWere) {
  const std::string otherBefore = loaded(1);
  load(2);
  paintRectangle(&document, 5, 3, 6, 4, 30);
  placeEntry(&document, objectList, 200.5, 210.25, kindBlock);
  deleteEntry(&document, unitList, 1);
  document.timeLimit = 99;
  document.spells[3] = 7;
  const StageDocument edited = document;
  EXPECT_EQ(save(), "saved stage 3");
  EXPECT_EQ(loaded(1), otherBefore);
  load(2);
  EXPECT_TRUE(sameDocument(document, edited));
}

// Documents at the edges of the format: each is written, read back through the stage reader and
// compared with what was written.
TEST(EditorWriter, RecordsAtTheEdgesOfTheFormatReadBackExactly) {
  struct Case {
    const char* name;
    void (*edit)(StageDocument*);
  };
  const Case cases[] = {
      {"a filler row between painted rows",
       [](StageDocument* d) {
         for (int32_t c = 0; c < mapColumns; c++) paintTile(d, 4, c, solidFillerTile);
       }},
      {"a filler row at the top", [](StageDocument* d) { paintLine(d, 0, 0, 0, 79, 71); }},
      {"every cell filler", [](StageDocument* d) { paintRectangle(d, 0, 0, 89, 79, 71); }},
      {"only the last cell painted",
       [](StageDocument* d) {
         paintRectangle(d, 0, 0, 89, 79, 71);
         paintTile(d, 89, 79, 5);
       }},
      {"fifty units and no end marker",
       [](StageDocument* d) {
         while (d->unitCount < maxUnits) placeEntry(d, unitList, 30 + d->unitCount, 45, 1);
       }},
      {"a hundred objects",
       [](StageDocument* d) {
         while (d->objectCount < maxObjects) placeEntry(d, objectList, 15, 15 + d->objectCount, 2);
       }},
      {"no units, no objects",
       [](StageDocument* d) {
         d->unitCount = 0;
         d->objectCount = 0;
       }},
      {"fractions and kinds beyond the tables",
       [](StageDocument* d) {
         placeEntry(d, unitList, 200.5, 0.1, 7);
         placeEntry(d, objectList, 1.0 / 3.0, 2399.999, -3);
         placeEntry(d, objectList, 1e-7, 12, 127);
       }},
      {"negative and large values",
       [](StageDocument* d) {
         d->scrollX = -30;
         d->timeLimit = 2147483647;
         d->clearRule = -1;
         d->spells[0] = -5;
         paintTile(d, 3, 3, -2);
         paintTile(d, 3, 4, 100000);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    static StageDocument written, read;
    makeNewStage(&written);
    c.edit(&written);
    std::string texts[stageFileCount];
    // The record of stage 1, after a stage 0 of the same document.
    for (int32_t f = 0; f < stageFileCount; f++) {
      const std::string record = recordText(written, static_cast<StageFile>(f));
      texts[f] = record + "\n" + record + "\n";
    }
    char message[400] = "";
    ASSERT_TRUE(readBackDocument(texts, 1, &read, message, sizeof message)) << message;
    EXPECT_TRUE(sameDocument(read, written)) << recordText(written, mapFile);
  }
  resetWorld();
}

TEST_F(EditorContent, AStageTheGameWouldRefuseIsNotSavedAndTheFilesStayAsTheyWere) {
  struct Case {
    const char* name;
    void (*edit)(StageDocument*);
    const char* reason;
  };
  const Case cases[] = {
      {"no leader", [](StageDocument* d) { deleteEntry(d, unitList, 0); }, "not saved: no leader"},
      {"a unit in a wall", [](StageDocument* d) { moveEntry(d, unitList, 1, 15, 15); },
       "not saved: unit 1 (striker) stands in a wall at column 0, row 0"},
      {"an object off the map", [](StageDocument* d) { moveEntry(d, objectList, 0, -40, 15); },
       "not saved: object 0 (goal) is off the map"},
      {"more units than the table holds",
       [](StageDocument* d) {
         while (placeEntry(d, unitList, 195, 315, kindStriker) >= 0) {
         }
       },
       "not saved: 100 units: the table holds 50"},
      {"no time", [](StageDocument* d) { d->timeLimit = 0; },
       "not saved: time limit 0 s is out of range"},
  };
  const std::string before = allFiles();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(0);
    c.edit(&document);
    EXPECT_TRUE(firstProblem(document).fatal);
    EXPECT_EQ(save().rfind(c.reason, 0), 0u) << save();
    EXPECT_FALSE(saved);
    EXPECT_EQ(allFiles(), before);
  }
}

// The live check's warnings on stages that play but cannot be won; every shipped stage is clean.
TEST_F(EditorContent, TheLiveCheckWarnsOfAStageThatCannotBeWon) {
  for (int32_t index = 0; index < stageCount; index++) {
    SCOPED_TRACE(index);
    load(index);
    EXPECT_EQ(firstProblem(document).kind, problemNone) << firstProblem(document).text;
  }
  struct Case {
    const char* name;
    void (*edit)(StageDocument*);
    ProblemKind expect;
  };
  // Stage 1: the squad in the open at the top left, the goal far to the right and below.
  const Case cases[] = {
      {"no charges", [](StageDocument* d) { std::memset(d->spells, 0, sizeof d->spells); },
       problemNoCharge},
      {"one charge is enough",
       [](StageDocument* d) {
         std::memset(d->spells, 0, sizeof d->spells);
         d->spells[3] = 1;
       },
       problemNone},
      {"the squad walled in",
       [](StageDocument* d) {
         // A ring of solid tiles round every unit, clear of the goal's row and column.
         int32_t top = mapRows, left = mapColumns, bottom = 0, right = 0;
         for (int32_t i = 0; i < d->unitCount; i++) {
           const int32_t row = static_cast<int32_t>(d->units[i].y) / tileSize;
           const int32_t column = static_cast<int32_t>(d->units[i].x) / tileSize;
           top = std::min(top, row - 1), bottom = std::max(bottom, row + 1);
           left = std::min(left, column - 1), right = std::max(right, column + 1);
         }
         // Solid inside too, but for the units' own tiles: nothing leads out.
         paintRectangle(d, top, left, bottom, right, 60);
         for (int32_t i = 0; i < d->unitCount; i++)
           paintTile(d, static_cast<int32_t>(d->units[i].y) / tileSize,
                     static_cast<int32_t>(d->units[i].x) / tileSize, 0);
       },
       problemGoalOutOfReach},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(0);
    c.edit(&document);
    const StageProblem problem = firstProblem(document);
    EXPECT_EQ(problem.kind, c.expect) << problem.text;
    EXPECT_FALSE(problem.fatal);
  }
}

TEST_F(EditorContent, ASaveThatCannotBeWrittenIsReportedAndTheEditStays) {
  load(0);
  paintTile(&document, 2, 2, 40);
  const StageDocument edited = document;
  // Files cannot be made in a directory that is gone, whoever the user is (root included).
  fs::remove_all(directory);
  const std::string message = save();
  EXPECT_FALSE(saved);
  EXPECT_EQ(message.rfind("cannot write edit.lock", 0), 0u) << message;
  EXPECT_TRUE(sameDocument(document, edited));
  fs::create_directories(directory);
}

TEST_F(EditorContent, ANewStageIsAddedAfterTheLastOneAndTheCountGrows) {
  const int32_t count = stageCount;
  const std::string lastBefore = loaded(count - 1);
  load(count);
  EXPECT_EQ(document.unitCount, 1);
  EXPECT_EQ(document.units[0].kind, kindLeader);
  EXPECT_EQ(tileOf(document, 45, 40), 0);
  placeEntry(&document, objectList, 600, 300, kindGoal);
  placeEntry(&document, unitList, 300, 300, kindStriker);
  EXPECT_EQ(save(), "saved stage " + std::to_string(count + 1));
  EXPECT_EQ(stageCount, count + 1);
  EXPECT_EQ(readText("gamedata.txt").rfind(std::to_string(count + 1) + ",\n", 0), 0u);
  EXPECT_EQ(loaded(count - 1), lastBefore);
  const StageDocument added = document;
  load(count);
  EXPECT_TRUE(sameDocument(document, added));
  // Saved again, the stage is no longer new: the count stays.
  document.timeLimit = 60;
  EXPECT_EQ(save(), "saved stage " + std::to_string(count + 1));
  readConfiguration();
  EXPECT_EQ(stageCount, count + 1);
  char fault[400];
  EXPECT_TRUE(checkContent(fault, sizeof fault)) << fault;
}

TEST(EditorHistory, UndoAndRedoWalkTheVersionsAndKeepTheNewestHundred) {
  static StageDocument document;
  makeNewStage(&document);
  startHistory(document);
  EXPECT_FALSE(undoEdit(&document));
  for (int32_t step = 1; step <= 150; step++) {
    document.timeLimit = step;
    recordEdit(document);
  }
  recordEdit(document);  // no change, no step
  EXPECT_EQ(undoSteps(), historyRoom - 1);
  for (int32_t step = 149; step >= 51; step--) {
    ASSERT_TRUE(undoEdit(&document));
    EXPECT_EQ(document.timeLimit, step);
  }
  EXPECT_FALSE(undoEdit(&document));
  EXPECT_EQ(document.timeLimit, 51);
  ASSERT_TRUE(redoEdit(&document));
  ASSERT_TRUE(redoEdit(&document));
  EXPECT_EQ(document.timeLimit, 53);
  // A new edit drops what redo would have brought back.
  document.timeLimit = 1000;
  recordEdit(document);
  EXPECT_EQ(redoSteps(), 0);
  EXPECT_FALSE(redoEdit(&document));
  ASSERT_TRUE(undoEdit(&document));
  EXPECT_EQ(document.timeLimit, 53);
}

}  // namespace
