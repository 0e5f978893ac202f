// The assists in whole runs of the built game: a stage cleared by clicks alone and its recording
// replayed without the assist, the assist speed's recordings, the spoken lines.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/game_run.h"

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The first stage as its solution reaches it: through the title, then key 1.
const char* const intoStageOne =
    "seed 1\n210 key Space down\n212 key Space up\n214 key Space down\n216 key Space up\n"
    "218 key Space down\n220 key Space up\n482 key 1 down\n484 key 1 up\n";

class AssistsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("aura-assists-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path write(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name) << text;
    return dir / name;
  }
  std::string headless() const { return std::string("--headless --content ") + AURA_CONTENT_DIR; }

  fs::path dir;
};

TEST_F(AssistsTest, ClicksAloneClearTheFirstStageAndTheRecordingVerifiesWithoutTheAssist) {
  // Each unit clicked, then its place clicked: the pointer never moves while a button is held.
  const fs::path script =
      write("clicks.txt", std::string(intoStageOne) +
                              "744 mouse 195 225\n744 button left down\n745 button left up\n"
                              "746 mouse 345 240\n746 button left down\n747 button left up\n"
                              "748 mouse 195 315\n748 button left down\n749 button left up\n"
                              "750 mouse 360 340\n750 button left down\n751 button left up\n"
                              "800 mouse 332 237\n800 button right down\n801 button right up\n"
                              "802 mouse 348 337\n802 button right down\n803 button right up\n");
  const std::string run = headless() + " --input " + script.string() + " --frames 1100";
  const fs::path recording = dir / "clicks.rec";
  GameRun byClick = runGame(run + " --set send=click --record " + recording.string());
  ASSERT_EQ(byClick.status, 0) << byClick.output;
  const std::string recorded = readText(recording);
  EXPECT_NE(recorded.find("cleared 0:"), std::string::npos) << recorded;
  // The recording holds the game's press and release, so it plays back with no assist.
  GameRun verified = runGame(headless() + " --verify " + recording.string());
  EXPECT_EQ(verified.status, 0) << verified.output;
  EXPECT_NE(verified.output.find("\"verdict\":\"match\""), std::string::npos) << verified.output;
  // Without the assist the same clicks send nobody, and the stage is not cleared.
  const fs::path plain = dir / "plain.rec";
  GameRun dragged = runGame(run + " --record " + plain.string());
  ASSERT_EQ(dragged.status, 0) << dragged.output;
  EXPECT_EQ(readText(plain).find("cleared 0:"), std::string::npos);
}

TEST_F(AssistsTest, AnAssistSpeedIsRecordedAndVerifiedAsAssistedAndPlaysTheSameFrames) {
  const fs::path script = write("solution.txt", std::string(intoStageOne) +
                                                    "744 mouse 195 225\n744 button left down\n"
                                                    "745 mouse 345 240\n745 button left up\n");
  const std::string run = headless() + " --input " + script.string() + " --frames 900";
  GameRun full = runGame(run + " --trace " + (dir / "full.jsonl").string());
  ASSERT_EQ(full.status, 0) << full.output;
  const fs::path recording = dir / "slow.rec";
  GameRun slow = runGame(run + " --set speed=50 --trace " + (dir / "slow.jsonl").string() +
                         " --record " + recording.string());
  ASSERT_EQ(slow.status, 0) << slow.output;
  // Headless, the clock is the frames': the rules see the same at any pace.
  EXPECT_EQ(readText(dir / "slow.jsonl"), readText(dir / "full.jsonl"));
  EXPECT_NE(readText(recording).find("\nassist speed 50\n"), std::string::npos);
  GameRun verified = runGame(headless() + " --verify " + recording.string());
  EXPECT_EQ(verified.status, 0) << verified.output;
  EXPECT_NE(verified.output.find("\"verdict\":\"match\",\"assisted\":\"speed 50\""),
            std::string::npos)
      << verified.output;
  // A run at full speed is not assisted.
  const fs::path plain = dir / "plain.rec";
  ASSERT_EQ(runGame(run + " --record " + plain.string()).status, 0);
  EXPECT_EQ(readText(plain).find("assist"), std::string::npos);
  EXPECT_EQ(runGame(headless() + " --verify " + plain.string()).output.find("assisted"),
            std::string::npos);
}

