// The editor run by the game, headless and driven by input scripts: stages saved unchanged, a
// table of edits read back through --dump-stage, refusals in the panel's words, and play-tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/document.h"
#include "editor/editor_state.h"
#include "editor_files.h"
#include "pack/link.h"
#include "pack/pack.h"
#include "stage/stage.h"

namespace fs = std::filesystem;

namespace {

// An input script written flip by flip; each step leaves the editor a flip to act on it.
class Script {
 public:
  void event(const std::string& text) { lines_ += std::to_string(flip_) + " " + text + "\n"; }
  void next(int flips = 1) { flip_ += flips; }
  void click(int x, int y, const char* button = "left") {
    event("mouse " + std::to_string(x) + " " + std::to_string(y));
    event(std::string("button ") + button + " down");
    next();
    event(std::string("button ") + button + " up");
    next(2);
  }
  void drag(int x0, int y0, int x1, int y1) {
    event("mouse " + std::to_string(x0) + " " + std::to_string(y0));
    event("button left down");
    next();
    event("mouse " + std::to_string(x1) + " " + std::to_string(y1));
    next();
    event("button left up");
    next(2);
  }
  void key(const char* name, int hold = 1) {
    event(std::string("key ") + name + " down");
    next(hold);
    event(std::string("key ") + name + " up");
    next(2);
  }
  void control(const char* name) {
    event("key Control down");
    next();
    key(name);
    event("key Control up");
    next(2);
  }
  // Panel places, from the editor's own layout.
  void tool(Tool tool) {
    click(toolButtons.left + tool % 3 * toolButtonWidth + 5,
          toolButtons.top + tool / 3 * toolButtonHeight + 5);
  }
  void tile(int code) {
    click(paletteArea.left + code % 9 * paletteCell + 5,
          paletteArea.top + code / 9 * paletteCell + 5);
  }
  void kind(ActorList list, int kind) {
    click(unitKindRow.left + kind * 20 + 10,
          (list == unitList ? unitKindRow : objectKindRow).top + 10);
  }
  void plus(int rowTop) { click(plusButtonLeft + 5, rowTop + 5); }
  void minus(int rowTop) { click(minusButtonLeft + 5, rowTop + 5); }
  int flip() const { return flip_; }
  const std::string& text() const { return lines_; }

 private:
  std::string lines_;
  int flip_ = 2;
};

// Each test works on a copy of the built content.
class EditorRun : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/aura-edit-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    directory = pattern;
    fs::copy(AURA_CONTENT_DIR, directory / "content", fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(directory); }

  // Runs the editor on a stage with the script; returns what it printed.
  std::string edit(int stage, const Script& script) {
    const fs::path input = directory / "script.txt";
    std::ofstream(input) << script.text();
    return run("--headless --edit " + std::to_string(stage) + " --input " + input.string() +
               " --frames " + std::to_string(script.flip() + 50));
  }
  std::string dump(int stage) { return run("--dump-stage " + std::to_string(stage)); }
  std::string run(const std::string& arguments) {
    const fs::path output = directory / "output.txt";
    const std::string command = std::string(AURA_GAME_PATH) + " --content " +
                                (directory / "content").string() + " " + arguments + " > " +
                                output.string() + " 2>&1";
    status = std::system(command.c_str());
    return readText(output);
  }
  std::string allFiles() {
    std::string text;
    for (const char* name : stageFiles) text += readText(directory / "content" / name);
    return text;
  }

  fs::path directory;
  int status = 0;
};

TEST_F(EditorRun, EveryShippedStageSavedUnchangedDumpsTheSame) {
  Script script;
  script.control("S");
  script.key("Escape");
  int stages = 0;
  for (int stage = 0; !dump(stage).empty() && status == 0; stage++, stages++) {
    SCOPED_TRACE(stage);
    const std::string before = dump(stage);
    const std::string printed = edit(stage, script);
    EXPECT_EQ(status, 0) << printed;
    EXPECT_NE(printed.find("editor: saved stage " + std::to_string(stage + 1)), std::string::npos)
        << printed;
    EXPECT_EQ(dump(stage), before);
  }
  EXPECT_EQ(stages, 8);
}

// Stage 1 starts with its view at (0, 60): a map cell's centre on the screen.
int cellX(int column) {
  return column * tileSize + tileSize / 2;
}
int cellY(int row) {
  return row * tileSize + tileSize / 2 - 60;
}

