// What the editor's tests share: the content files a save may write, and reading one back.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

inline const char* const stageFiles[] = {"gamedata.txt", "stage.txt", "map.txt",
                                         "unit.txt",     "spell.txt", "object.txt"};

inline std::string readText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}
