// --check warns, with the file and line, about every value of a stage that the editor refuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/game_run.h"

namespace {

namespace fs = std::filesystem;

// Each case becomes stage 1 of a two-stage content folder. The line number in an expected warning
// counts from the top of the whole file, so it includes the lines that stage 0 takes.
TEST(ValueWarnings, CheckNamesTheFileAndLineOfEveryValueTheEditorRefuses) {
  // Built once by a lambda called on the spot: 90 rows of 80 zeros. It is written twice below,
  // since map.txt holds one such block per stage.
  const std::string map = [] {
    std::string text;
    for (int row = 0; row < 90; row++) {
      for (int column = 0; column < 80; column++) text += "0,";
      text += "\n";
    }
    return text;
  }();
  struct Case {
    const char* parameters;
    const char* units;
    const char* spells;
    const char* objects;
    const char* warning;  // "" for none
  } cases[] = {
      {"0,60,1800,2100,300,1,", "100,100,0,\n200,100,1,\n-1,", "5,5,5,5,", "1000,1000,0,\n-1,", ""},
      {"0,60,1800,2100,\n0,1,", "100,100,0,\n200,100,1,\n-1,", "5,5,5,5,", "1000,1000,0,\n-1,",
       "stage.txt:3: stage 1: warning: time limit 0 s is out of range (1 to 5999): the stage "
       "never runs out of time"},
      {"0,60,1800,2100,-1,1,", "100,100,0,\n200,100,1,\n-1,", "5,5,5,5,", "1000,1000,0,\n-1,",
       "stage.txt:2: stage 1: warning: time limit -1 s"},
      {"0,60,1800,2100,6000,1,", "100,100,0,\n200,100,1,\n-1,", "5,5,5,5,", "1000,1000,0,\n-1,",
       "stage.txt:2: stage 1: warning: time limit 6000 s is out of range (1 to 5999)\n"},
      {"0,60,1800,2100,300,1,", "100,100,0,\n200,100,1,\n-1,", "5,5,\n-1,5,", "1000,1000,0,\n-1,",
       "spell.txt:3: stage 1: warning: spell 2 has -1 charges, out of range (0 to 99)"},
      {"0,60,1800,2100,300,1,", "100,100,0,\n200,100,1,\n-1,", "5,5,5,100,", "1000,1000,0,\n-1,",
       "spell.txt:2: stage 1: warning: spell 3 has 100 charges"},
      {"0,60,1800,2100,300,1,", "100,100,0,\n200,100,5,\n-1,", "5,5,5,5,", "1000,1000,0,\n-1,",
       "unit.txt:5: stage 1: warning: unit 1 has kind 5, which is none of the kinds (0 to 4)"},
      {"0,60,1800,2100,300,1,", "100,100,0,\n200,100,-2147483648,\n-1,", "5,5,5,5,",
       "1000,1000,0,\n-1,", "unit.txt:5: stage 1: warning: unit 1 has kind -2147483648"},
      {"0,60,1800,2100,300,1,", "100,100,0,\n200,100,1,\n-1,", "5,5,5,5,",
       "1000,1000,0,\n1,1,256,\n-1,", "object.txt:4: stage 1: warning: object 1 has kind 256"},
  };
  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("aura-values-" + std::to_string(getpid()));
  fs::create_directories(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    // Stage 1 is the case, after a stage 0 that is fine.
    std::ofstream(dir / "gamedata.txt")
        << "2\nstage.txt\nmap.txt\nunit.txt\nspell.txt\nobject.txt\n";
    std::ofstream(dir / "stage.txt") << "0,60,1800,2100,300,1,\n" << c.parameters << "\n";
    std::ofstream(dir / "map.txt") << map << map;
    std::ofstream(dir / "unit.txt") << "100,100,0,\n200,100,1,\n-1,\n" << c.units << "\n";
    std::ofstream(dir / "spell.txt") << "5,5,5,5,\n" << c.spells << "\n";
    std::ofstream(dir / "object.txt") << "1000,1000,0,\n-1,\n" << c.objects << "\n";
    // Each stream above is a temporary that closes at the end of its statement, so the files are
    // complete before the game reads them.
    const GameRun run = runGame("--content " + dir.string() + " --check");
    // A refused value is only a warning: the check still exits with 0 and counts both stages.
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("content ok: 2 stages"), std::string::npos) << run.output;
    if (c.warning[0]) {
      // A substring match, so most cases give just the start of the warning. The 6000 s case ends
      // in a newline to prove that nothing follows the range.
      EXPECT_NE(run.output.find(c.warning), std::string::npos) << run.output;
    } else {
      EXPECT_EQ(run.output.find(": warning:"), std::string::npos) << run.output;
    }
  }
  fs::remove_all(dir);
}

}  // namespace
