// Every value the stage reader accepts, at its extremes, played and edited: each field of a stage
// in turn holds the smallest, the largest or a value just outside what the design uses, and the
// game plays it and the editor opens it, changes it and play-tests it; or, for a value play cannot
// take, both refuse the stage with the file and line before anything is played. Under the
// sanitizer build any undefined behaviour ends the run with a failure; a run must end by its
// --frames.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "tests/support/game_run.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

constexpr const char* intMin = "-2147483648";
constexpr const char* intMax = "2147483647";

// A stage of one record per file: the parameters, a map of grass, the leader and a striker, four
// charges, a goal. Each value has a name that a case replaces.
struct StageText {
  std::string parameters[6] = {"0", "60", "1860", "2220", "300", "1"};
  std::string tile = "0";
  std::string unit[3] = {"270", "240", "1"};
  std::string spells[4] = {"5", "5", "5", "5"};
  std::string object[3] = {"400", "300", "0"};
};

struct Case {
  const char* field;
  void (*set)(StageText*, const char*);
  std::vector<const char*> values;        // played and edited
  std::vector<const char*> refused = {};  // refused by both, naming the file
  const char* file = "";
};

void writeStage(const fs::path& dir, const StageText& s) {
  std::ofstream(dir / "gamedata.txt") << "1\nstage.txt\nmap.txt\nunit.txt\nspell.txt\nobject.txt\n";
  std::string parameters;
  for (const std::string& value : s.parameters) parameters += value + ",";
  std::ofstream(dir / "stage.txt") << parameters << "\n";
  std::string map;
  for (int row = 0; row < 90; row++) {
    for (int column = 0; column < 80; column++)
      map += (row >= 7 && row <= 9 && column >= 7 && column <= 10 ? s.tile : "0") + ",";
    map += "\n";
  }
  std::ofstream(dir / "map.txt") << map;
  std::ofstream(dir / "unit.txt") << "240,250,0,\n"
                                  << s.unit[0] + "," + s.unit[1] + "," + s.unit[2] + ",\n-1,\n";
  std::ofstream(dir / "spell.txt")
      << s.spells[0] + "," + s.spells[1] + "," + s.spells[2] + "," + s.spells[3] + ",\n";
  std::ofstream(dir / "object.txt")
      << s.object[0] + "," + s.object[1] + "," + s.object[2] + ",\n-1,\n";
}

// Into play, then a hand on everything: scrolling, the cursor over the whole screen, both buttons
// held and tapped, the spell keys and the stage's own keys.
std::string playScript() {
  std::string script =
      "450 key Space down\n455 key Space up\n490 key Space down\n495 key Space up\n";
  int flip = 560;
  const char* keys[] = {"Up", "Down", "Left", "Right", "Z", "X", "Space"};
  for (int i = 0; i < 60; i++, flip += 10) {
    const int x = i * 97 % 640, y = i * 53 % 480;
    script += std::to_string(flip) + " mouse " + std::to_string(x) + " " + std::to_string(y) + "\n";
    const char* button = i % 3 ? "left" : "right";
    script += std::to_string(flip + 1) + " button " + button + " down\n";
    script += std::to_string(flip + 6) + " button " + button + " up\n";
    const char* key = keys[i % 7];
    script += std::to_string(flip + 2) + " key " + key + " down\n";
    script += std::to_string(flip + 8) + " key " + key + " up\n";
  }
  return script;
}

// In the editor: every minus and plus of the panel once with Shift and once without, the view
// scrolled to every side, a tile, a unit and an object placed where the values point, then a
// play-test.
std::string editScript() {
  std::string script;
  int flip = 5;
  auto click = [&](int x, int y) {
    script += std::to_string(flip) + " mouse " + std::to_string(x) + " " + std::to_string(y) + "\n";
    script += std::to_string(flip + 1) + " button left down\n";
    script += std::to_string(flip + 2) + " button left up\n";
    flip += 4;
  };
  for (int shift = 0; shift < 2; shift++) {
    if (shift) script += std::to_string(flip++) + " key Shift down\n";
    for (int row = 0; row < 5; row++) {
      const int y = (row == 0 ? timeRowTop : spellRowTop + (row - 1) * spellRowHeight) + 3;
      click(plusButtonLeft + 3, y);
      click(minusButtonLeft + 3, y);
      click(minusButtonLeft + 3, y);
    }
    if (shift) script += std::to_string(flip++) + " key Shift up\n";
  }
  for (const char* key : {"Left", "Up", "Right", "Down"}) {
    script += std::to_string(flip) + " key " + key + " down\n";
    flip += 30;
    script += std::to_string(flip++) + " key " + key + " up\n";
  }
  click(minimapArea.left + 2, minimapArea.top + 2);
  click(200, 200);
  click(unitKindRow.left + 10, unitKindRow.top + 10);
  click(250, 250);
  click(unitKindRow.left + 10, objectKindRow.top + 10);
  click(300, 300);
  script += std::to_string(flip) + " key F5 down\n" + std::to_string(flip + 2) + " key F5 up\n";
  return script;
}

