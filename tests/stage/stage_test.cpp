// The stage loader and the content check over small content sets in a temporary directory.
#include "stage/stage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/input.h"
#include "stage/records.h"
#include "world/world.h"

namespace {

// gamedata.txt holds the stage count, then five file names in a fixed order: parameters, map,
// units, spells, objects. Each of those files holds the records of stage 0, then stage 1 and so
// on, so a test that raises the count has to supply more records in all five.
const char* const configuration = "2\np.txt\nm.txt\nu.txt\ns.txt\no.txt\n";

// Two plain stages: a leader and a carrier, a goal, clear rule 1.
const std::map<std::string, std::string> plainContent = {
    {"gamedata.txt", configuration},
    {"p.txt", "0,0,1830,2190,300,1,\n30,60,900,900,200,1,\n"},
    {"m.txt", "99\n99\n"},
    {"u.txt", "100,100,0, 160,100,1, -1\n200,200,0, 260,200,2, -1\n"},
    {"s.txt", "3,2,1,0,\n4,4,4,4,\n"},
    {"o.txt", "400,400,0, -1\n500,500,0, -1\n"},
};

// Runs each test in a fresh temporary directory holding the files it writes.
class StageFiles : public ::testing::Test {
 protected:
  // mkdtemp overwrites the X characters in place, so the pattern is a writable array rather than a
  // pointer to a literal. The process then moves into the new directory because the content files
  // are opened by bare relative names. The old working directory is kept for TearDown.
  void SetUp() override {
    char pattern[] = "/tmp/aura-stage-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    directory = pattern;
    previous = std::filesystem::current_path();
    std::filesystem::current_path(directory);
  }
  void TearDown() override {
    // The process leaves the directory before it is deleted; otherwise the next test would start
    // from a working directory that no longer exists.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(directory);
  }

  // Binary mode keeps the CR LF ends and byte-order marks of the tests exactly as given. The
  // stream is a temporary, so it is flushed and closed at the end of the statement and a load
  // right after it sees the whole text.
  void write(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }
  // The plain content with some files replaced; an empty text removes the file.
  void writeContent(const std::map<std::string, std::string>& changes = {}) {
    // Walks the plain names, so a change under a name that plainContent lacks has no effect. Each
    // file is deleted first and then written from the change or from the plain text. A case in a
    // loop therefore starts clean: if one case removed u.txt with {"u.txt", ""}, the next call
    // brings it back.
    for (const auto& [name, text] : plainContent) {
      auto change = changes.find(name);
      std::filesystem::remove(name);
      if (change == changes.end()) {
        write(name, text);
      } else if (!change->second.empty()) {
        write(name, change->second);
      }
    }
  }
  // The order matters: the configuration supplies the stage count and the file names, and
  // loadStage takes no argument but reads the global stageIndex. The configuration is read on
  // every call because tests rewrite gamedata.txt between loads.
  void load(int32_t index) {
    readConfiguration();
    stageIndex = index;
    loadStage();
  }

