// What --verify says of a recording, and the files a run is asked to write: a recording without a
// result line, with a result that does not read or that claims more than ten hours, is refused
// before a flip is replayed; a replay that differs anywhere from its run is never a match; a pack
// refused at a drop leaves play and its recording as they were; every JSON line escapes its
// strings and every message the control bytes of files; a file the run cannot write ends it with
// a message and status 1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "pack/pack.h"
#include "pack/sha256.h"
#include "pack/zip.h"
#include "tests/support/game_run.h"
#include "tests/support/text_file.h"
#include "tests/support/open_field.h"

namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Through the logo and title into play, a unit dragged, another charged, then quit: no clear.
constexpr const char* playInput =
    "0 mouse 270 240\n215 key Space down\n216 key Space up\n230 key Space down\n"
    "231 key Space up\n245 key Space down\n246 key Space up\n520 mouse 100 100\n"
    "521 button left down\n525 mouse 300 200\n526 button left up\n540 mouse 200 100\n"
    "541 button right down\n542 button right up\n700 key Escape down\n";

// A small content folder of one open stage, no pictures or sounds.
class VerifyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("aura-verify-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    openField::writeContent(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string content() const { return " --content " + dir.string(); }
  std::string path(const char* name) const { return (dir / name).string(); }
  // The run of playInput recorded, with its trace.
  std::string record() {
    writeFile(dir / "input.txt", playInput);
    const GameRun run =
        runGame("--headless" + content() + " --seed 7 --input " + path("input.txt") + " --record " +
                path("run.rec") + " --trace " + path("run.jsonl"));
    EXPECT_EQ(run.status, 0) << run.output;
    return readTextFile(dir / "run.rec");
  }

  fs::path dir;
};

TEST_F(VerifyTest, ARecordingWithoutAResultOrOfMoreThanTenHoursIsRefusedBeforeAFlipIsReplayed) {
  const std::string recording = record();
  const std::string stripped = std::regex_replace(recording, std::regex("\nresult [^\n]*"), "");
  ASSERT_NE(stripped, recording);
  const struct {
    const char* what;
    std::string text;
    const char* verdict;
  } cases[] = {
      {"an empty file", "", "no result line"},
      {"comments only", "# aura-tactics recording\n\n# nothing else\n", "no result line"},
      {"a run with its result line taken out", stripped, "no result line"},
      {"no result and a last event at the largest flip",
       stripped + "9223372036854775807 key Space down\n", "no result line"},
      {"a result of a billion flips",
       stripped + "result flips 1000000000 ended playFrame 0 cleared\n", "too long"},
      {"a result one flip over ten hours", stripped + "result flips 2160001 ended playFrame 0\n",
       "too long"},
      {"a result whose flips do not read", stripped + "result flips many ended playFrame 0\n",
       "unreadable result line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(dir / "case.rec", c.text);
    fs::remove(dir / "case.jsonl");
    const GameRun run =
        runGame(content() + " --verify " + path("case.rec") + " --trace " + path("case.jsonl"));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(std::string("\"verdict\":\"") + c.verdict + "\""), std::string::npos)
        << run.output;
    // Nothing replayed: not one flip of trace.
    EXPECT_EQ(readTextFile(dir / "case.jsonl"), "");
  }
  // The longest run verified is ten hours: the refusal says so.
  writeFile(dir / "case.rec", stripped + "result flips 1000000000 ended playFrame 0 cleared\n");
  EXPECT_NE(runGame(content() + " --verify " + path("case.rec"))
                .output.find("\"recordedFlips\":1000000000,\"longestVerified\":2160000"),
            std::string::npos);
}

TEST_F(VerifyTest, AReplayThatDiffersAnywhereFromItsRunIsNeverAMatch) {
  const std::string recording = record();
  std::smatch result;
  ASSERT_TRUE(std::regex_search(recording, result,
                                std::regex("\nresult (flips [^\n]*) trace ([0-9a-f]{64})\n")))
      << recording;
  // The result's digest is the SHA-256 of the run's trace as --trace writes it.
  EXPECT_EQ(result[2].str(), sha256Of(readTextFile(dir / "run.jsonl")));
  GameRun run = runGame(content() + " --verify " + path("run.rec"));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("\"verdict\":\"match\""), std::string::npos) << run.output;

  // The dragged unit sent elsewhere: the same end and no clear, but another run.
  std::string moved = recording;
  const size_t drag = moved.find(" mouse 300 200\n");
  ASSERT_NE(drag, std::string::npos) << recording;
  moved.replace(drag, 15, " mouse 300 260\n");
  std::string digest = recording;
  char& hex = digest[digest.rfind(result[2].str())];
  hex = hex == '0' ? '1' : '0';
  const struct {
    const char* what;
    std::string text;
    const char* verdict;
  } cases[] = {
      {"a move that changes no clear", moved, "mismatch"},
      {"a digest that is not the run's", digest, "mismatch"},
      {"a result line of before, without its digest",
       std::regex_replace(recording, std::regex(" trace [0-9a-f]{64}\n"), "\n"),
       "no trace in the result line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.text, recording);
    writeFile(dir / "case.rec", c.text);
    run = runGame(content() + " --verify " + path("case.rec"));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(std::string("\"verdict\":\"") + c.verdict + "\""), std::string::npos)
        << run.output;
  }
}

