// The replay's timeline, run headless on the recording of the whole game: seeks from the command
// line and from the timeline's keys land where the plain replay is, with its trace and its sound;
// pause, steps and speeds move the position as they say; a take-over becomes a run of its own whose
// recording verifies.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/text_file.h"

namespace fs = std::filesystem;

namespace {

// The whole game's recording has 9000 flips; the replay goes on past its end, the traces this far.
constexpr uint64_t traced = 9400;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

uint64_t flipOf(const std::string& line) {
  return std::strtoull(line.c_str() + 8, nullptr, 10);
}

// The replay's place in a trace line: at, speed, paused; and the line without it.
struct ReplayPlace {
  bool present = false;
  uint64_t at = 0;
  std::string speed;
  bool paused = false;
};

ReplayPlace placeOf(const std::string& line) {
  static const std::regex pattern(R"(,"replay":\{"at":(\d+),"speed":([0-9.]+),"paused":(\w+)\})");
  std::smatch match;
  ReplayPlace place;
  if (!std::regex_search(line, match, pattern)) return place;
  place.present = true;
  place.at = std::stoull(match[1]);
  place.speed = match[2];
  place.paused = match[3] == "true";
  return place;
}

std::string withoutPlace(const std::string& line) {
  static const std::regex pattern(R"(,"replay":\{[^}]*\})");
  return std::regex_replace(line, pattern, "");
}

// The samples of a WAV file the game wrote (its data after the 44-byte header).
std::string samplesOf(const fs::path& path) {
  const std::string bytes = readTextFile(path);
  return bytes.size() > 44 ? bytes.substr(44) : "";
}

class ReplayTimelineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new fs::path(fs::temp_directory_path() / ("aura-timeline-" + std::to_string(getpid())));
    fs::create_directories(*dir);
    // The whole game recorded from its script, and its plain replay.
    ASSERT_EQ(game("--seed 1 --input " + std::string(AURA_SOURCE_DIR) +
                   "/content/solutions/full-game.txt --frames 9000 --record " + path("full.rec")),
              0);
    ASSERT_EQ(replay("plain", "--frames " + std::to_string(traced)), 0);
    plain = new std::vector<std::string>(linesOf(readTextFile(*dir / "plain.trace")));
    ASSERT_EQ(plain->size(), traced);
  }
  static void TearDownTestSuite() {
    fs::remove_all(*dir);
    delete dir;
    delete plain;
  }

  static std::string path(const std::string& name) { return (*dir / name).string(); }

  static int game(const std::string& arguments) {
    const std::string command = std::string(AURA_GAME_PATH) + " --headless --content " +
                                AURA_CONTENT_DIR + " " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str());
  }

  // The recording replayed with more options; its trace and sound are NAME.trace and NAME.wav.
  static int replay(const std::string& name, const std::string& arguments) {
    return game("--replay " + path("full.rec") + " --trace " + path(name + ".trace") +
                " --audio-out " + path(name + ".wav") + " " + arguments);
  }

  static int replayWithKeys(const std::string& name, const std::string& keys,
                            const std::string& arguments) {
    std::ofstream(*dir / (name + ".keys")) << keys;
    return replay(name, "--input " + path(name + ".keys") + " " + arguments);
  }

  static fs::path* dir;
  static std::vector<std::string>* plain;
};

fs::path* ReplayTimelineTest::dir = nullptr;
std::vector<std::string>* ReplayTimelineTest::plain = nullptr;

TEST_F(ReplayTimelineTest, TheTraceSaysWhereTheReplayStandsAndNothingElseChanges) {
  for (size_t i = 0; i < plain->size(); i += 997) {
    const ReplayPlace place = placeOf((*plain)[i]);
    ASSERT_TRUE(place.present) << (*plain)[i];
    EXPECT_EQ(place.at, i + 1);
    EXPECT_EQ(place.speed, "1");
    EXPECT_FALSE(place.paused);
  }
  // The run the recording was made of says nothing of a replay.
  ASSERT_EQ(game("--seed 1 --input " + std::string(AURA_SOURCE_DIR) +
                 "/content/solutions/full-game.txt --frames 300 --trace " + path("input.trace")),
            0);
  const std::vector<std::string> input = linesOf(readTextFile(*dir / "input.trace"));
  ASSERT_EQ(input.size(), 300u);
  for (size_t i = 0; i < input.size(); i++) ASSERT_EQ(input[i], withoutPlace((*plain)[i]));
}