TEST_F(EditorRun, ATableOfEditsReadsBackAsExactlyThoseEdits) {
  // The edits, once as clicks in the editor and once on a document loaded here.
  Script script;
  fs::current_path(directory / "content");
  readConfiguration();
  static StageDocument expected;
  ContentText content;
  char message[400];
  ASSERT_TRUE(loadDocument(0, &expected, &content, message, sizeof message)) << message;

  // Paint one tile, then a line of three.
  script.tile(40);
  script.click(cellX(2), cellY(5));
  paintTile(&expected, 5, 2, 40);
  script.drag(cellX(3), cellY(15), cellX(5), cellY(15));
  paintLine(&expected, 15, 3, 15, 5, 40);
  // A rectangle of another tile.
  script.tile(31);
  script.tool(toolRectangle);
  script.drag(cellX(14), cellY(4), cellX(15), cellY(5));
  paintRectangle(&expected, 4, 14, 5, 15, 31);
  // Two of every unit kind (rows 14 and 16) and every object kind (rows 2 and 5), clear of the
  // stage's own squad and goal.
  for (int kind = 0; kind < kindCount; kind++) {
    for (ActorList list : {unitList, objectList}) {
      script.kind(list, kind);
      for (int copy = 0; copy < 2; copy++) {
        const int column = (list == unitList ? 1 : 9) + 2 * kind;
        const int row = list == unitList ? 14 + 2 * copy : 2 + 3 * copy;
        script.click(cellX(column), cellY(row));
        placeEntry(&expected, list, cellX(column), cellY(row) + 60, kind);
      }
    }
  }
  // Delete one of each kind again: right button on the first copy.
  for (int kind = 0; kind < kindCount; kind++) {
    for (ActorList list : {unitList, objectList}) {
      const int column = (list == unitList ? 1 : 9) + 2 * kind, row = list == unitList ? 14 : 2;
      script.click(cellX(column), cellY(row), "right");
      deleteEntry(&expected, list, entryAt(expected, list, cellX(column), cellY(row) + 60));
    }
  }
  // Move the striker of the stage to another tile's centre.
  script.tool(toolUnit);
  script.drag(195, 285 - 60, cellX(4), cellY(12));
  moveEntry(&expected, unitList, 1, cellX(4), cellY(12) + 60);
  // The time limit up by 20 seconds; charges of spells 1 and 3 up, of spell 0 down.
  script.plus(timeRowTop);
  script.plus(timeRowTop);
  expected.timeLimit += 20;
  script.plus(spellRowTop + spellRowHeight);
  script.plus(spellRowTop + 3 * spellRowHeight);
  script.minus(spellRowTop);
  expected.spells[1]++;
  expected.spells[3]++;
  expected.spells[0]--;
  // An edit undone, another undone and redone: neither counts, nor does the redo after an edit.
  script.tool(toolLine);
  script.click(cellX(16), cellY(16));
  script.control("Z");
  script.plus(timeRowTop);
  script.control("Z");
  script.control("Y");
  script.control("Z");
  script.control("S");
  script.key("Escape");

  const std::string before = dump(1);
  const std::string printed = edit(0, script);
  EXPECT_EQ(status, 0) << printed;
  EXPECT_NE(printed.find("editor: saved stage 1"), std::string::npos) << printed;
  EXPECT_EQ(dump(1), before);
  // What the game loads now is the document with exactly those edits.
  static StageDocument saved;
  readConfiguration();
  ASSERT_TRUE(loadDocument(0, &saved, &content, message, sizeof message)) << message;
  fs::current_path(AURA_BINARY_DIR);
  EXPECT_TRUE(sameDocument(saved, expected));
  EXPECT_EQ(saved.unitCount, 3 + kindCount);
  EXPECT_EQ(saved.objectCount, 1 + kindCount);
  resetWorld();
}

