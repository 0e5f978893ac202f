// A content folder of one stage read from text alone: an open 80 x 90 map, one unit, the goal far
// away, five charges of each spell and 300 seconds; for tests of the program's options that need a
// stage but none of the built content.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace openField {

inline void writeText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline void writeContent(const std::filesystem::path& dir) {
  writeText(dir / "gamedata.txt", "1\nparam.txt\nmap.txt\nunit.txt\nspell.txt\nobject.txt\n");
  writeText(dir / "param.txt", "0,0,1860,2220,300,1,\n");
  std::string map;
  for (int row = 0; row < 90; row++) {
    for (int column = 0; column < 80; column++) map += column == 79 ? "0,\n" : "0,";
  }
  writeText(dir / "map.txt", map);
  writeText(dir / "unit.txt", "100,100,0,200,100,1,-1,\n");
  writeText(dir / "spell.txt", "5,5,5,5,\n");
  writeText(dir / "object.txt", "1000,1000,0,-1,\n");
}

}  // namespace openField