TEST_F(ReplayTimelineTest, ASeekFromTheCommandLineGivesThePlainReplaysTraceAndSound) {
  // The title, a stage's message, its play, its clear, a later stage's play, the final message,
  // the ending with its music, the team logo after it, and the last flip.
  const uint64_t seeks[] = {215, 300, 600, 750, 5000, 7250, 7600, 8200, 8999};
  std::vector<std::future<int>> runs;
  for (uint64_t seek : seeks)
    runs.push_back(std::async(std::launch::async, [seek] {
      return replay("seek" + std::to_string(seek),
                    "--frames " + std::to_string(traced) + " --seek " + std::to_string(seek));
    }));
  const std::string plainSound = samplesOf(*dir / "plain.wav");
  for (size_t i = 0; i < runs.size(); i++) {
    const uint64_t seek = seeks[i];
    SCOPED_TRACE("seek " + std::to_string(seek));
    ASSERT_EQ(runs[i].get(), 0);
    const std::vector<std::string> seeked =
        linesOf(readTextFile(*dir / ("seek" + std::to_string(seek) + ".trace")));
    ASSERT_EQ(seeked, std::vector<std::string>(plain->begin() + static_cast<long>(seek) - 1,
                                               plain->end()));
    // Both end at the same flip and the same time: the seek's sound is the plain sound's end.
    const std::string sound = samplesOf(*dir / ("seek" + std::to_string(seek) + ".wav"));
    ASSERT_FALSE(sound.empty());
    ASSERT_LT(sound.size(), plainSound.size());
    EXPECT_TRUE(plainSound.compare(plainSound.size() - sound.size(), sound.size(), sound) == 0);
  }
  EXPECT_NE(game("--replay " + path("full.rec") + " --seek 9001 --frames 9100"), 0);
}

// Seeks by the timeline's keys, forward and backward through every screen of the game: after each,
// the trace goes on as the plain replay's from where it landed.
TEST_F(ReplayTimelineTest, SeeksByTheKeysLandWhereThePlainReplayIs) {
  const char* moves[] = {"PageDown", "PageDown", "PageDown", "Right",    "PageDown", "PageDown",
                         "PageUp",   "PageDown", "PageDown", "PageDown", "PageDown", "PageDown",
                         "PageDown", "PageDown", "PageDown", "PageDown", "PageDown", "PageDown",
                         "PageDown", "Right",    "Right",    "PageUp",   "Left",     "PageUp",
                         "Home",     "End",      "Left",     "Left",     "Left",     "Left"};
  std::string keys = "8 key Shift down\n9 key Shift up\n";
  uint64_t frame = 30;
  for (const char* move : moves) {
    keys += std::to_string(frame) + " key " + move + " down\n" + std::to_string(frame + 1) +
            " key " + move + " up\n";
    frame += 30;
  }
  keys += std::to_string(frame + 30) + " key Escape down\n";
  ASSERT_EQ(replayWithKeys("keys", keys, "--frames 20000"), 0);
  const std::vector<std::string> lines = linesOf(readTextFile(*dir / "keys.trace"));
  ASSERT_GT(lines.size(), frame);
  std::map<std::string, int> scenes;
  int seeks = 0, backward = 0;
  for (size_t i = 0; i < lines.size(); i++) {
    const uint64_t flip = flipOf(lines[i]);
    ASSERT_GE(flip, 1u);
    ASSERT_LE(flip, traced);
    ASSERT_EQ(lines[i], (*plain)[flip - 1]) << "line " << i + 1;
    if (i > 0 && flip != flipOf(lines[i - 1]) + 1) {
      seeks++;
      if (flip < flipOf(lines[i - 1])) backward++;
      const size_t scene = lines[i].find("\"scene\":\"");
      scenes[lines[i].substr(scene + 9, lines[i].find('"', scene + 9) - scene - 9)]++;
    }
  }
  EXPECT_GE(seeks, 25);
  EXPECT_GE(backward, 8);
  for (const char* scene : {"stageStartFrame", "playFrame", "stageClearFrame", "endingFrame",
                            "teamLogoFrame"})
    EXPECT_GT(scenes[scene], 0) << scene;
}

