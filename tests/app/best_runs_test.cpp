// The best runs: per content hash and stage the fastest clear is kept, slower ones are not, and
// an index line that names a file outside the folder is never followed.
#include "app/best_runs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(BestRunsTest, KeepsTheFastestClearPerContentAndStage) {
  std::string pattern = (fs::temp_directory_path() / "aura-runs-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string folder = pattern + "/data/aura-tactics/runs";
  const std::string a(64, 'a'), b(64, 'b');
  auto run = [](int32_t stage, int32_t seconds, uint64_t flip) {
    BestRun r;
    r.stage = stage;
    r.seconds = seconds;
    r.flip = flip;
    return r;
  };
  const struct {
    const char* what;
    std::string content;
    std::vector<BestRun> cleared;
    const char* recording;
    int32_t stage;
    const char* kept;  // the recording kept for that content and stage afterwards
  } steps[] = {
      {"the first clear is kept", a, {run(0, 20, 900), run(1, 30, 2000)}, "first", 0, "first"},
      {"a slower clear is not", a, {run(0, 25, 800)}, "slower", 0, "first"},
      {"a tie in seconds goes to the earlier flip", a, {run(0, 20, 850)}, "earlier", 0, "earlier"},
      {"a faster clear replaces it", a, {run(1, 12, 3000)}, "faster", 1, "faster"},
      {"other content keeps its own", b, {run(0, 99, 5000)}, "other", 0, "other"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_TRUE(keepBestRuns(folder, step.content, step.cleared, step.recording));
    bool found = false;
    for (const BestRun& kept : readBestRuns(folder)) {
      if (kept.content != step.content || kept.stage != step.stage) continue;
      found = true;
      EXPECT_EQ(readText(fs::path(folder) / kept.file), step.kept);
    }
    EXPECT_TRUE(found);
  }
  EXPECT_EQ(readText(fs::path(folder) / (a.substr(0, 16) + "-stage-0.rec")), "earlier");
  EXPECT_EQ(readBestRuns(folder).size(), 3u);

  // Lines that do not read, or that name a file elsewhere, are left out.
  std::ofstream(fs::path(folder) / "runs.txt", std::ios::app) << a << " 3 1 1 ../../escape.rec\n"
                                                              << "nothash 0 1 1 x.rec\n"
                                                              << b << " 1 1\n";
  EXPECT_EQ(readBestRuns(folder).size(), 3u);
  fs::remove_all(pattern);
}

}  // namespace
