// The pars of the shipped stages: content/pack.ini gives one per stage, each proved by its
// recording in content/proofs/, which --verify replays to the stage's clear exactly par frames
// after the stage's first play flip; the shipped pack carries both.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pack/pack.h"
#include "tests/support/game_run.h"
#include "tests/support/text_file.h"

namespace {

namespace fs = std::filesystem;

const fs::path source = fs::path(AURA_SOURCE_DIR) / "content";

// The flip of the first line of the trace holding marker, from *at on; 0 when none.
uint64_t flipOf(const std::string& trace, const std::string& marker, size_t* at) {
  const size_t found = trace.find(marker, *at);
  if (found == std::string::npos) return 0;
  *at = found;
  const size_t line = trace.rfind('\n', found);
  return std::stoull(trace.substr(line == std::string::npos ? 8 : line + 9));
}

TEST(ShippedPars, EveryStageHasAParThatItsProofReplaysTo) {
  PackManifest manifest;
  std::string fault;
  ASSERT_TRUE(parseManifest(readTextFile(source / "pack.ini"), &manifest, &fault, false)) << fault;
  ASSERT_EQ(manifest.pars.size(), 8u);
  const std::string temporary = (fs::temp_directory_path() /
                                 ("aura-pars-" + std::to_string(::testing::UnitTest::GetInstance()
                                                                    ->random_seed()))).string();
  for (size_t stage = 0; stage < manifest.pars.size(); stage++) {
    SCOPED_TRACE("stage " + std::to_string(stage + 1));
    ASSERT_GT(manifest.pars[stage], 0);
    const fs::path proof = source / "proofs" / ("stage-" + std::to_string(stage + 1) + ".rec");
    const std::string trace = temporary + ".trace";
    const GameRun verified = runGame("--headless --content " + std::string(AURA_CONTENT_DIR) +
                                     " --verify " + proof.string() + " --trace " + trace);
    EXPECT_EQ(verified.status, 0) << verified.output;
    EXPECT_NE(verified.output.find("\"verdict\":\"match\""), std::string::npos) << verified.output;
    const std::string traced = readTextFile(trace);
    fs::remove(trace);
    const std::string field = "\"stage\":" + std::to_string(stage) + ",";
    size_t at = 0;
    const uint64_t start = flipOf(traced, "\"scene\":\"playFrame\"," + field, &at);
    const uint64_t clear = flipOf(traced, "\"scene\":\"stageClearFrame\"," + field, &at);
    ASSERT_GT(start, 0u);
    EXPECT_EQ(clear - start, static_cast<uint64_t>(manifest.pars[stage]));
  }

  // The shipped pack carries the pars and their proofs.
  Pack shipped;
  ASSERT_TRUE(openPack(std::string(AURA_CONTENT_DIR) + "/packs/shipped.zip", &shipped, &fault))
      << fault;
  EXPECT_EQ(shipped.manifest.pars, manifest.pars);
  for (size_t stage = 0; stage < manifest.pars.size(); stage++) {
    const ZipEntry* entry = findPackEntry(shipped, parProofName(static_cast<int32_t>(stage)).c_str());
    ASSERT_NE(entry, nullptr) << stage;
    EXPECT_EQ(entry->bytes, readTextFile(source / "proofs" /
                                         ("stage-" + std::to_string(stage + 1) + ".rec")));
  }
}

}  // namespace