// Ctrl+L where there is no clipboard (headless) prints the stage's link: unedited, the link
// --stage-link prints; edited and not saved, a pack of that one stage exactly as edited; a stage
// the game could not play gets no link.
TEST_F(EditorRun, ControlLPrintsTheLinkOfTheStageAsEdited) {
  fs::current_path(directory / "content");
  readConfiguration();
  static StageDocument expected;
  ContentText content;
  char message[400];
  ASSERT_TRUE(loadDocument(0, &expected, &content, message, sizeof message)) << message;
  Script script;
  script.control("L");
  script.plus(timeRowTop);
  expected.timeLimit += 10;
  script.tile(40);
  script.click(cellX(2), cellY(5));
  paintTile(&expected, 5, 2, 40);
  script.control("L");
  script.click(105, 135 - 60, "right");  // the leader gone
  script.control("L");
  script.key("Escape");
  script.key("Escape");
  const std::string before = allFiles();
  const std::string printed = edit(0, script);
  EXPECT_EQ(status, 0) << printed;
  EXPECT_EQ(allFiles(), before);
  std::vector<std::string> links;
  std::istringstream lines(printed);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("index.html#pack=", 0) == 0) links.push_back(line);
  ASSERT_EQ(links.size(), 2u) << printed;
  EXPECT_NE(printed.find("editor: no clipboard here: the link of stage 1 is printed"),
            std::string::npos)
      << printed;
  EXPECT_NE(printed.find("editor: no link: the game cannot play the stage"), std::string::npos)
      << printed;
  EXPECT_EQ(run("--stage-link 0"), links[0] + "\n");

  // The second link, opened as --open opens it, holds the edited stage and no other.
  EXPECT_NE(run("--open " + links[1] + " --dump-stage 0").find("\"stageCount\":1,"),
            std::string::npos);
  EXPECT_EQ(status, 0);
  LinkContents linked;
  std::string fault;
  ASSERT_TRUE(readLink(links[1], &linked, &fault)) << fault;
  ASSERT_TRUE(linked.hasPack && !linked.hasRun);
  EXPECT_EQ(linked.pack.manifest.stageCount, 1);
  mountPack(linked.pack);
  readConfiguration();
  EXPECT_EQ(stageCount, 1);
  static StageDocument opened;
  ASSERT_TRUE(loadDocument(0, &opened, &content, message, sizeof message)) << message;
  unmountPack();
  fs::current_path(AURA_BINARY_DIR);
  EXPECT_TRUE(sameDocument(opened, expected));
  resetWorld();
}

TEST_F(EditorRun, AStageTheGameWouldRefuseIsNotSavedAndEscapeAsksFirst) {
  struct Case {
    const char* name;
    void (*edit)(Script*);
    const char* reason;
  };
  const Case cases[] = {
      {"no leader", [](Script* s) { s->click(105, 135 - 60, "right"); }, "not saved: no leader"},
      {"a unit in a wall",
       [](Script* s) {
         s->tool(toolUnit);
         s->event("key Shift down");
         s->drag(195, 285 - 60, 15, 75 - 60);
         s->event("key Shift up");
       },
       "not saved: unit 1 (striker) stands in a wall at column 0, row 2"},
  };
  const std::string before = allFiles();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script script;
    c.edit(&script);
    script.control("S");
    // Escape asks, a key stays, Escape asks again and a second Escape leaves.
    script.key("Escape");
    script.key("Space");
    script.key("Escape");
    script.key("Escape");
    const std::string printed = edit(0, script);
    EXPECT_EQ(status, 0) << printed;
    EXPECT_NE(printed.find(std::string("editor: ") + c.reason), std::string::npos) << printed;
    EXPECT_NE(printed.find("editor: still editing"), std::string::npos) << printed;
    EXPECT_NE(printed.find("editor: left stage 1 without saving"), std::string::npos) << printed;
    EXPECT_EQ(allFiles(), before);
  }
}

TEST_F(EditorRun, APlayTestClearsTheEditedStageAndComesBackToTheEdit) {
  Script script;
  // A goal beside the striker of stage 1 (195, 285): the striker's aura reaches it, its body does
  // not touch it.
  script.kind(objectList, kindGoal);
  script.click(255, 285 - 60);
  // First play-test: stopped with Escape.
  script.key("F5");
  script.next(20);
  script.key("Escape");
  // Second: the striker charged with spell 0 burns the new goal.
  script.key("F5");
  script.next(5);
  script.click(195, 285 - 60, "right");
  script.next(400);
  script.control("S");
  script.key("Escape");
  const std::string printed = edit(0, script);
  EXPECT_EQ(status, 0) << printed;
  const size_t stopped = printed.find("editor: play-test: stage stopped");
  const size_t cleared = printed.find("editor: play-test: stage cleared");
  ASSERT_NE(stopped, std::string::npos) << printed;
  ASSERT_NE(cleared, std::string::npos) << printed;
  EXPECT_LT(stopped, cleared);
  EXPECT_NE(printed.find("editor: saved stage 1", cleared), std::string::npos) << printed;
  // The edit survived both play-tests: the saved stage has the second goal.
  const std::string dumped = dump(0);
  EXPECT_NE(dumped.find("\"objectCount\":2"), std::string::npos) << dumped.substr(0, 400);
}