TEST_F(AssistsTest, SpokenScreensSayTheTitlesItemsAndTheStageAndNothingWithSpeechOff) {
  const fs::path script =
      write("title.txt",
            "210 key Space down\n212 key Space up\n214 key Space down\n216 key Space up\n"
            "230 key Down down\n232 key Down up\n240 key Up down\n242 key Up up\n"
            "250 key Space down\n252 key Space up\n800 key P down\n802 key P up\n");
  const fs::path heard = dir / "heard.txt";
  const std::string run = "AURA_SPEECH_LOG=" + heard.string() + " " + AURA_GAME_PATH + " " +
                          headless() + " --input " + script.string() + " --frames 820";
  auto play = [&](const std::string& extra) {
    FILE* pipe = popen((run + extra + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
    }
    return pclose(pipe);
  };
  ASSERT_EQ(play(" --set speech=yes"), 0);
  EXPECT_EQ(readText(heard),
            "Aura Tactics. Press Space.\n"
            "Menu: Start. Up or down for Quit, Space to choose.\n"
            "Menu: Quit. Up or down for Start, Space to choose.\n"
            "Menu: Start. Up or down for Quit, Space to choose.\n"
            "Stage 1. Time limit 3 minutes 0 seconds.\n"
            "Paused. P goes on.\n");
  fs::remove(heard);
  ASSERT_EQ(play(""), 0);
  EXPECT_FALSE(fs::exists(heard));
}

// A screenshot as 8-bit RGB rows.
struct Picture {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
  std::array<uint8_t, 3> at(int32_t x, int32_t y) const {
    const size_t i = 3 * (static_cast<size_t>(y) * width + x);
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

bool readPicture(const fs::path& path, Picture* picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.string().c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  picture->width = static_cast<int32_t>(image.width);
  picture->height = static_cast<int32_t>(image.height);
  picture->rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, picture->rgb.data(), 0, nullptr) != 0;
}

// The picture as a person with a missing cone type sees it: the full-severity simulations of
// Machado, Oliveira and Fernandes (2009), in linear light.
using ConeMatrix = std::array<std::array<double, 3>, 3>;
Picture simulated(const Picture& picture, const ConeMatrix& m) {
  auto linear = [](uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  auto encoded = [](double c) {
    c = c < 0 ? 0 : c > 1 ? 1 : c;
    const double v = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
    return static_cast<uint8_t>(std::lround(v * 255));
  };
  Picture seen = picture;
  for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
    const double in[3] = {linear(picture.rgb[i]), linear(picture.rgb[i + 1]),
                          linear(picture.rgb[i + 2])};
    for (int32_t row = 0; row < 3; row++)
      seen.rgb[i + row] = encoded(m[row][0] * in[0] + m[row][1] * in[1] + m[row][2] * in[2]);
  }
  return seen;
}

// A mark as found: where its badge lies and its shape (the light cells of its 9 x 9).
struct FoundMark {
  int32_t x, y;
  std::string shape;
  int32_t lit;
};

// The 11 x 11 squares whose rim is black and whose inside has light cells, of squares that overlap
// the one with the most (a dark ground lets a square shifted over a mark pass too): the marks, told
// apart by their shapes alone (light or dark, whatever the hue).
std::vector<FoundMark> findMarks(const Picture& picture) {
  auto dark = [&](int32_t x, int32_t y) {
    const auto c = picture.at(x, y);
    return c[0] < 8 && c[1] < 8 && c[2] < 8;
  };
  auto light = [&](int32_t x, int32_t y) {
    const auto c = picture.at(x, y);
    return c[0] > 200 && c[1] > 200 && c[2] > 200;
  };
  std::vector<FoundMark> marks;
  for (int32_t top = 0; top + 11 <= picture.height; top++)
    for (int32_t left = 0; left + 11 <= picture.width; left++) {
      bool rim = true;
      for (int32_t i = 0; i < 11 && rim; i++)
        rim = dark(left + i, top) && dark(left + i, top + 10) && dark(left, top + i) &&
              dark(left + 10, top + i);
      if (!rim) continue;
      std::string shape;
      int32_t lit = 0;
      for (int32_t y = 1; y < 10; y++)
        for (int32_t x = 1; x < 10; x++) {
          const bool on = light(left + x, top + y);
          lit += on;
          shape += on ? '#' : '.';
        }
      if (lit >= 16) marks.push_back({left, top, shape, lit});
    }
  std::stable_sort(marks.begin(), marks.end(),
                   [](const FoundMark& a, const FoundMark& b) { return a.lit > b.lit; });
  std::vector<FoundMark> kept;
  for (const FoundMark& mark : marks) {
    bool overlaps = false;
    for (const FoundMark& other : kept)
      overlaps = overlaps || (std::abs(mark.x - other.x) < 11 && std::abs(mark.y - other.y) < 11);
    if (!overlaps) kept.push_back(mark);
  }
  return kept;
}

// A stage of the game's own pictures with four carriers, each charged with one of the four spells.
TEST_F(AssistsTest, TheFourElementsKeepFourMarksInEveryColourVision) {
  const fs::path content = dir / "content";
  fs::copy(AURA_CONTENT_DIR, content, fs::copy_options::recursive);
  std::ifstream stages(content / "stage.txt"), objects(content / "object.txt"),
      maps(content / "map.txt");
  std::string stage, line, map, object;
  std::getline(stages, stage);
  for (int32_t row = 0; row < 90 && std::getline(maps, line); row++) map += line + "\n";
  while (std::getline(objects, line) && line.rfind("-1", 0) != 0) object += line + "\n";
  write("content/gamedata.txt", "1,\nstage.txt\nmap.txt\nunit.txt\nspell.txt\nobject.txt\n");
  write("content/stage.txt", stage + "\n");
  write("content/map.txt", map);
  write("content/object.txt", object + "-1,\n");
  write("content/unit.txt", "105,135,0,\n195,285,1,\n195,375,3,\n285,285,2,\n285,375,1,\n-1,\n");
  write("content/spell.txt", "5,5,5,5,\n");
  // Spell 0 on the first carrier, then Z and the next spell on each of the others.
  std::string script = intoStageOne;
  const int32_t at[4][2] = {{195, 225}, {195, 315}, {285, 225}, {285, 315}};
  for (int32_t spell = 0; spell < 4; spell++) {
    const int32_t flip = 750 + 6 * spell;
    script += std::to_string(flip) + " mouse " + std::to_string(at[spell][0]) + " " +
              std::to_string(at[spell][1]) + "\n" + std::to_string(flip) + " button right down\n" +
              std::to_string(flip + 1) + " button right up\n" + std::to_string(flip + 2) +
              " key Z down\n" + std::to_string(flip + 3) + " key Z up\n";
  }
  script += "776 mouse 400 440\n";
  write("four.txt", script);
  const std::string run = "--headless --content " + content.string() + " --input " +
                          (dir / "four.txt").string() + " --frames 791 --screenshot-at 790";
  fs::create_directories(dir / "plain");
  fs::create_directories(dir / "shapes");
  ASSERT_EQ(runGame(run + " --screenshot-dir " + (dir / "plain").string()).status, 0);
  GameRun shaped =
      runGame(run + " --set cues=shapes --screenshot-dir " + (dir / "shapes").string());
  ASSERT_EQ(shaped.status, 0) << shaped.output;
  Picture plain, shapes;
  ASSERT_TRUE(readPicture(dir / "plain" / "flip-790.png", &plain));
  ASSERT_TRUE(readPicture(dir / "shapes" / "flip-790.png", &shapes));
  // The game's own pictures hold nothing that looks like a mark.
  EXPECT_TRUE(findMarks(plain).empty());

  const struct {
    const char* vision;
    ConeMatrix matrix;
  } visions[] = {
      {"protanopia",
       {{{0.152286, 1.052583, -0.204868},
         {0.114503, 0.786281, 0.099216},
         {-0.003882, -0.048116, 1.051998}}}},
      {"deuteranopia",
       {{{0.367322, 0.860646, -0.227968},
         {0.280085, 0.672501, 0.047413},
         {-0.011820, 0.042940, 0.968881}}}},
      {"tritanopia",
       {{{1.255528, -0.076749, -0.178779},
         {-0.078411, 0.930809, 0.147602},
         {0.004733, 0.691367, 0.303900}}}},
  };
  for (const auto& vision : visions) {
    SCOPED_TRACE(vision.vision);
    const std::vector<FoundMark> marks = findMarks(simulated(shapes, vision.matrix));
    // Beside the four spells of the panel: four marks, each its own shape.
    std::set<std::string> panel, field;
    int32_t panelMarks = 0;
    for (const FoundMark& mark : marks) {
      if (mark.x >= 540) {
        panel.insert(mark.shape);
        panelMarks++;
      } else {
        field.insert(mark.shape);
      }
    }
    EXPECT_EQ(panelMarks, 4);
    EXPECT_EQ(panel.size(), 4u);
    // On the field the four charged carriers and their auras show the same four shapes.
    EXPECT_EQ(field, panel);
  }
}

}  // namespace
