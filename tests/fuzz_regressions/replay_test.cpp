// Replays every kept fuzz input through the fuzz entry points in the normal build: each file under
// tests/fuzz_regressions/<target>/ once, plus a few inputs made here that every target must take.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define AURA_FUZZ_REPLAY 1
#include "fuzz/fuzz_alpha.cpp"
#include "fuzz/fuzz_bitmap.cpp"
#include "fuzz/fuzz_pack.cpp"
#include "fuzz/fuzz_script.cpp"
#include "fuzz/fuzz_stage.cpp"
#include "fuzz/fuzz_wave.cpp"

namespace {

namespace fs = std::filesystem;

struct Target {
  const char* name;
  int (*entry)(const uint8_t*, size_t);
};

const Target targets[] = {{"bitmap", fuzzBitmap},
                          {"wave", fuzzWave},
                          {"stage", fuzzStage},
                          {"script", fuzzScript},
                          {"alpha", fuzzAlpha},
                          {"pack", fuzzPack}};

std::vector<uint8_t> readBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

class FuzzReplayTest : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzReplayTest, EveryKeptInputRunsThrough) {
  const Target& target = GetParam();
  const fs::path dir = fs::path(AURA_SOURCE_DIR) / "tests" / "fuzz_regressions" / target.name;
  std::vector<fs::path> files;
  if (fs::is_directory(dir)) {
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    // A broken promise aborts the whole binary; the name printed first says which input it was.
    std::fprintf(stderr, "replaying %s\n", file.c_str());
    const std::vector<uint8_t> bytes = readBytes(file);
    EXPECT_EQ(target.entry(bytes.data(), bytes.size()), 0);
  }
}

// The empty input, a lone byte and a run of each extreme byte value.
TEST_P(FuzzReplayTest, DegenerateInputsRunThrough) {
  const Target& target = GetParam();
  const std::vector<std::vector<uint8_t>> inputs = {
      {}, {0}, std::vector<uint8_t>(1000, 0), std::vector<uint8_t>(1000, 0xff)};
  for (const std::vector<uint8_t>& input : inputs) {
    SCOPED_TRACE(input.size());
    EXPECT_EQ(target.entry(input.data(), input.size()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzReplayTest, ::testing::ValuesIn(targets),
                         [](const ::testing::TestParamInfo<Target>& test) {
                           return std::string(test.param.name);
                         });

}  // namespace