TEST_F(ReplayTimelineTest, PauseStepsAndSpeedsMoveThePositionAsTheySay) {
  // Paused at shown frame 600: Right twice and Left once step a flip; Space goes on; Up twice
  // makes it 4 flips a frame, Down four times a flip every second frame.
  const std::string keys =
      "600 key Space down\n601 key Space up\n"
      "610 key Right down\n611 key Right up\n620 key Right down\n621 key Right up\n"
      "630 key Left down\n631 key Left up\n640 key Space down\n641 key Space up\n"
      "700 key Up down\n701 key Up up\n702 key Up down\n703 key Up up\n"
      "800 key Down down\n801 key Down up\n802 key Down down\n803 key Down up\n"
      "804 key Down down\n805 key Down up\n806 key Down down\n807 key Down up\n"
      "900 key Escape down\n";
  ASSERT_EQ(replayWithKeys("pause", keys, "--frames 20000"), 0);
  const std::vector<std::string> lines = linesOf(readTextFile(*dir / "pause.trace"));
  ASSERT_GT(lines.size(), 900u);
  std::vector<ReplayPlace> places;
  for (const std::string& line : lines) {
    places.push_back(placeOf(line));
    ASSERT_TRUE(places.back().present) << line;
    ASSERT_EQ(places.back().at, flipOf(line));
    ASSERT_EQ(withoutPlace(line), withoutPlace((*plain)[flipOf(line) - 1]));
  }
  // Shown frame N has line N up to the pause; then the position stands at 600 (601, 602, 601 by
  // the steps), paused, until Space.
  EXPECT_EQ(places[599].at, 600u);
  for (size_t i = 600; i < 640; i++) {
    EXPECT_TRUE(places[i].paused) << "line " << i + 1;
    const uint64_t at = i < 610 ? 600 : i < 620 ? 601 : i < 630 ? 602 : 601;
    EXPECT_EQ(places[i].at, at) << "line " << i + 1;
  }
  EXPECT_FALSE(places[641].paused);
  // At 4 flips a frame each shown frame adds four lines; at a quarter, one flip in four frames.
  size_t fast = 0, slow = 0;
  for (size_t i = 1; i < places.size(); i++) {
    if (places[i].speed == "4") {
      fast++;
      EXPECT_EQ(places[i].at, places[i - 1].at + 1);
    }
    if (places[i].speed == "0.25") slow++;
  }
  EXPECT_GT(fast, 300u);
  EXPECT_GT(slow, 40u);
}

TEST_F(ReplayTimelineTest, ATakeOverBecomesARunWhoseRecordingVerifies) {
  // Taken over on stage 1's message (flip 400), then stage 1 played from the script and cleared.
  std::string keys = "400 key T down\n";
  std::istringstream script(readTextFile(fs::path(AURA_SOURCE_DIR) /
                                         "content/solutions/full-game.txt"));
  for (std::string line; std::getline(script, line);) {
    const uint64_t flip = std::strtoull(line.c_str(), nullptr, 10);
    if (flip >= 481 && flip < 700) keys += line + "\n";
  }
  ASSERT_EQ(replayWithKeys("taken", keys, "--frames 1000 --record " + path("taken.rec")), 0);
  const std::vector<std::string> lines = linesOf(readTextFile(*dir / "taken.trace"));
  ASSERT_EQ(lines.size(), 1000u);
  EXPECT_TRUE(placeOf(lines[399]).present);
  EXPECT_FALSE(placeOf(lines[400]).present);
  EXPECT_NE(lines[999].find("\"stageStartFrame\",\"stage\":1"), std::string::npos) << lines[999];

  // Its recording: the old one's lines up to flip 400, the branch, this run's own, its result.
  const std::vector<std::string> old = linesOf(readTextFile(*dir / "full.rec"));
  const std::vector<std::string> taken = linesOf(readTextFile(*dir / "taken.rec"));
  size_t kept = 0;
  while (kept < old.size() && std::strtoull(old[kept].c_str(), nullptr, 10) <= 400) kept++;
  ASSERT_GT(taken.size(), kept + 1);
  EXPECT_EQ(std::vector<std::string>(taken.begin(), taken.begin() + static_cast<long>(kept)),
            std::vector<std::string>(old.begin(), old.begin() + static_cast<long>(kept)));
  EXPECT_EQ(taken[kept], "branched 400");
  EXPECT_EQ(taken.back().rfind("result flips 1000 ended stageStartFrame 1 cleared 0:", 0), 0u)
      << taken.back();
  const std::string verify = std::string(AURA_GAME_PATH) + " --content " + AURA_CONTENT_DIR +
                             " --verify " + path("taken.rec") + " > " + path("verify.json");
  EXPECT_EQ(std::system(verify.c_str()), 0) << readTextFile(*dir / "verify.json");
  EXPECT_NE(readTextFile(*dir / "verify.json").find("\"verdict\":\"match\""), std::string::npos);
}

}  // namespace
