// The blend-table cache under damage: cut or lengthened files are rebuilt, same-size damage is used
// as it stands, and a writer killed at any moment never leaves a right-size file with wrong bytes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "gfx/alpha.h"
#include "gfx/bitmap.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Runs a test inside a fresh empty working directory, removed afterwards.
class CacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "aura-cache-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
    std::memset(alphaTables, 0, sizeof alphaTables);
  }

  static void writeBytes(const char* name, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(name, "wb");
    ASSERT_NE(file, nullptr);
    if (size) {
      ASSERT_EQ(std::fwrite(data, 1, size, file), size);
    }
    std::fclose(file);
  }
  static Bytes readBytes(const char* name) {
    Bytes bytes;
    if (std::FILE* file = std::fopen(name, "rb")) {
      uint8_t chunk[65536];
      size_t got;
      while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
      std::fclose(file);
    }
    return bytes;
  }
  // The tables built from the palette now in basePalette.
  static Bytes builtTables() {
    buildAlphaTables();
    return Bytes(alphaTables, alphaTables + alphaTablesSize);
  }
  static bool tablesEqual(const Bytes& expected) {
    return expected.size() == alphaTablesSize &&
           std::memcmp(alphaTables, expected.data(), alphaTablesSize) == 0;
  }

  fs::path dir_, previous_;
};

// A palette of a few colours repeated: cheap to build, and its tables hold few distinct bytes.
void fewColourPalette() {
  const PaletteEntry colours[4] = {
      {0, 0, 0, 5}, {255, 255, 255, 5}, {200, 40, 40, 5}, {30, 90, 220, 5}};
  for (int32_t i = 0; i < 256; i++) basePalette[i] = colours[i % 4];
}

// 256 distinct colours from a fixed generator: the full cost of a build.
void scatteredPalette() {
  uint32_t state = 99;
  for (PaletteEntry& entry : basePalette) {
    state = state * 1664525u + 1013904223u;
    entry = PaletteEntry{uint8_t(state >> 24), uint8_t(state >> 16), uint8_t(state >> 8), 5};
  }
}

TEST_F(CacheTest, CutOrLengthenedFilesAreRebuilt) {
  fewColourPalette();
  const Bytes expected = builtTables();
  // Damage bytes that no table of this palette holds, so a file used unchecked would show.
  const Bytes junk(alphaTablesSize + 1, 0xA5);
  std::vector<size_t> lengths;
  for (size_t n = 0; n <= 32; n++) lengths.push_back(n);
  for (size_t n = 8191; n < alphaTablesSize; n += 8191) lengths.push_back(n);
  for (size_t k = 1; k < alphaLevels; k++) {
    for (size_t n : {k * alphaTableSize - 1, k * alphaTableSize, k * alphaTableSize + 1})
      lengths.push_back(n);
  }
  for (size_t n = alphaTablesSize - 32; n < alphaTablesSize; n++) lengths.push_back(n);
  lengths.push_back(alphaTablesSize + 1);  // one byte longer
  for (size_t length : lengths) {
    SCOPED_TRACE(length);
    writeBytes("alpha.dat", junk.data(), length);
    std::memset(alphaTables, 0x5A, sizeof alphaTables);
    testing::internal::CaptureStderr();
    loadAlphaTables();
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find("alpha.dat"), std::string::npos);
    ASSERT_TRUE(tablesEqual(expected));
    ASSERT_EQ(readBytes("alpha.dat"), expected);
    EXPECT_FALSE(fs::exists("alpha.dat.tmp"));
  }
}

TEST_F(CacheTest, SameSizeDamageIsUsedAsItStands) {
  fewColourPalette();
  const Bytes good = builtTables();
  // Random bit flips, and a cache made from another palette: neither can be told from a good one.
  Bytes flipped = good;
  uint32_t state = 7;
  for (int32_t n = 0; n < 200; n++) {
    state = state * 1664525u + 1013904223u;
    flipped[state % alphaTablesSize] ^= static_cast<uint8_t>(1u << (state >> 29));
  }
  scatteredPalette();
  const Bytes otherPalette = builtTables();
  fewColourPalette();
  for (const Bytes* file : {static_cast<const Bytes*>(&flipped), &otherPalette}) {
    writeBytes("alpha.dat", file->data(), file->size());
    std::memset(alphaTables, 0, sizeof alphaTables);
    loadAlphaTables();
    EXPECT_TRUE(tablesEqual(*file));
    EXPECT_EQ(readBytes("alpha.dat"), *file);  // read, never rewritten
  }
}

TEST_F(CacheTest, AKilledWriterNeverLeavesARightSizeWrongFile) {
  // A palette that builds fast, so the write takes a good part of each round.
  fewColourPalette();
  const Bytes expected = builtTables();
  const auto start = std::chrono::steady_clock::now();
  loadAlphaTables();
  const auto buildTime = std::chrono::steady_clock::now() - start;
  // The child builds and writes the cache over and over; it is killed at spread-out moments,
  // some inside the build and some inside the write.
  for (int32_t attempt = 0; attempt < 24; attempt++) {
    SCOPED_TRACE(attempt);
    std::remove("alpha.dat");
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) {
        std::remove("alpha.dat");
        loadAlphaTables();
      }
    }
    std::this_thread::sleep_for(buildTime * (attempt % 8 + 1) / 3 +
                                std::chrono::microseconds(137 * attempt));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    const Bytes left = readBytes("alpha.dat");
    if (left.size() == alphaTablesSize) {
      ASSERT_EQ(left, expected) << "a right-size cache with wrong content was left behind";
    }
    // Whatever was left, the next start reads or rebuilds the right tables.
    std::memset(alphaTables, 0, sizeof alphaTables);
    testing::internal::CaptureStderr();
    loadAlphaTables();
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(tablesEqual(expected));
    ASSERT_EQ(readBytes("alpha.dat"), expected);
  }
}

}  // namespace
