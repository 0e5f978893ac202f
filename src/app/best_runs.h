// The best runs: per content hash and stage, the recording of the player's fastest clear, kept in
// "runs" of the player's data folder (dataFolder(): $XDG_DATA_HOME/aura-tactics/runs/ on Linux,
// %APPDATA%\aura-tactics\runs on Windows) with an index "runs.txt" of one line each.
#pragma once

#include <string>
#include <vector>

struct BestRun {
  std::string content;    // the content hash
  int32_t stage = 0;      // 0-based
  int32_t seconds = 0;    // play seconds at the clear
  uint64_t flip = 0;      // the flip of the clear in its recording
  std::string file;       // the recording's file name in the runs folder
  bool assisted = false;  // played at an assist speed ("assisted" after the index line's file)
};

// The runs folder; "" when the system names no data folder.
std::string runsFolder();
// Makes the runs folder and those above it; true when it exists afterwards.
bool makeRunsFolder(const std::string& folder);
// The index's lines (a line that does not read is left out).
std::vector<BestRun> readBestRuns(const std::string& folder);
// For each stage the run cleared faster (fewer play seconds, then an earlier flip) than the kept
// one, or that has none: the recording text as that stage's best, and the index. Each file lands
// whole by a temporary file and a rename. False when a file cannot be written.
bool keepBestRuns(const std::string& folder, const std::string& content,
                  const std::vector<BestRun>& cleared, const std::string& recording);
// --runs: the index as a table; the exit status.
int listBestRuns();
