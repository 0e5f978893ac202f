// The best runs: per content hash and stage, the recording of the player's fastest clear, kept in
// "runs" of the player's data folder (dataFolder(): $XDG_DATA_HOME/aura-tactics/runs/ on Linux,
// %APPDATA%\aura-tactics\runs on Windows) with an index "runs.txt" of one line each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BestRun {
  std::string content;    // the content hash
  int32_t stage = 0;      // 0-based
  int32_t seconds = 0;    // play seconds at the clear
  uint64_t flip = 0;      // the flip of the clear in its recording
  std::string file;       // the recording's file name in the runs folder
  bool assisted = false;  // played at an assist speed ("assisted" after the index line's file)
  bool hinted = false;    // the player asked for hints before the clear ("hints" after it)
};

// The runs folder; "" when the system names no data folder.
std::string runsFolder();
// Makes the runs folder and those above it; true when it exists afterwards.
bool makeRunsFolder(const std::string& folder);
// Before a run or a listing: makes the folder, lands (or drops) the kept runs of a game that was
// killed while it kept them, and removes the temporary files of games that have ended (their
// recordings in progress among them), saying on stderr what it did; false when a step failed.
bool openRunsFolder(const std::string& folder);
// The index's lines (a line that does not read is left out). False (with *reason) when there is
// an index that cannot be read whole: a link, a FIFO or a folder, one larger than its cap.
bool readRunsIndex(const std::string& folder, std::vector<BestRun>* runs, std::string* reason);
// The same, an index that cannot be read giving no runs.
std::vector<BestRun> readBestRuns(const std::string& folder);
// For each stage the run cleared faster (fewer play seconds, then an earlier flip) than the kept
// one, or that has none: the recording text as that stage's best, and the index; all of them land
// together or none does, and two games ending at once each keep theirs (the folder's lock
// "runs.lock" is held meanwhile). No link is followed and only regular files are replaced. False
// (with *reason) when they cannot be kept; an index that cannot be read is left as it is.
bool keepBestRuns(const std::string& folder, const std::string& content,
                  const std::vector<BestRun>& cleared, const std::string& recording,
                  std::string* reason = nullptr);
// What a recording's "content" line names: a pack's title in quotes ("\"Trials\""), "the content
// folder", or "" when it has none.
std::string recordedTitle(const std::string& recording);
// --runs: the index as a table, stages counted from 1 and each named by its pack; the exit status.
int listBestRuns();