// Quick key strokes, as a fast hand or xdotool gives them: every press counts, however the
// events fall between the flips.
TEST_F(EditorRun, QuickStrokesWithControlAreNeverLost) {
  struct Case {
    const char* name;
    std::vector<std::vector<const char*>> flips;  // the events of each flip in turn
    const char* expect;
    int times;
  };
  const Case cases[] = {
      {"ctrl+y within one flip",
       {{"key Control down", "key Y down", "key Y up", "key Control up"}},
       "editor: redone",
       1},
      {"control a flip before",
       {{"key Control down"}, {"key Y down", "key Y up", "key Control up"}},
       "editor: redone",
       1},
      {"control up a flip after",
       {{"key Control down", "key Y down", "key Y up"}, {"key Control up"}},
       "editor: redone",
       1},
      {"two taps of z in flips one after the other",
       {{"key Control down", "key Z down", "key Z up"},
        {"key Z down", "key Z up"},
        {"key Control up"}},
       "editor: undone",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script script;
    // Three edits, the last undone, so that both a redo and two more undos have something to do.
    for (int i = 0; i < 3; i++) script.plus(timeRowTop);
    script.control("Z");
    for (const auto& flip : c.flips) {
      for (const char* event : flip) script.event(event);
      script.next();
    }
    script.next(2);
    script.key("Escape");
    script.key("Escape");
    const std::string printed = edit(0, script);
    int times = 0;
    for (size_t at = printed.find(c.expect); at != std::string::npos;
         at = printed.find(c.expect, at + 1))
      times++;
    // The scripted undo before the strokes is one of the undos.
    EXPECT_EQ(times, c.times + (std::string(c.expect) == "editor: undone" ? 1 : 0)) << printed;
  }
}

// The editor and its play-test are scenes of the table: the trace names them, and a stage-jump
// key stops a play-test rather than leaving the stage that is edited.
TEST_F(EditorRun, TracesNameTheEditorsScenesAndAStageKeyStopsAPlayTest) {
  Script script;
  script.key("F5");
  script.next(10);
  script.key("3");
  script.next(5);
  script.key("Escape");
  const fs::path trace = directory / "trace.txt";
  const fs::path input = directory / "script.txt";
  std::ofstream(input) << script.text();
  const std::string printed =
      run("--headless --edit 0 --input " + input.string() + " --frames " +
          std::to_string(script.flip() + 20) + " --trace " + trace.string());
  EXPECT_EQ(status, 0) << printed;
  EXPECT_NE(printed.find("editor: play-test: stage stopped"), std::string::npos) << printed;
  EXPECT_NE(printed.find("editor: left stage 1"), std::string::npos) << printed;
  std::istringstream lines(readText(trace));
  std::string line, scenes;
  while (std::getline(lines, line)) {
    const size_t at = line.find("\"scene\":\"");
    ASSERT_NE(at, std::string::npos) << line;
    const std::string scene = line.substr(at + 9, line.find('"', at + 9) - at - 9);
    if (scenes.empty() || scenes.substr(scenes.rfind(' ') + 1) != scene) scenes += " " + scene;
  }
  EXPECT_EQ(scenes, " editorFrame playTestFrame editorFrame");
}

// F1 opens the help page: it takes the keys and the mouse until F1 or Escape closes it.
TEST_F(EditorRun, TheHelpPageTakesTheKeysAndTheMouseUntilItCloses) {
  Script script;
  script.kind(objectList, kindGoal);
  script.key("F1");
  script.click(cellX(12), cellY(8));  // no goal placed under the page
  script.key("Escape");               // closes the page, does not leave
  script.key("Escape");               // nothing changed: leaves at once
  const std::string printed = edit(0, script);
  EXPECT_EQ(status, 0) << printed;
  EXPECT_NE(printed.find("aura-tactics: editor: left stage 1\n"), std::string::npos) << printed;
}

// Every word the panel shows for a place fits it: the name on one line, what a click does on two.
TEST(EditorPanel, TheWordsOfEveryPlaceFitThePanel) {
  const Point places[] = {
      {100, 100},                                         // the map
      {toolButtons.left + 2, toolButtons.top + 2},        // a tool button
      {paletteArea.left + 2, paletteArea.top + 2},        // ground in the palette
      {paletteArea.right - 2, paletteArea.bottom - 2},    // the last tile
      {unitKindRow.right - 2, unitKindRow.top + 2},       // a unit kind
      {objectKindRow.right - 2, objectKindRow.top + 2},   // an object kind
      {minimapArea.left + 2, minimapArea.top + 2},        // the small map
      {labelLeft, timeRowTop + 2},                        // the time
      {labelLeft, spellRowTop + 3 * spellRowHeight + 2},  // the last spell
      {panelArea.left + 2, textTop + 2},                  // anywhere else
  };
  for (int32_t tool = 0; tool < toolCount; tool++) {
    for (int32_t kind = 0; kind < kindCount; kind++) {
      editor.tool = static_cast<Tool>(tool);
      editor.unitKind = editor.objectKind = kind;
      editor.viewX = largestViewX;
      editor.viewY = largestViewY;
      for (const Point& place : places) {
        char name[64], help[160];
        describePlace(place.x, place.y, name, sizeof name, help, sizeof help);
        SCOPED_TRACE(std::string(name) + " / " + help);
        EXPECT_LE(std::strlen(name), static_cast<size_t>(lettersPerLine));
        EXPECT_LE(panelLineCount(help), placeHelpLines);
      }
    }
  }
}

// The spells go by the names the game's help gives them, and a pack's file is named on the panel
// in a name that fits it, whichever separator its path has.
TEST(EditorPanel, NamesTheSpellsAsTheGameDoesAndThePackItEdits) {
  const char* const spells[] = {"fire", "spark", "star", "void"};
  for (int32_t s = 0; s < 4; s++) {
    char name[64], help[160];
    describePlace(labelLeft, spellRowTop + s * spellRowHeight + 2, name, sizeof name, help,
                  sizeof help);
    EXPECT_STREQ(name, spells[s]);
  }
  const struct {
    const char* path;
    const char* line;
  } packs[] = {
      {"/home/someone/.local/share/aura-tactics/my-stages.zip", "my-stages.zip"},
      {"C:\\Users\\someone\\AppData\\Roaming\\aura-tactics\\a.zip", "pack a.zip"},
      {"trials.zip", "pack trials.zip"},
      {"/x/a-very-long-pack-name.zip", "a-very-long-pack"},
  };
  EXPECT_EQ(editedPackLine(), "");
  for (const auto& pack : packs) {
    Pack mounted;
    mounted.path = pack.path;
    mountPack(std::move(mounted));
    EXPECT_EQ(editedPackLine(), pack.line);
    unmountPack();
  }
}

TEST_F(EditorRun, OnePastTheLastStageMakesANewOneThatTheGameCounts) {
  Script script;
  script.kind(objectList, kindGoal);
  script.click(cellX(12), cellY(8) + 60);
  script.kind(unitList, kindScout);
  script.click(cellX(6), cellY(8) + 60);
  script.control("S");
  script.key("Escape");
  const std::string printed = edit(8, script);
  EXPECT_NE(printed.find("editor: saved stage 9"), std::string::npos) << printed;
  // The save's lock goes with the save: the editor leaves nothing of its own in the folder.
  EXPECT_FALSE(fs::exists(directory / "content" / "edit.lock"));
  const std::string check = run("--check");
  EXPECT_EQ(status, 0) << check;
  EXPECT_NE(check.find("content ok: 9 stages"), std::string::npos) << check;
  EXPECT_NE(dump(8).find("\"unitCount\":2,\"objectCount\":1"), std::string::npos);
  // Two past the last is no stage at all, refused before the window opens: no flip is traced.
  const fs::path trace = directory / "refused.trace";
  const std::string refused = run("--headless --edit 10 --trace " + trace.string());
  EXPECT_NE(status, 0);
  EXPECT_NE(refused.find("aura-tactics: the content has no stage 10 to edit (--edit counts from 0"),
            std::string::npos)
      << refused;
  EXPECT_EQ(readText(trace), "");
}

}  // namespace
