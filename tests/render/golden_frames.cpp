// Golden frames of the drawing tests: digests of the back buffer kept one line per case.
#include "golden_frames.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "platform/devices.h"
#include "render_fixture.h"

namespace rendertest {

namespace {

// Reduces the back buffer to one text line and compares it with the line stored under the case's
// name. expectGoldenFrame leads the way: digestBackBuffer measures, lineOf formats, and
// goldenLines supplies the stored lines from a map shared by the whole process. In update mode the
// new line enters that map and the whole map is written back, so cases that did not run keep their
// lines.
const std::string goldenPath = std::string(AURA_SOURCE_DIR) + "/tests/expected/render-frames.txt";

std::string lineOf(const FrameDigest& d) {
  // Five numbers of at most 11 characters, five spaces, 16 hex digits and the end mark need 77
  // bytes.
  char text[96];
  std::snprintf(text, sizeof text, "%d %d %d %d %d %016llx", d.left, d.top, d.right, d.bottom,
                d.changed, static_cast<unsigned long long>(d.digest));
  return text;
}

// The file's lines by case name, read once.
std::map<std::string, std::string>& goldenLines() {
  // A missing file gives an empty map, so each lookup then reports "no line".
  static std::map<std::string, std::string> lines = [] {
    std::map<std::string, std::string> read;
    std::ifstream file(goldenPath);
    std::string line;
    while (std::getline(file, line)) {
      if (line.empty() || line[0] == '#') continue;
      // Six fields, then the name (which may hold spaces) after the sixth space.
      size_t space = line.find(' ');
      // The first find gave space 1 and the loop moves on to space 6; a line with fewer is
      // dropped.
      for (int field = 1; field < 6 && space != std::string::npos; field++)
        space = line.find(' ', space + 1);
      if (space != std::string::npos) read[line.substr(space + 1)] = line.substr(0, space);
    }
    return read;
  }();
  return lines;
}

void writeGoldenLines() {
  const std::string temporary = goldenPath + ".new";
  {
    // The inner block closes the stream, and so flushes it, before the rename replaces the old
    // file.
    std::ofstream file(temporary, std::ios::trunc);
    file << "# Golden frames of tests/render (golden_frames.h): left top right bottom changed "
            "digest case\n";
    for (const auto& [name, line] : goldenLines()) file << line << ' ' << name << '\n';
  }
  std::filesystem::rename(temporary, goldenPath);
}

void writeActualFrame(const std::string& path) {
  std::vector<uint8_t> grey(static_cast<size_t>(screenWidth * screenHeight));
  // Copied row by row because a surface row is pitch bytes long, while the grey rows are packed.
  for (int32_t y = 0; y < screenHeight; y++)
    std::copy_n(&backBuffer->pixels[y * backBuffer->pitch], screenWidth, &grey[y * screenWidth]);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = screenWidth;
  image.height = screenHeight;
  image.format = PNG_FORMAT_GRAY;
  png_image_write_to_file(&image, path.c_str(), 0, grey.data(), screenWidth, nullptr);
}

}  // namespace

FrameDigest digestBackBuffer() {
  FrameDigest d{screenWidth, screenHeight, 0, 0, 0, 14695981039346656037ull};
  for (int32_t y = 0; y < screenHeight; y++) {
    for (int32_t x = 0; x < screenWidth; x++) {
      const uint8_t index = backBuffer->pixels[y * backBuffer->pitch + x];
      // Hashed before the background test, so a shape that merely moves changes the digest too.
      d.digest = (d.digest ^ index) * 1099511628211ull;  // FNV-1a
      if (index == background) continue;
      d.changed++;
      d.left = std::min(d.left, x);
      d.top = std::min(d.top, y);
      // Right and bottom are exclusive: a lone pixel at (5, 7) gives 5 7 6 8.
      d.right = std::max(d.right, x + 1);
      d.bottom = std::max(d.bottom, y + 1);
    }
  }
  // Left and top still hold the screen size here, as no pixel lowered them.
  if (d.changed == 0) d.left = d.top = 0;
  return d;
}

FrameDigest expectGoldenFrame(const std::string& name) {
  const FrameDigest drawn = digestBackBuffer();
  const std::string line = lineOf(drawn);
  if (std::getenv("AURA_UPDATE_EXPECTED")) {
    goldenLines()[name] = line;
    writeGoldenLines();
    return drawn;
  }
  const auto golden = goldenLines().find(name);
  if (golden != goldenLines().end() && golden->second == line) return drawn;
  // "Map/scroll 45 0" becomes "Map-scroll-45-0"; names differing only in punctuation share one
  // picture file.
  std::string file = name;
  for (char& c : file)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
  const std::string actual = std::string(AURA_BINARY_DIR) + "/render-actual-" + file + ".png";
  writeActualFrame(actual);
  // A non-fatal failure, so a test's remaining cases still run.
  ADD_FAILURE() << name << ": drew \"" << line << "\" where " << goldenPath << " has \""
                << (golden == goldenLines().end() ? "no line" : golden->second)
                << "\"; the frame drawn is in " << actual;
  return drawn;
}

}  // namespace rendertest