TEST_F(VerifyTest, APackRefusedAtADropLeavesPlayAndItsRecordingAsTheyWere) {
  GameRun run = runGame("--make-pack " + dir.string() + " " + path("pack.zip"));
  ASSERT_EQ(run.status, 0) << run.output;
  // The same input with the pack dropped during play, between the drag and the charge.
  std::string dropped = playInput;
  dropped.insert(dropped.find("540 mouse"), "530 drop\n");
  writeFile(dir / "plain.txt", playInput);
  writeFile(dir / "dropped.txt", dropped);
  run = runGame("--headless" + content() + " --seed 7 --input " + path("plain.txt") + " --trace " +
                path("plain.jsonl"));
  ASSERT_EQ(run.status, 0) << run.output;
  // Packs that open but whose stages the check refuses: one that does not read, one with a charge
  // below zero.
  const struct {
    const char* spells;
    const char* message;
  } cases[] = {
      {"5,5,5,x,\n", "spell.txt:1:7: expected an integer after \"5,\" but found \"x\""},
      {"5,-1,5,5,\n", "spell.txt:1:3: stage 0: spell 1 has -1 charges"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    Pack pack;
    std::string fault;
    ASSERT_TRUE(openPack(path("pack.zip"), &pack, &fault)) << fault;
    for (ZipEntry& entry : pack.entries)
      if (entry.name == "spell.txt") entry.bytes = c.spells;
    std::string zip;
    ASSERT_TRUE(writeZip(pack.entries, &zip, &fault)) << fault;
    writeFile(dir / "refused.zip", zip);
    run = runGame("--headless" + content() + " --seed 7 --pack " + path("refused.zip") +
                  " --input " + path("dropped.txt") + " --record " + path("dropped.rec") +
                  " --trace " + path("dropped.jsonl"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_EQ(readTextFile(dir / "dropped.jsonl"), readTextFile(dir / "plain.jsonl"));
    run = runGame(content() + " --verify " + path("dropped.rec"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("\"verdict\":\"match\""), std::string::npos) << run.output;
  }
}

TEST_F(VerifyTest, JsonLinesEscapeTheirStringsAndMessagesTheControlBytesOfFiles) {
  // A recording's path with a quote, a backslash and a control byte: the line still reads.
  const std::string odd = path("a \"b\\c\x01.rec");
  writeFile(odd, "");
  GameRun run = runGame(content() + " --verify '" + odd + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("a \\\"b\\\\c\\u0001.rec\",\"recordedContent\":\"\",\"verdict\":\"no "
                            "result line\"}"),
            std::string::npos)
      << run.output;
  run = runGame(content() + " --verify " + path("missing.rec"));
  EXPECT_NE(run.output.find("\"verdict\":\"cannot replay\"}"), std::string::npos) << run.output;

  // Escape sequences in a pack's manifest and a recording's content line reach no terminal.
  const std::string recording = record();
  writeFile(dir / "named.rec",
            std::regex_replace(recording, std::regex("\ncontent ([0-9a-f]+) [^\n]*"),
                               "\ncontent 0$1 \x1b]0;retitled\x07"));
  GameRun made = runGame("--make-pack " + dir.string() + " " + path("named.zip"));
  ASSERT_EQ(made.status, 0) << made.output;
  Pack pack;
  std::string fault;
  ASSERT_TRUE(openPack(path("named.zip"), &pack, &fault)) << fault;
  // Other stages than the recording's, so that the replay names them.
  pack.manifest.name = "\x1b[2Jcleared";
  for (ZipEntry& entry : pack.entries)
    if (entry.name == "spell.txt") entry.bytes = "5,5,5,4,\n";
  ASSERT_TRUE(savePack(pack, path("named.zip"), &fault)) << fault;
  std::vector<ZipEntry> entries = pack.entries;
  for (ZipEntry& entry : entries)
    if (entry.name == "pack.ini") entry.bytes = "[pack]\nformat = 1\n\x1b[31m = red\n";
  std::string zip;
  ASSERT_TRUE(writeZip(entries, &zip, &fault)) << fault;
  writeFile(dir / "broken.zip", zip);
  const struct {
    const char* what;
    std::string arguments;
    const char* shown;
  } cases[] = {
      {"a recording's content line", "--headless" + content() + " --replay " + path("named.rec"),
       "\\x1b]0;retitled\\x07"},
      {"a pack's name",
       "--headless" + content() + " --pack " + path("named.zip") + " --replay " + path("run.rec"),
       "\\x1b[2Jcleared"},
      {"a line of a pack's manifest", content() + " --pack " + path("broken.zip") + " --check",
       "\\x1b[31m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run = runGame(c.arguments);
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(c.shown), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << run.output;
  }
}

TEST_F(VerifyTest, AFileTheRunCannotWriteEndsItWithAMessageAndStatusOne) {
  writeFile(dir / "input.txt", playInput);
  const std::string gone = path("removed/folder");
  const struct {
    const char* what;
    std::string arguments;
    std::string message;
  } cases[] = {
      {"a trace to a full disk", " --trace /dev/full",
       "cannot write the trace /dev/full: No space left on device"},
      {"a recording to a full disk", " --record /dev/full",
       "cannot write the recording /dev/full: No space left on device"},
      {"the sound to a device", " --audio-out /dev/full", "cannot write the sound /dev/full"},
      {"the sound into a removed folder", " --audio-out " + gone + "/sound.wav",
       "cannot write the sound " + gone + "/sound.wav: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const GameRun run =
        runGame("--headless" + content() + " --input " + path("input.txt") + c.arguments);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("aura-tactics: " + c.message), std::string::npos) << run.output;
  }
  // A solution that could not be written is known before the search begins.
  const GameRun solve = runGame(content() + " --solve 0 --seconds 30 --out " + gone + "/s.txt");
  EXPECT_EQ(solve.status, 1) << solve.output;
  EXPECT_NE(solve.output.find("cannot write " + gone +
                              "/s.txt: No such file or directory; "
                              "nothing searched"),
            std::string::npos)
      << solve.output;
  EXPECT_EQ(solve.output.find("solving stage"), std::string::npos) << solve.output;
}

}  // namespace