TEST(ExtremeValues, EveryFieldOfAStageAtItsExtremesPlaysAndEditsWithoutFault) {
  const Case cases[] = {
      {"scrollX",
       [](StageText* s, const char* v) { s->parameters[0] = v; },
       {intMin, "-1", intMax}},
      {"scrollY",
       [](StageText* s, const char* v) { s->parameters[1] = v; },
       {intMin, "-1", intMax}},
      {"scrollMaxX",
       [](StageText* s, const char* v) { s->parameters[2] = v; },
       {intMin, "-1", intMax}},
      {"scrollMaxY",
       [](StageText* s, const char* v) { s->parameters[3] = v; },
       {intMin, "-1", intMax}},
      {"timeLimit",
       [](StageText* s, const char* v) { s->parameters[4] = v; },
       {"1", "5999"},
       {intMin, "-1", "0", "6000", intMax},
       "stage.txt:1:"},
      {"clearRule",
       [](StageText* s, const char* v) { s->parameters[5] = v; },
       {intMin, "-1", "7", intMax}},
      {"tile", [](StageText* s, const char* v) { s->tile = v; }, {intMin, "-1", "100000", intMax}},
      {"unit x", [](StageText* s, const char* v) { s->unit[0] = v; }, {"-1e9", "1e9", "-0.5"}},
      {"unit y", [](StageText* s, const char* v) { s->unit[1] = v; }, {"-1e9", "1e9"}},
      {"unit kind",
       [](StageText* s, const char* v) { s->unit[2] = v; },
       {"0", "4"},
       {intMin, "-1", "5", "255", "256", intMax},
       "unit.txt:2:"},
      {"spell 0",
       [](StageText* s, const char* v) { s->spells[0] = v; },
       {"0", intMax},
       {intMin, "-1"},
       "spell.txt:1:"},
      {"spell 3",
       [](StageText* s, const char* v) { s->spells[3] = v; },
       {"0", intMax},
       {intMin, "-1"},
       "spell.txt:1:"},
      {"object x", [](StageText* s, const char* v) { s->object[0] = v; }, {"-1e9", "1e9"}},
      {"object y", [](StageText* s, const char* v) { s->object[1] = v; }, {"-1e9", "1e9"}},
      {"object kind",
       [](StageText* s, const char* v) { s->object[2] = v; },
       {"0", "4"},
       {intMin, "-1", "5", "255", intMax},
       "object.txt:1:"},
  };
  const fs::path root = fs::temp_directory_path() / ("aura-extreme-" + std::to_string(getpid()));
  fs::create_directories(root);
  std::ofstream(root / "play.txt") << playScript();
  std::ofstream(root / "edit.txt") << editScript();
  // Each case in a content folder of its own, the pictures and sounds linked from the build.
  struct Run {
    std::string name;
    fs::path dir;
    pid_t play, edit;
    const char* refusedIn;  // the file named when the stage is refused; null when it plays
  };
  std::vector<Run> runs;
  auto start = [&](const fs::path& dir, const std::string& arguments) {
    const pid_t child = fork();
    if (child == 0) {
      const std::string command = std::string(AURA_GAME_PATH) + " --headless --content " +
                                  dir.string() + " " + arguments + " > " + (dir / "out").string() +
                                  "-" + std::to_string(getpid()) + " 2>&1";
      _exit(WEXITSTATUS(std::system(command.c_str())));
    }
    return child;
  };
  auto finish = [&](const Run& run, pid_t child, const char* what) {
    int status = 0;
    waitpid(child, &status, 0);
    const std::string output = readAll(run.dir / ("out-" + std::to_string(child)));
    if (run.refusedIn) {
      // Refused as the game starts, before any flip: the file and line, and nothing played.
      EXPECT_EQ(WEXITSTATUS(status), 1) << run.name << " (" << what << "):\n" << output;
      EXPECT_NE(output.find(std::string("aura-tactics: ") + run.refusedIn), std::string::npos)
          << run.name << " (" << what << "):\n"
          << output;
      EXPECT_FALSE(fs::exists(run.dir / (std::string(what) + ".jsonl")) &&
                   !readAll(run.dir / (std::string(what) + ".jsonl")).empty())
          << run.name;
      return;
    }
    EXPECT_EQ(status, 0) << run.name << " (" << what << "):\n" << output.substr(0, 2000);
    // Both runs reach play: the game's own, and the editor's play-test.
    if (std::string(what) == "play") {
      EXPECT_NE(readAll(run.dir / "play.jsonl").find("\"scene\":\"playFrame\""), std::string::npos)
          << run.name;
    } else {
      EXPECT_NE(output.find("editor: play-test of stage 1"), std::string::npos) << run.name;
    }
  };
  int32_t number = 0;
  for (const Case& c : cases) {
    std::vector<std::pair<const char*, bool>> values;
    for (const char* value : c.values) values.emplace_back(value, false);
    for (const char* value : c.refused) values.emplace_back(value, true);
    for (const auto& [value, refused] : values) {
      StageText stage;
      c.set(&stage, value);
      const fs::path dir = root / std::to_string(++number);
      fs::create_directories(dir);
      for (const fs::directory_entry& entry : fs::directory_iterator(AURA_CONTENT_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name == "alpha.dat")
          fs::copy_file(entry.path(), dir / name);
        else if (entry.is_regular_file() && name.find(".txt") == std::string::npos)
          fs::create_symlink(entry.path(), dir / name);
      }
      writeStage(dir, stage);
      Run run{std::string(c.field) + " " + value, dir, 0, 0, refused ? c.file : nullptr};
      run.play = start(dir, "--seed 1 --frames 1300 --input " + (root / "play.txt").string() +
                                " --trace " + (dir / "play.jsonl").string());
      run.edit = start(dir, "--edit 0 --frames 900 --input " + (root / "edit.txt").string() +
                                " --trace " + (dir / "edit.jsonl").string());
      runs.push_back(run);
      // A few cases at once.
      if (runs.size() == 2) {
        for (const Run& r : runs) finish(r, r.play, "play"), finish(r, r.edit, "edit");
        runs.clear();
      }
    }
  }
  for (const Run& r : runs) finish(r, r.play, "play"), finish(r, r.edit, "edit");
  if (!std::getenv("AURA_KEEP_RUN")) fs::remove_all(root);
}

}  // namespace
