// A content folder of one small stage for the solver's tests: the built content's pictures and
// sounds, one screen with a wall round its edge, the leader and two spell carriers in the top
// left corner, the goal on the right, three charges of the first spell and two minutes. Walled,
// the goal sits in a block of wall wider than any aura reaches: a stage no search can clear.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tinyStage {

constexpr int32_t columns = 18, rows = 16;  // one screen: the view never scrolls
constexpr int32_t wallTile = 72, floorTile = 0;
constexpr int32_t goalRow = 8, goalColumn = 12;

inline void writeText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string mapText(bool walled) {
  std::string text;
  for (int32_t row = 0; row < rows; row++) {
    for (int32_t column = 0; column < columns; column++) {
      const bool edge = row == 0 || column == 0 || row == rows - 1 || column == columns - 1;
      const bool block = walled && std::abs(row - goalRow) <= 5 &&
                         std::abs(column - goalColumn) <= 5 &&
                         !(row == goalRow && column == goalColumn);
      text += std::to_string(edge || block ? wallTile : floorTile) + ",";
    }
    text += "99,\n";
  }
  return text + "99,\n";
}

// The stage's files (all but the map) and the pictures and sounds of the built content in
// contentFrom, into dir; false when there is no built content.
inline bool writeContent(const std::filesystem::path& contentFrom,
                         const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  if (!fs::exists(contentFrom / "gamedata.txt")) return false;
  for (const auto& entry : fs::directory_iterator(contentFrom)) {
    const fs::path name = entry.path().filename();
    if (entry.is_regular_file() && name.extension() != ".txt" && name != "alpha.dat")
      fs::copy_file(entry.path(), dir / name);
  }
  writeText(dir / "gamedata.txt", "1,\nstage.txt\nmap.txt\nunit.txt\nspell.txt\nobject.txt\n");
  writeText(dir / "stage.txt", "0,0,0,0,120,1,\n");
  writeText(dir / "unit.txt", "45,45,0,\n75,135,1,\n135,75,3,\n-1,\n");
  writeText(dir / "spell.txt", "3,0,0,0,\n");
  writeText(dir / "object.txt", std::to_string(goalColumn * 30 + 15) + "," +
                                    std::to_string(goalRow * 30 + 15) + ",0,\n-1,\n");
  return true;
}

// The whole stage, its map open or walled.
inline bool write(const std::filesystem::path& contentFrom, const std::filesystem::path& dir,
                  bool walled) {
  if (!writeContent(contentFrom, dir)) return false;
  writeText(dir / "map.txt", mapText(walled));
  return true;
}

}  // namespace tinyStage
