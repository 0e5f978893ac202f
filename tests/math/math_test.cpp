// The game's own math against glibc's: the committed angle tables, atan2 to the whole degree and
// the mixer's decibel gains give on every platform what the C library gives on Linux.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/decibels.h"
#include "world/arc_tangent.h"
#include "world/world.h"

namespace {

uint64_t bitsOf(double value) {
  return std::bit_cast<uint64_t>(value);
}

// The heading of the game's walking and sending, from the C library's atan2.
int32_t libraryHeading(double fromX, double fromY, double toX, double toY) {
  int32_t heading = static_cast<int32_t>(std::atan2(fromY - toY, toX - fromX) * 180 / 3.141592);
  return heading < 0 ? heading + 360 : heading;
}

TEST(AngleTables, HoldTheLibrarySineAndCosineBitForBit) {
  for (int i = 0; i < 360; i++) {
    const double angle = i * 3.141592 / 180;
    EXPECT_EQ(bitsOf(std::sin(angle)), bitsOf(sinTable[i]))
        << "degree " << i << ": the table should hold " << std::hexfloat << std::sin(angle);
    EXPECT_EQ(bitsOf(std::cos(angle)), bitsOf(cosTable[i]))
        << "degree " << i << ": the table should hold " << std::hexfloat << std::cos(angle);
  }
}

// Zeros and infinities give the library's exact results with their signs; elsewhere the result is
// within one unit in the last place (fdlibm is not correctly rounded, glibc is).
TEST(ArcTangent, AgreesWithTheLibraryOnZerosInfinitiesAndNotANumber) {
  const double inf = std::numeric_limits<double>::infinity();
  const double values[] = {0.0,     -0.0,  1.0,    -1.0, 0.5,  -2.5, 1e-310,
                           -1e-310, 1e300, -1e300, inf,  -inf, 3.0,  -7.25};
  for (double y : values) {
    for (double x : values) {
      SCOPED_TRACE(testing::Message() << "atan2(" << y << ", " << x << ")");
      const double ours = arcTangent(y, x), library = std::atan2(y, x);
      if (y == 0 || x == 0 || std::isinf(y) || std::isinf(x)) {
        EXPECT_EQ(bitsOf(library), bitsOf(ours));
      } else {
        EXPECT_LE(std::llabs(static_cast<int64_t>(bitsOf(ours) - bitsOf(library))), 1);
      }
    }
  }
  EXPECT_TRUE(std::isnan(arcTangent(std::nan(""), 1.0)));
  EXPECT_TRUE(std::isnan(arcTangent(1.0, std::nan(""))));
}

// Whole-degree headings over every integer offset of a screen and a half (sends and chases
// between whole positions, the axes and the diagonals among them), over random positions of every
// scale, and against the radians: nearly all agree to the last bit, none by more than one unit.
TEST(ArcTangent, GivesTheLibraryHeadingEverywhere) {
  int32_t headingDifferences = 0;
  int64_t bitDifferences = 0;
  int64_t calls = 0;
  auto compare = [&](double fromX, double fromY, double toX, double toY) {
    calls++;
    const double ours = arcTangent(fromY - toY, toX - fromX);
    const double library = std::atan2(fromY - toY, toX - fromX);
    if (ours != library) {
      bitDifferences++;
      const int64_t apart =
          static_cast<int64_t>(bitsOf(ours)) - static_cast<int64_t>(bitsOf(library));
      EXPECT_LE(std::llabs(apart), 1) << fromX << "," << fromY << " -> " << toX << "," << toY;
    }
    if (headingToward(fromX, fromY, toX, toY) != libraryHeading(fromX, fromY, toX, toY)) {
      if (++headingDifferences <= 10)
        ADD_FAILURE() << "heading from " << fromX << "," << fromY << " to " << toX << "," << toY;
    }
  };
  for (int dy = -960; dy <= 960; dy++)
    for (int dx = -960; dx <= 960; dx++) compare(1000, 1000, 1000 + dx, 1000 + dy);
  std::mt19937_64 random(20240601);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (int i = 0; i < 2000000; i++) {
    const double scale = std::ldexp(1.0, static_cast<int>(random() % 40) - 20);
    compare(unit(random) * 2400, unit(random) * 2700, unit(random) * 2400 + unit(random) * scale,
            unit(random) * 2700 + unit(random) * scale);
  }
  EXPECT_EQ(0, headingDifferences);
  std::printf("arcTangent: %lld of %lld results differ from glibc's in the last bit\n",
              static_cast<long long>(bitDifferences), static_cast<long long>(calls));
}

// The positions the game itself produces: every unit and object of every flip of the solution
// runs, headed toward every other and toward whole points around it.
std::vector<double> traceNumbers(const std::string& line, const std::string& key) {
  std::vector<double> numbers;
  const size_t at = line.find("\"" + key + "\":[");
  if (at == std::string::npos) return numbers;
  int depth = 0;
  for (size_t p = line.find('[', at); p < line.size(); p++) {
    if (line[p] == '[') {
      depth++;
    } else if (line[p] == ']') {
      if (--depth == 0) break;
    } else if (line[p] == '-' || (line[p] >= '0' && line[p] <= '9')) {
      char* end = nullptr;
      numbers.push_back(std::strtod(line.c_str() + p, &end));
      p = static_cast<size_t>(end - line.c_str()) - 1;
    }
  }
  return numbers;
}

TEST(ArcTangent, GivesTheLibraryHeadingBetweenThePositionsOfTheSolutionRuns) {
  namespace fs = std::filesystem;
  int64_t pairs = 0;
  for (const char* script : {"stage1", "stage2", "stage3", "stage4", "stage5", "full-game"}) {
    const fs::path trace =
        fs::temp_directory_path() / ("aura-math-" + std::to_string(getpid()) + ".trace");
    const std::string command = std::string(AURA_GAME_PATH) + " --headless --seed 1 --content " +
                                AURA_CONTENT_DIR + " --input " + AURA_SOURCE_DIR +
                                "/content/solutions/" + script + ".txt --frames 6000 --trace " +
                                trace.string() + " > /dev/null";
    ASSERT_EQ(0, std::system(command.c_str())) << command;
    std::ifstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
      std::vector<double> points;
      for (const char* key : {"units", "objects"}) {
        const std::vector<double> fields = traceNumbers(line, key);
        for (size_t i = 0; i + 4 < fields.size(); i += 5) {
          points.push_back(fields[i]);
          points.push_back(fields[i + 1]);
        }
      }
      for (size_t a = 0; a + 1 < points.size(); a += 2) {
        for (size_t b = 0; b + 1 < points.size(); b += 2) {
          pairs++;
          ASSERT_EQ(libraryHeading(points[a], points[a + 1], points[b], points[b + 1]),
                    headingToward(points[a], points[a + 1], points[b], points[b + 1]));
          const double wholeX = std::floor(points[b]), wholeY = std::floor(points[b + 1]);
          ASSERT_EQ(libraryHeading(points[a], points[a + 1], wholeX, wholeY),
                    headingToward(points[a], points[a + 1], wholeX, wholeY));
        }
      }
    }
    fs::remove(trace);
  }
  EXPECT_GT(pairs, 100000);
}

// Every attenuation the mixer can be given, rounded to its 16.16 gain as the mixer does.
TEST(DecibelScale, GivesTheLibraryGainForEveryAttenuation) {
  for (int32_t hundredths = -9999; hundredths <= 0; hundredths++) {
    ASSERT_EQ(std::lround(65536 * std::pow(10.0, hundredths / 2000.0)),
              std::lround(65536 * decibelScale(hundredths)))
        << hundredths << " hundredths of a decibel";
  }
}

}  // namespace
