// A replay's trace lines say where the replay stands (its "replay" member); a test that compares
// a replay with the run it was recorded from leaves that member out.
#pragma once

#include <regex>
#include <string>

inline std::string withoutReplayPlace(const std::string& text) {
  static const std::regex place(R"(,"replay":\{[^}]*\})");
  return std::regex_replace(text, place, "");
}
