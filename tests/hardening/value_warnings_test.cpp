// --check refuses, with the file, line and column, every value of a stage that play cannot take
// and the editor never writes, in a content folder and in a pack, and the game refuses to play
// such a stage with the same message; a charge above what the editor gives is warned of.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pack/pack.h"
#include "tests/support/game_run.h"

namespace {

namespace fs = std::filesystem;

// Each case is run through --check and, when it is to be refused, through the game as well. The
// same fault is then put into a pack, where the path in the message changes but the line and
// column do not.
TEST(ValueWarnings, CheckRefusesWhatPlayCannotTakeWithItsFileAndLine) {
  // One stage's map: 90 rows of 80 zeros, each followed by a comma. It is written twice below
  // because the content holds two stages.
  const std::string map = [] {
    std::string text;
    for (int row = 0; row < 90; row++) {
      for (int column = 0; column < 80; column++) text += "0,";
      text += "\n";
    }
    return text;
  }();
  // The four texts are stage 1's records. The message is searched for as a part of the output, so
  // a case may give just its start; where it ends in a line break, it also proves that nothing
  // follows on that line.
  struct Case {
    const char* parameters;
    const char* units;
    const char* spells;
    const char* objects;
    const char* message;  // "" for none
    bool refused;
  } cases[] = {
      {"0,60,1800,2100,300,1,", "100,100,0,\n200,100,1,\n-1,", "5,5,5,5,", "1000,1000,0,\n-1,", "",
       false},
      {"0,60,1800,2100,\n0,1,", "100,100,0,\n200,100,1,\n-1,", "5,5,5,5,", "1000,1000,0,\n-1,",
       "stage.txt:3:1: stage 1: time limit 0 s is out of range (1 to 5999): the stage would never "
       "run out of time",
       true},
      {"0,60,1800,2100,-1,1,", "100,100,0,\n200,100,1,\n-1,", "5,5,5,5,", "1000,1000,0,\n-1,",
       "stage.txt:2:16: stage 1: time limit -1 s", true},
      {"0,60,1800,2100,6000,1,", "100,100,0,\n200,100,1,\n-1,", "5,5,5,5,", "1000,1000,0,\n-1,",
       "stage.txt:2:16: stage 1: time limit 6000 s is out of range (1 to 5999)\n", true},
      {"0,60,1800,2100,300,1,", "100,100,0,\n200,100,1,\n-1,", "5,5,\n-1,5,", "1000,1000,0,\n-1,",
       "spell.txt:3:1: stage 1: spell 2 has -1 charges, out of range (0 to 99)", true},
      {"0,60,1800,2100,300,1,", "100,100,0,\n200,100,1,\n-1,", "5,5,5,-2147483648,",
       "1000,1000,0,\n-1,", "spell.txt:2:7: stage 1: spell 3 has -2147483648 charges", true},
      {"0,60,1800,2100,300,1,", "100,100,0,\n200,100,1,\n-1,", "5,5,5,100,", "1000,1000,0,\n-1,",
       "spell.txt:2:7: stage 1: warning: spell 3 has 100 charges, more than the editor gives",
       false},
      {"0,60,1800,2100,300,1,", "100,100,0,\n200,100,5,\n-1,", "5,5,5,5,", "1000,1000,0,\n-1,",
       "unit.txt:5:9: stage 1: unit 1 has kind 5, which is none of the kinds (0 to 4)", true},
      {"0,60,1800,2100,300,1,", "100,100,0,\n200,100,-2147483648,\n-1,", "5,5,5,5,",
       "1000,1000,0,\n-1,", "unit.txt:5:9: stage 1: unit 1 has kind -2147483648", true},
      {"0,60,1800,2100,300,1,", "100,100,0,\n200,100,1,\n-1,", "5,5,5,5,",
       "1000,1000,0,\n1,1,256,\n-1,", "object.txt:4:5: stage 1: object 1 has kind 256", true},
  };
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folders.
  const fs::path dir = fs::temp_directory_path() / ("aura-values-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // Stage 1 is the case, after a stage 0 that is fine.
  auto write = [&](const Case& c) {
    // The leading 2 is the number of stages; --check must report the same number for content it
    // accepts.
    std::ofstream(dir / "gamedata.txt")
        << "2\nstage.txt\nmap.txt\nunit.txt\nspell.txt\nobject.txt\n";
    std::ofstream(dir / "stage.txt") << "0,60,1800,2100,300,1,\n" << c.parameters << "\n";
    std::ofstream(dir / "map.txt") << map << map;
    std::ofstream(dir / "unit.txt") << "100,100,0,\n200,100,1,\n-1,\n" << c.units << "\n";
    std::ofstream(dir / "spell.txt") << "5,5,5,5,\n" << c.spells << "\n";
    std::ofstream(dir / "object.txt") << "1000,1000,0,\n-1,\n" << c.objects << "\n";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    write(c);
    const GameRun check = runGame("--content " + dir.string() + " --check");
    if (c.refused) {
      // Refused with status 1 and the file, line and column; the game plays no such stage.
      EXPECT_EQ(check.status, 1) << check.output;
      EXPECT_NE(check.output.find(std::string("aura-tactics: ") + c.message), std::string::npos)
          << check.output;
      // The five frames bound the run if the stage is played after all.
      const GameRun play = runGame("--headless --frames 5 --content " + dir.string());
      EXPECT_EQ(play.status, 1) << play.output;
      EXPECT_NE(play.output.find(std::string("aura-tactics: ") + c.message), std::string::npos)
          << play.output;
      continue;
    }
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("content ok: 2 stages"), std::string::npos) << check.output;
    // An empty message asks for more than success: there must be no warning of any kind in the
    // output.
    if (c.message[0]) {
      EXPECT_NE(check.output.find(c.message), std::string::npos) << check.output;
    } else {
      EXPECT_EQ(check.output.find(": warning:"), std::string::npos) << check.output;
    }
  }
  // In a pack the entry is named after the pack, as a read fault's is; packing refuses it too.
  write(cases[0]);
  std::ofstream(dir / "spell.txt") << "5,5,5,5,\n5,5,-1,5,\n";
  const std::string path = (dir / "values.zip").string();
  EXPECT_EQ(runGame("--make-pack " + dir.string() + " " + path).status, 1);
  // The charges are mended so that a pack can be made at all, since --make-pack has just refused
  // the bad ones.
  std::ofstream(dir / "spell.txt") << "5,5,5,5,\n5,5,5,5,\n";
  ASSERT_EQ(runGame("--make-pack " + dir.string() + " " + path).status, 0);
  Pack pack;
  std::string fault;
  ASSERT_TRUE(openPack(path, &pack, &fault)) << fault;
  // The bad charge goes straight into the pack's entry, past the check that --make-pack does. The
  // folder's own spell.txt stays good, so the fault reported below can come from the pack alone.
  for (ZipEntry& entry : pack.entries)
    if (entry.name == "spell.txt") entry.bytes = "5,5,5,5,\n5,5,-1,5,\n";
  ASSERT_TRUE(savePack(pack, path, &fault)) << fault;
  const std::string message = "aura-tactics: " + path + "/spell.txt:2:5: stage 1: spell 2 has -1";
  for (const char* command : {" --check", " --headless --frames 5"}) {
    const GameRun run = runGame("--content " + dir.string() + " --pack " + path + command);
    EXPECT_EQ(run.status, 1) << command << ": " << run.output;
    EXPECT_NE(run.output.find(message), std::string::npos) << command << ": " << run.output;
  }
  fs::remove_all(dir);
}

}  // namespace
