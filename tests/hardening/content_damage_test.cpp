// The game started on damaged copies of its content: a missing, empty or damaged configuration or
// stage file stops the start-up with a message naming the file; pictures and sounds that cannot
// be loaded cost one warning each and the game plays on (on black, or silently).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/game_run.h"

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void writeText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

size_t count(const std::string& text, const std::string& word) {
  size_t found = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) found++;
  return found;
}

enum class Damage { missing, empty, letter, cutInHalf, headerOnly };

// A fresh copy of the built content, with one kind of damage applied to chosen files.
class ContentDamageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path from = AURA_CONTENT_DIR;
    ASSERT_TRUE(fs::exists(from / "gamedata.txt"))
        << "no content in " << from << ": build the content target first";
    std::string pattern = (fs::temp_directory_path() / "aura-damage-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    for (const auto& entry : fs::directory_iterator(from))
      if (entry.is_regular_file() && entry.path().filename() != "alpha.dat")
        fs::copy_file(entry.path(), dir_ / entry.path().filename());
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  void damage(const std::string& name, Damage how) {
    const fs::path path = dir_ / name;
    std::string text = readText(path);
    switch (how) {
      case Damage::missing:
        fs::remove(path);
        return;
      case Damage::empty:
        text.clear();
        break;
      case Damage::letter: {
        // The first digit after the middle becomes a letter.
        size_t at = text.find_first_of("0123456789", text.size() / 2);
        if (at == std::string::npos) at = text.find_first_of("0123456789");
        ASSERT_NE(at, std::string::npos) << name;
        text[at] = 'q';
        break;
      }
      case Damage::cutInHalf:
        text.resize(text.size() / 2);
        break;
      case Damage::headerOnly:
        // A sound cut short still plays what it has; one cut to its RIFF header has no format.
        text.resize(12);
        break;
    }
    writeText(path, text);
  }

  std::string content() const { return " --headless --content " + dir_.string(); }

  fs::path dir_;
};

const char* const stageFiles[] = {"gamedata.txt", "stage.txt", "map.txt",
                                  "unit.txt",     "spell.txt", "object.txt"};

TEST_F(ContentDamageTest, ABadConfigurationOrStageFileStopsTheStartWithItsName) {
  for (const char* name : stageFiles) {
    for (Damage how : {Damage::missing, Damage::empty, Damage::letter}) {
      SCOPED_TRACE(std::string(name) + " damage " + std::to_string(static_cast<int>(how)));
      const std::string original = readText(dir_ / name);
      damage(name, how);
      const GameRun run = runGame(content() + " --frames 30");
      EXPECT_EQ(run.status, 1) << run.output;
      // "FILE:LINE:COLUMN: expected ... but found ...", once.
      EXPECT_EQ(run.output.rfind("aura-tactics: " + std::string(name) + ":", 0), 0u) << run.output;
      EXPECT_EQ(count(run.output, "\n"), 1u) << run.output;
      writeText(dir_ / name, original);
    }
  }
}

// Into the title, through the menu into play, and a while of play.
constexpr const char* intoPlay =
    "0 mouse 270 240\n215 key Space down\n216 key Space up\n230 key Space down\n"
    "231 key Space up\n245 key Space down\n246 key Space up\n560 button left down\n"
    "565 mouse 300 200\n566 button left up\n";

const char* const pictures[] = {"team.BMP", "title.BMP", "back.BMP",   "char.BMP",
                                "area.BMP", "word.BMP",  "EndBack.BMP"};
const char* const sounds[] = {"@Beep005@22St.wav", "pochi01@11.wav", "@MagicC@11.wav",
                              "Beep001@11.wav"};

TEST_F(ContentDamageTest, PicturesAndSoundsThatCannotLoadCostOneWarningEach) {
  struct Case {
    Damage pictures;
    Damage sounds;
  };
  const Case cases[] = {{Damage::missing, Damage::missing},
                        {Damage::empty, Damage::headerOnly},
                        {Damage::cutInHalf, Damage::empty}};
  const fs::path script = dir_ / "input.txt";
  const fs::path trace = dir_ / "trace.jsonl";
  writeText(script, intoPlay);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.pictures) * 10 + static_cast<int>(c.sounds));
    for (const char* name : pictures) damage(name, c.pictures);
    for (const char* name : sounds) damage(name, c.sounds);
    const GameRun run = runGame(content() + " --seed 3 --frames 700 --input " + script.string() +
                                " --trace " + trace.string());
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string flips = readText(trace);
    EXPECT_GT(count(flips, "\"scene\":\"playFrame\""), 100u);
    // Each screen that loads a file warns once for it: the logo and the title run once here.
    for (const char* name :
         {"team.BMP", "title.BMP", "@Beep005@22St.wav", "pochi01@11.wav", "@MagicC@11.wav"})
      EXPECT_EQ(count(run.output, name), 1u) << name << "\n" << run.output;
    for (const char* name : {"back.BMP", "char.BMP", "area.BMP", "word.BMP"})
      EXPECT_GE(count(run.output, name), 1u) << name << "\n" << run.output;
    // Every line is a warning about one file.
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
      EXPECT_NE(line.find("warning"), std::string::npos) << line;
    // The next case starts from the whole content again.
    for (const auto& entry : fs::directory_iterator(AURA_CONTENT_DIR))
      if (entry.is_regular_file() && entry.path().filename() != "alpha.dat")
        fs::copy_file(entry.path(), dir_ / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
  }
}

}  // namespace