  std::filesystem::path directory;
  std::filesystem::path previous;
};

// Flattens the map row by row, so the cell at row r and column c has index r * 80 + c, and two
// maps can be compared as vectors. For example, the first tile of row 9 is cell 720.
std::vector<int32_t> currentMap() {
  return std::vector<int32_t>(tileMap.cells, tileMap.cells + mapRows * mapColumns);
}

// The unit and object files give just x, y and kind for each entry; hit points, boxes and
// resistances must come from the tables for that kind. The lists here also hold kinds outside the
// tables, which still become live records.
TEST_F(StageFiles, FillsRecordsFromTheKindTables) {
  writeContent({
      {"u.txt",
       "100,200,0, 110,210,1, 120,220,2, 130,230,3, 140,240,4, 150,250,7, "
       "160.5,260.25,256, 170,270,5, -1\n-1\n"},
      {"o.txt", "10,20,0, 30,40,1, 50,60,2, 70,80,3, 90.5,100.25,4, 110,120,-3, -1\n-1\n"},
  });
  setCursorPos(5, 5);
  const Point cursorBefore{5, 5};
  load(0);

  // What one loaded record should hold. The single hp value is checked against both hp and hpMax,
  // since a fresh actor starts at full strength.
  struct Expected {
    const Actor* actor;
    int8_t kind, state;
    int32_t hp;
    Rect box, reach;
    int8_t resistA, resistB;
  };
  // Loaded units get state 3 and loaded objects state 1, whatever their kind. Kinds outside the
  // tables (units 5 and 7, object -3) keep that state but have 0 hit points, empty boxes and no
  // resistances.
  const Expected expected[] = {
      {&units[0], 0, 3, 1000, {-30, -30, 30, 30}, {}, 0, 0},
      {&units[1], 1, 3, 500, {-10, -10, 10, 10}, {}, 0, 0},
      {&units[2], 2, 3, 2000, {-10, -10, 10, 10}, {}, 0, 0},
      {&units[3], 3, 3, 300, {-10, -10, 10, 10}, {}, 0, 0},
      {&units[4], 4, 3, 100, {-10, -10, 10, 10}, {-30, -30, 30, 30}, 0, 0},
      {&units[5], 7, 3, 0, {}, {}, 0, 0},
      {&units[6], 0, 3, 1000, {-30, -30, 30, 30}, {}, 0, 0},  // 256: only the low byte counts
      {&units[7], 5, 3, 0, {}, {}, 0, 0},
      {&objects[0], 0, 1, 180, {-30, -30, 30, 30}, {-10, -10, 10, 10}, 0, 0},
      {&objects[1], 1, 1, 600, {-15, -15, 15, 15}, {}, 1, 2},
      {&objects[2], 2, 1, 20, {-15, -15, 15, 15}, {}, 0, 0},
      {&objects[3], 3, 1, 1, {-5, -5, 5, 5}, {}, 4, 4},
      {&objects[4], 4, 1, 10, {-15, -15, 15, 15}, {}, 0, 0},
      {&objects[5], -3, 1, 0, {}, {}, 0, 0},
  };
  auto same = [](const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  for (const Expected& e : expected) {
    const Actor& a = *e.actor;
    SCOPED_TRACE(a.x);
    EXPECT_EQ(e.kind, a.kind);
    EXPECT_EQ(e.state, a.state);
    EXPECT_EQ(e.hp, a.hp);
    EXPECT_EQ(e.hp, a.hpMax);
    EXPECT_TRUE(same(e.box, a.box));
    EXPECT_TRUE(same(e.reach, a.reach));
    EXPECT_EQ(e.resistA, a.resistA);
    EXPECT_EQ(e.resistB, a.resistB);
    EXPECT_EQ(nullptr, a.held);
    EXPECT_EQ(0, a.order);
  }
  // The fractions .5 and .25 are exact in binary, so plain equality works for these positions.
  EXPECT_EQ(160.5, units[6].x);
  EXPECT_EQ(260.25, units[6].y);
  // An object of kind 4 starts with its target at its own position and with its own box as target
  // box. The object of kind 3 below shows that other kinds leave the target at 0.
  EXPECT_EQ(90.5, objects[4].targetX);
  EXPECT_EQ(100.25, objects[4].targetY);
  EXPECT_TRUE(same(Rect{-15, -15, 15, 15}, objects[4].targetBox));
  EXPECT_EQ(0, objects[4].heading);
  EXPECT_EQ(0.0, objects[3].targetX);
  // The first slot after the last entry must have state 0, which marks it as free: eight units
  // fill slots 0 to 7, six objects fill slots 0 to 5.
  EXPECT_EQ(0, units[8].state);
  EXPECT_EQ(0, objects[6].state);
  EXPECT_EQ(8, unitCount);  // the kind 5 and kind 7 units count: their state is 3
  EXPECT_EQ(6, objectCount);
  EXPECT_EQ(1830, scrollMaxX);
  EXPECT_EQ(300, timeLimit);
  EXPECT_EQ(2, spellStocks[1].initial);
  EXPECT_EQ(2, spellStocks[1].remaining);
  // Loading touches no device: the cursor stays where it was.
  Point cursor{};
  getCursorPos(&cursor);
  EXPECT_EQ(cursorBefore.x, cursor.x);
  EXPECT_EQ(cursorBefore.y, cursor.y);
}

TEST_F(StageFiles, ReadsTheMapMarkers) {
  std::string fullRow;
  for (int c = 0; c < 80; c++) fullRow += std::to_string(c % 54) + ",";
  struct Case {
    const char* name;
    std::string map;
    int32_t stage;
    std::vector<std::pair<int32_t, int32_t>> cells;  // (cell, code); every other cell is 71
  };
  // A 99 after some values ends the row and leaves its other cells as filler; a 99 that opens a
  // row ends the map. In the first case 1 to 5 fill cells 0 to 4, the 6 opens row 1 at cell 80,
  // and the next 99 closes the map. In the second the 99 opening row 10 closes stage 0, so 42 is
  // cell 0 of stage 1.
  const Case cases[] = {
      {"five values then 99 end the row",
       "1,2,3,4,5,99,\n6,99\n99\n99\n",
       0,
       {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {80, 6}}},
      {"99 opening row 10 ends the map; the next map starts after it",
       "1,99\n2,99\n3,99\n4,99\n5,99\n6,99\n7,99\n8,99\n9,99\n10,99\n99,\n42,99\n99\n",
       1,
       {{0, 42}}},
      {"rows before 99 at row 10 are kept",
       "1,99\n2,99\n3,99\n4,99\n5,99\n6,99\n7,99\n8,99\n9,99\n10,99\n99\n99\n",
       0,
       {{0, 1},
        {80, 2},
        {160, 3},
        {240, 4},
        {320, 5},
        {400, 6},
        {480, 7},
        {560, 8},
        {640, 9},
        {720, 10}}},
      {"a row of 80 values needs no marker", fullRow + "\n7,99\n99\n99\n", 0, {}},
      {"a whole map of 7200 values", "", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string map = c.map;
    // Every cell starts as filler and the whole map is compared, so a tile left over from an
    // earlier case would also fail the test.
    std::vector<int32_t> expected(mapRows * mapColumns, solidFillerTile);
    for (const auto& [cell, code] : c.cells) expected[cell] = code;
    // rfind with position 0 tests whether the text starts with fullRow. Those 80 values fill row 0
    // without a marker, so the 7 after them lands at cell 80, the start of row 1.
    if (map.rfind(fullRow, 0) == 0) {
      for (int col = 0; col < 80; col++) expected[col] = col % 54;
      expected[80] = 7;
    }
    // An empty map text stands for the full map built here. Taking cell % 90 keeps the codes
    // between 0 and 89, so none can be read as the marker 99. It also shifts each row against the
    // one above: row 1 starts with 80, not 0, so a row read into the wrong place shows up.
    if (map.empty()) {
      for (int cell = 0; cell < mapRows * mapColumns; cell++) {
        map += std::to_string(cell % 90) + (cell % 80 == 79 ? ",\n" : ",");
        expected[cell] = cell % 90;
      }
      map += "99\n";  // the next stage's map
    }
    writeContent({{"m.txt", map}});
    load(c.stage);
    EXPECT_EQ(expected, currentMap());
  }
}

TEST_F(StageFiles, FullListsNeedNoEndMarker) {
  std::string fiftyUnits, hundredObjects;
  // Fifty units and a hundred objects fill their tables, and a full list ends by its count alone.
  // The last unit has x = 30 + 49 = 79 and kind 49 % 5 = 4.
  for (int i = 0; i < 50; i++)
    fiftyUnits += std::to_string(30 + i) + ",40," + std::to_string(i % 5) + ",\n";
  for (int i = 0; i < 100; i++) hundredObjects += std::to_string(i) + ",50,2, ";
  // The -1 after a full list is the whole of the next stage's list.
  writeContent({{"gamedata.txt", "3 p.txt m.txt u.txt s.txt o.txt"},
                {"p.txt", "0,0,0,0,9,1,0,0,0,0,9,1,0,0,0,0,9,1"},
                {"m.txt", "99 99 99"},
                {"s.txt", "0,0,0,0,0,0,0,0,0,0,0,0"},
                {"u.txt", fiftyUnits + "-1\n5,6,1,-1\n"},
                {"o.txt", hundredObjects + "-1.0\n7,8,0,-1\n"}});
  // Three stages are loaded in turn: the full lists, the empty lists formed by the lone end
  // marker, then one entry each. The marker is compared as a number, so -1.0 in the object file
  // ends a list as -1 does. Stage 1 must also free the slots that stage 0 filled.
  load(0);
  EXPECT_EQ(50, unitCount);
  EXPECT_EQ(100, objectCount);
  EXPECT_EQ(79.0, units[49].x);
  EXPECT_EQ(4, units[49].kind);
  EXPECT_EQ(99.0, objects[99].x);
  load(1);
  EXPECT_EQ(0, unitCount);
  EXPECT_EQ(0, units[0].state);
  EXPECT_EQ(0, objectCount);
  load(2);
  EXPECT_EQ(1, unitCount);
  EXPECT_EQ(5.0, units[0].x);
  EXPECT_EQ(1, objectCount);
  EXPECT_EQ(8.0, objects[0].y);
}

// A snapshot of everything a load writes.
struct StageState {
  // The raw memory of the tables, one after another. It covers free slots and padding as well as
  // live records, so comparing two snapshots catches a leftover in a slot beyond the counts.
  std::vector<char> bytes;
  static void add(std::vector<char>* bytes, const void* data, size_t size) {
    const char* from = static_cast<const char*>(data);
    bytes->insert(bytes->end(), from, from + size);
  }
  // The order and sizes are the same on each call, so equal state gives equal bytes. stageIndex is
  // not part of the snapshot.
  static StageState take() {
    StageState state;
    add(&state.bytes, units, sizeof units);
    add(&state.bytes, objects, sizeof objects);
    add(&state.bytes, auras, sizeof auras);
    add(&state.bytes, blasts, sizeof blasts);
    add(&state.bytes, &tileMap, sizeof tileMap);
    add(&state.bytes, spellStocks, sizeof spellStocks);
    const int32_t globals[] = {scrollX,   scrollY,   scrollMaxX,  scrollMaxY, timeLimit,
                               clearRule, unitCount, objectCount, playSeconds};
    add(&state.bytes, globals, sizeof globals);
    return state;
  }
};

TEST_F(StageFiles, SkipsEarlierStagesAndLoadsAgainAlike) {
  std::string fiftyUnits;
  for (int i = 0; i < 50; i++) fiftyUnits += "300,300,1,";
  // Records vary in length, so reaching stage 2 means reading through stages 0 and 1 by the same
  // rules. Stage 0 has a full unit list with no end marker, its map takes one row and a closing
  // 99, and the next lone 99 is the whole map of stage 1. Stage 2 therefore starts at 44.
  writeContent({{"gamedata.txt", "3,p.txt m.txt u.txt s.txt o.txt"},
                {"p.txt", "1,1,1,1,1,1,\n2,2,2,2,2,2,\n 60, 90, 600, 900, 120, 1"},
                {"m.txt",
                 "5,5,5,99\n99\n"
                 "99\n"
                 "44,45,99\n46,99\n99"},
                {"u.txt", fiftyUnits + "\n10,10,0,-1\n"
                                       "200,210,0,220,230,3,-1\n"},
                {"s.txt", "1,1,1,1 2,2,2,2\n7,6,5,4"},
                {"o.txt",
                 "1,1,1,-1\n-1\n"
                 "700,800,4,-1"}});
  load(2);
  EXPECT_EQ(60, scrollX);
  EXPECT_EQ(90, scrollY);
  EXPECT_EQ(600, scrollMaxX);
  EXPECT_EQ(900, scrollMaxY);
  EXPECT_EQ(120, timeLimit);
  EXPECT_EQ(1, clearRule);
  EXPECT_EQ(44, tileAt(0, 0));
  EXPECT_EQ(45, tileAt(0, 1));
  EXPECT_EQ(71, tileAt(0, 2));
  EXPECT_EQ(46, tileAt(1, 0));
  EXPECT_EQ(2, unitCount);
  EXPECT_EQ(220.0, units[1].x);
  EXPECT_EQ(3, units[1].kind);
  EXPECT_EQ(7, spellStocks[0].initial);
  EXPECT_EQ(4, spellStocks[3].remaining);
  EXPECT_EQ(1, objectCount);
  EXPECT_EQ(4, objects[0].kind);
  EXPECT_EQ(700.0, objects[0].targetX);

  // Whatever the tables held before, stage 0 loads to the same state every time.
  load(0);
  StageState first = StageState::take();
  // These changes dirty the state before stage 0 is loaded again. The auras, blasts and
  // playSeconds have no values in the content files, so the load has to reset them itself for the
  // snapshots to match.
  units[3].hp = 1;
  objects[0].state = 100;
  auras[2].active = 1;
  blasts[0].active = 1;
  playSeconds = 33;
  load(2);
  load(0);
  EXPECT_EQ(first.bytes, StageState::take().bytes);
  EXPECT_EQ(50, unitCount);
}

TEST_F(StageFiles, SeparatorsAndCharactersThatStopAFile) {
  struct Case {
    const char* parameters;
    int32_t values[6];  // -5 where the value from before the load stays
  };
  // A value may be followed by one comma, by white space, or by a comma and then white space. A
  // comma after a space, or a second comma, stops the file. In "10,20,3x" the 3 is kept and the x
  // stops the reading. Scroll values not reached keep what they had, while the time limit and
  // clear rule become 0. 257 is kept whole here, unlike a kind.
  const Case cases[] = {
      {"10,20,30,40,50,1", {10, 20, 30, 40, 50, 1}},
      {"10, 20,\t30,\n40,\r\n50, 1,", {10, 20, 30, 40, 50, 1}},
      {"10 20 30\n40 50 1", {10, 20, 30, 40, 50, 1}},
      {"+10,-20,030,40,50,257", {10, -20, 30, 40, 50, 257}},
      {"10 ,20,30,40,50,1", {10, -5, -5, -5, 0, 0}},
      {"10,,20,30,40,50,1", {10, -5, -5, -5, 0, 0}},
      {"10,20,3x,40,50,1", {10, 20, 3, -5, 0, 0}},
      {"10,20,30.5,40,50,1", {10, 20, 30, -5, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    writeContent({{"p.txt", c.parameters}});
    // No case loads -5, so finding it afterwards proves that the load did not write that value.
    scrollX = scrollY = scrollMaxX = scrollMaxY = timeLimit = clearRule = -5;
    load(0);
    const int32_t loaded[6] = {scrollX, scrollY, scrollMaxX, scrollMaxY, timeLimit, clearRule};
    for (int i = 0; i < 6; i++) EXPECT_EQ(c.values[i], loaded[i]) << "value " << i;
  }
}

TEST_F(StageFiles, AStageTheContentLacksLoadsEmpty) {
  writeContent();
  readConfiguration();
  EXPECT_TRUE(stageAvailable(0));
  EXPECT_TRUE(stageAvailable(1));
  EXPECT_FALSE(stageAvailable(2));
  EXPECT_FALSE(stageAvailable(-1));
  // Stage 1 is loaded first so that the tables hold something; the zeros checked after load(5)
  // then come from that load. Here the scroll limits are cleared too, unlike for a parameter
  // record that breaks off partway.
  load(1);
  ASSERT_EQ(2, unitCount);
  load(5);
  EXPECT_EQ(0, unitCount);
  EXPECT_EQ(0, objectCount);
  EXPECT_EQ(0, units[0].state);
  EXPECT_EQ(0, timeLimit);
  EXPECT_EQ(0, scrollMaxX);
  EXPECT_EQ(0, spellStocks[0].remaining);
  EXPECT_EQ(std::vector<int32_t>(mapRows * mapColumns, solidFillerTile), currentMap());
}

// Loading content that the check would refuse stores only whole values and entries.
TEST_F(StageFiles, ABrokenFileLoadsOnlyWhatItGave) {
  struct Case {
    std::map<std::string, std::string> changes;
    int32_t unitCount, objectCount;
    std::vector<std::pair<int32_t, int32_t>> cells;  // every other cell is 71
  };
  // An entry counts once its x, y and kind have all been read. "160,100" has no kind and 1e99 is
  // no acceptable position, so both of those lists keep just their first unit. A file that cannot
  // be read leaves the others unaffected: the first case still gets its object.
  const Case cases[] = {
      {{{"m.txt", ""}, {"u.txt", ""}}, 0, 1, {}},
      {{{"m.txt", "4,5,6,"}, {"u.txt", "100,100,0, 160,100"}}, 1, 1, {{0, 4}, {1, 5}, {2, 6}}},
      {{{"m.txt", "4,x"},
        {"u.txt", "100,100,0, 1e99,100,1, -1"},
        // One byte-order mark is skipped; a second one stops the file.
        {"o.txt",
         "\xef\xbb\xbf\xef\xbb\xbf"
         "400,400,0,-1"}},
       1,
       0,
       {{0, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cells.size());
    writeContent(c.changes);
    load(0);
    EXPECT_EQ(c.unitCount, unitCount);
    // The slot after the last whole entry must be free, so an entry that broke off leaves no live
    // unit behind.
    EXPECT_EQ(0, units[c.unitCount].state);
    EXPECT_EQ(c.objectCount, objectCount);
    std::vector<int32_t> expected(mapRows * mapColumns, solidFillerTile);
    for (const auto& [cell, code] : c.cells) expected[cell] = code;
    EXPECT_EQ(expected, currentMap());
  }
}

TEST_F(StageFiles, ReportsTheFirstFaultWithItsPlace) {
  struct Case {
    std::map<std::string, std::string> changes;
    const char* fault;
  };
  // Places are file:line:column, both counted from 1, and point at the text that could not be
  // taken. In "100,100,0, 160,1o0" the 1 at column 16 reads as a value and the o at column 17 is
  // the fault. When the text runs out, the place is the end of the file. Kind 256 is refused here
  // although a load would reduce it to 0.
  const Case cases[] = {
      {{{"gamedata.txt", ""}}, "gamedata.txt:1:1: expected a readable file but found none"},
      {{{"u.txt", ""}}, "u.txt:1:1: expected a readable file but found none"},
      {{{"gamedata.txt", "2\np.txt\nm.txt\nunits_file_with_a_long_name.txt\ns.txt\no.txt\n"}},
       "gamedata.txt:4:1: expected a file name of at most 29 characters but found "
       "\"units_file_with_a_long_name.txt\" (31 characters)"},
      {{{"gamedata.txt", "2\np.txt\nm.txt\nu.txt\ns.txt\n"}},
       "gamedata.txt:6:1: expected a file name after \"s.txt\" but found the end of the file"},
      {{{"gamedata.txt", "0\np.txt\nm.txt\nu.txt\ns.txt\no.txt\n"}},
       "gamedata.txt:1:1: expected a stage count of at least 1 but found \"0\""},
      {{{"gamedata.txt", "two p.txt m.txt u.txt s.txt o.txt"}},
       "gamedata.txt:1:1: expected an integer but found \"two\""},
      {{{"s.txt", "3,2,1,0,\n4,x,4,4,\n"}},
       "s.txt:2:3: expected an integer after \"4,\" but found \"x\""},
      {{{"u.txt", "100,100,0, 160,1o0,1, -1\n200,200,0, -1\n"}},
       "u.txt:1:17: expected an integer after \"1\" but found \"o0\""},
      {{{"o.txt", "400,400,0, -1\n"}},
       "o.txt:2:1: expected a number after \"-1\" but found the end of the file"},
      {{{"m.txt", "99\n1 ,99\n"}}, "m.txt:2:3: expected an integer after \"1\" but found \",\""},
      {{{"p.txt", "0,0,1830,2190,300,1,\n30,60,900,900,5000000000,1,\n"}},
       "p.txt:2:15: expected an integer of at most 32 bits but found \"5000000000\""},
      {{{"u.txt", "100,100,0, -1\n200,2e10,0, -1\n"}},
       "u.txt:2:5: expected a position between -1e9 and 1e9 but found \"2e10\""},
      // Values that read but that play cannot take.
      {{{"p.txt", "0,0,1830,2190,300,1,\n30,60,900,900,0,1,\n"}},
       "p.txt:2:15: stage 1: time limit 0 s is out of range (1 to 5999): the stage would never "
       "run out of time"},
      {{{"p.txt", "0,0,1830,2190,6000,1,\n30,60,900,900,200,1,\n"}},
       "p.txt:1:15: stage 0: time limit 6000 s is out of range (1 to 5999)"},
      {{{"s.txt", "3,2,1,0,\n4,4,-2147483648,4,\n"}},
       "s.txt:2:5: stage 1: spell 2 has -2147483648 charges, out of range (0 to 99)"},
      {{{"u.txt", "100,100,0, 160,100,5, -1\n200,200,0, 260,200,2, -1\n"}},
       "u.txt:1:20: stage 0: unit 1 has kind 5, which is none of the kinds (0 to 4)"},
      {{{"o.txt", "400,400,0, -1\n500,500,0, 1,1,256, -1\n"}},
       "o.txt:2:16: stage 1: object 1 has kind 256, which is none of the kinds (0 to 4)"},
  };
  char message[512];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    writeContent(c.changes);
    readConfiguration();
    ASSERT_FALSE(checkContent(message, sizeof message));
    EXPECT_STREQ(c.fault, message);
  }
  // The plain content has to pass, which shows that each fault above came from the change its case
  // made.
  writeContent();
  readConfiguration();
  EXPECT_TRUE(checkContent(message, sizeof message)) << message;
}

TEST_F(StageFiles, CheckPrintsEachStageAndItsWarnings) {
  // 20 rows of open ground; the rest of the map is the solid filler.
  std::string openMap;
  // Tile 0 fills 1600 cells, which is rows 0 to 19, and the 99 that opens row 20 leaves the rest
  // solid. Tiles are 30 units wide and high, so the unit at (100, 650) stands at row 650 / 30 =
  // 21, column 100 / 30 = 3, on filler. An x of 2400 is 80 * 30, just outside the map.
  for (int cell = 0; cell < 20 * 80; cell++) openMap += cell % 80 == 79 ? "0\n" : "0,";
  openMap += "99\n";
  writeContent({{"gamedata.txt", "3\np.txt\nm.txt\nu.txt\ns.txt\no.txt\n"},
                {"p.txt", "0,0,1830,2190,300,1,\n-30,0,1860,2220,200,257,\n0,0,0,0,60,2\n"},
                {"m.txt", openMap + "99\n" + openMap},
                {"u.txt",
                 "100,100,0, 160,100,1, 170,100,1, 100,650,3, -1\n"
                 "35,5,1, -1\n"
                 "10,10,0, -1\n"},
                {"s.txt", "3,2,1,0,\n4,4,4,4,\n0 0 0 0\n"},
                {"o.txt", "400,400,0, -1\n2400,5,2, -1\n-1\n"}});
  readConfiguration();
  testing::internal::CaptureStdout();
  // Warnings do not make the check fail: it returns 0 and ends with the count of stages. Stage 2
  // has no objects, yet gets the clear rule warning in place of the one about a goal.
  EXPECT_EQ(0, runStageCheck());
  EXPECT_EQ(
      "stage 0: units 4 (kind 0 x1, kind 1 x2, kind 3 x1), objects 1 (kind 0 x1), spells 3 2 1 0, "
      "time limit 300, clear rule 1\n"
      "stage 0: warning: unit 3 (kind 3) at (100, 650) stands on solid tile 71 (row 21, column "
      "3)\n"
      "stage 1: units 1 (kind 1 x1), objects 1 (kind 2 x1), spells 4 4 4 4, time limit 200, clear "
      "rule 257\n"
      "stage 1: warning: one unit is the only unit: the stage fails in its first frame\n"
      "stage 1: warning: no leader (unit of kind 0)\n"
      "stage 1: warning: no goal (object of kind 0): the stage can never be cleared\n"
      "stage 1: warning: scrollX -30 lets the view leave the map (0 to 1859 keep it inside)\n"
      "stage 1: warning: scrollMaxX 1860 lets the view leave the map (0 to 1859 keep it inside)\n"
      "stage 1: warning: scrollMaxY 2220 lets the view leave the map (0 to 2219 keep it inside)\n"
      "stage 1: warning: unit 0 (kind 1) at (35, 5) stands on solid tile 71 (row 0, column 1)\n"
      "stage 1: warning: object 0 (kind 2) at (2400, 5) is outside the map\n"
      "stage 2: units 1 (kind 0 x1), objects 0, spells 0 0 0 0, time limit 60, clear rule 2\n"
      "stage 2: warning: the leader is the only unit: the stage fails in its first frame\n"
      "stage 2: warning: clear rule 2: the stage can never be cleared\n"
      "content ok: 3 stages\n",
      testing::internal::GetCapturedStdout());

  writeContent({{"o.txt", "400,400,0, -1\n"}});
  readConfiguration();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // A fault makes the check return 1 and goes to standard error with the program's name in front.
  // Standard output is captured too, but its text is not compared.
  EXPECT_EQ(1, runStageCheck());
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(
      "aura-tactics: o.txt:2:1: expected a number after \"-1\" but found the end of the file\n",
      testing::internal::GetCapturedStderr());
}

TEST_F(StageFiles, DumpPrintsTheLoadedStage) {
  writeContent({{"m.txt", "99\n7,8,99\n99\n"}});
  readConfiguration();
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, dumpStage(1));
  std::string dump = testing::internal::GetCapturedStdout();
  EXPECT_EQ(1, stageIndex);
  // rfind with position 0 checks that the dump starts with this text. dumpStage has set stageIndex
  // itself, as the line above shows.
  EXPECT_EQ(0u, dump.rfind("{\"stageIndex\":1,\"stageCount\":2,\"scrollX\":30,\"scrollY\":60,", 0));
  EXPECT_NE(std::string::npos,
            dump.find("\n\"spellStocks\":[{\"initial\":4,\"remaining\":4},{\"initial\":4,"));
  // The closing bracket right after this unit shows that the list ends with the second unit, so
  // free slots are not printed.
  EXPECT_NE(
      std::string::npos,
      dump.find("\n{\"x\":260,\"y\":200,\"hp\":2000,\"hpMax\":2000,\"resistA\":0,\"resistB\":0,"
                "\"blastEffect\":0,\"state\":3,\"box\":[-10,-10,10,10],\"reach\":[0,0,0,0],"
                "\"animFrame\":0,\"animTick\":0,\"order\":0,\"targetX\":0,\"targetY\":0,"
                "\"targetBox\":[0,0,0,0],\"held\":null,\"heading\":0,\"kind\":2}]"));
  EXPECT_NE(std::string::npos, dump.find("\n\"tileMap\":[\n[7,8,71,"));
  size_t rows = 0;
  // In the dump, lines that open with a bracket are the map rows, so counting them gives the map's
  // 90 rows.
  for (size_t p = dump.find("\n["); p != std::string::npos; p = dump.find("\n[", p + 1)) rows++;
  EXPECT_EQ(90u, rows);
  EXPECT_EQ("]]}\n", dump.substr(dump.size() - 4));

  testing::internal::CaptureStderr();
  EXPECT_EQ(1, dumpStage(2));
  EXPECT_EQ("aura-tactics: the content has no stage 2 (stages 0 to 1)\n",
            testing::internal::GetCapturedStderr());
}

// Files saved by a Windows editor: a UTF-8 byte-order mark and CR LF line ends read as the plain
// files do, and faults count lines and columns from after the mark; only the first mark is skipped.
TEST_F(StageFiles, AByteOrderMarkAtTheStartIsSkipped) {
  const std::string mark = "\xef\xbb\xbf";
  writeContent({{"gamedata.txt", mark + "2\r\np.txt\r\nm.txt\r\nu.txt\r\ns.txt\r\no.txt\r\n"},
                {"p.txt", mark + "0,0,1830,2190,300,1,\r\n30,60,900,900,200,1,\r\n"},
                {"u.txt", mark + "100,100,0, 160,100,1, -1\r\n200,200,0, 260,200,2, -1\r\n"}});
  load(1);
  EXPECT_EQ(2, stageCount);
  EXPECT_EQ(30, scrollX);
  EXPECT_EQ(200, timeLimit);
  EXPECT_EQ(2, unitCount);
  EXPECT_EQ(260, units[1].x);

  char message[512];
  const std::pair<std::string, const char*> faults[] = {
      {mark + "x,0", "p.txt:1:1: expected an integer but found \"x\""},
      {mark + "0,0,\r\n1,y", "p.txt:2:3: expected an integer after \"1,\" but found \"y\""},
      {mark + mark + "0,0", "p.txt:1:1: expected an integer but found \"\\xef\\xbb\\xbf0\""},
      {"0,\xef\xbb\xbf",
       "p.txt:1:3: expected an integer after \"0,\" but found \"\\xef\\xbb\\xbf\""},
  };
  for (const auto& [text, fault] : faults) {
    SCOPED_TRACE(fault);
    writeContent({{"p.txt", text}});
    readConfiguration();
    ASSERT_FALSE(checkContent(message, sizeof message));
    EXPECT_STREQ(fault, message);
  }
}

}  // namespace

namespace {

// The stage reader is a value: it reads the same records from the same files whatever was read
// before, and touches neither the world nor the cursor.
TEST_F(StageFiles, TheReaderGivesRecordsAndTouchesNothingElse) {
  static StageRecord first, other, again;
  writeContent({});
  readConfiguration();
  resetWorld();
  // A value that differs from the 30 in the file, so a reader that wrote to the world would be
  // caught by the comparison with the copy taken below.
  scrollX = 77;
  setCursorPos(5, 6);
  const WorldState before = world;
  ASSERT_TRUE(readStageRecord(stageFileNames, 1, &first));
  // The two parameters belong to stage 0, so stage 1 gets none and neither scroll bit is set in
  // given. The read returns false but still delivers the two units of stage 1, so a caller must
  // look at given to know which values are real.
  writeContent({{"u.txt", "100,100,0, -1\n300,300,3, 310,310,1, -1\n"}, {"p.txt", "5,6,\n"}});
  // A short parameter record gives only the values it has.
  EXPECT_FALSE(readStageRecord(stageFileNames, 1, &other));
  EXPECT_EQ(other.unitCount, 2);
  EXPECT_EQ(other.given & (givenScrollX | givenScrollY), 0u);
  writeContent({});
  // Reading the plain files again after the broken ones must give a record equal to the first,
  // which shows that nothing carries over between reads.
  ASSERT_TRUE(readStageRecord(stageFileNames, 1, &again));
  EXPECT_TRUE(first == again);
  EXPECT_FALSE(first == other);
  EXPECT_EQ(first.scrollX, 30);
  EXPECT_EQ(first.given, static_cast<uint32_t>(givenEverything));
  EXPECT_TRUE(world == before);
  Point cursor{};
  getCursorPos(&cursor);
  EXPECT_EQ(cursor.x, 5);
  EXPECT_EQ(cursor.y, 6);

  // What applyStage makes of it is what the game loads.
  stageIndex = 1;
  loadStage();
  const WorldState loaded = world;
  // Clears the stage and view parts so that applyStage has to rebuild them from the record alone.
  // stageIndex is set again afterwards because the whole world is compared with the one loadStage
  // produced.
  resetWorld(worldStage | worldView);
  stageIndex = 1;
  applyStage(again);
  EXPECT_TRUE(world == loaded);
}

}  // namespace
