// The best runs: the index "runs.txt" and one recording per content hash and stage.
#include "app/best_runs.h"

#include <cstdio>
#include <sstream>

#include "platform/files.h"
#include "platform/system.h"

namespace {

constexpr char indexName[] = "runs.txt";
// The index is a few lines per stage played; a larger file is no index of ours.
constexpr size_t maxIndexSize = 1024 * 1024;

bool isHash(const std::string& text) {
  if (text.size() != 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool faster(const BestRun& a, const BestRun& b) {
  return a.seconds != b.seconds ? a.seconds < b.seconds : a.flip < b.flip;
}

}  // namespace

bool makeRunsFolder(const std::string& folder) {
  return makeDirectories(folder);
}

std::string runsFolder() {
  const std::string data = dataFolder();
  return data.empty() ? "" : data + "/runs";
}

std::vector<BestRun> readBestRuns(const std::string& folder) {
  std::vector<BestRun> runs;
  const std::string path = folder + "/" + indexName;
  uint64_t size = 0;
  std::string text;
  if (!regularFileSize(path.c_str(), &size) || size > maxIndexSize ||
      readWholeFile(path.c_str(), &text) != fileOk)
    return runs;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    BestRun run;
    if (!(words >> run.content >> run.stage >> run.seconds >> run.flip >> run.file)) continue;
    std::string mark;
    run.assisted = words >> mark && mark == "assisted";
    // Only a file name of our own making: nothing outside the folder is ever read or replaced.
    if (!isHash(run.content) || run.stage < 0 || run.file.find('/') != std::string::npos ||
        run.file.find('\\') != std::string::npos || run.file.rfind("..", 0) == 0)
      continue;
    runs.push_back(run);
  }
  return runs;
}

bool keepBestRuns(const std::string& folder, const std::string& content,
                  const std::vector<BestRun>& cleared, const std::string& recording) {
  if (folder.empty() || !isHash(content) || cleared.empty()) return true;
  std::vector<BestRun> runs = readBestRuns(folder);
  bool changed = false;
  if (!makeRunsFolder(folder)) return false;
  for (BestRun run : cleared) {
    run.content = content;
    run.file = content.substr(0, 16) + "-stage-" + std::to_string(run.stage) + ".rec";
    BestRun* kept = nullptr;
    for (BestRun& old : runs)
      if (old.content == content && old.stage == run.stage) kept = &old;
    if (kept && !faster(run, *kept)) continue;
    const std::string path = folder + "/" + run.file;
    if (!writeFileReplacing(path.c_str(), recording.data(), recording.size())) return false;
    if (kept) {
      *kept = run;
    } else {
      runs.push_back(run);
    }
    changed = true;
  }
  if (!changed) return true;
  std::string index;
  for (const BestRun& run : runs) {
    index += run.content + " " + std::to_string(run.stage) + " " + std::to_string(run.seconds) +
             " " + std::to_string(run.flip) + " " + run.file + (run.assisted ? " assisted" : "") +
             "\n";
  }
  const std::string path = folder + "/" + indexName;
  return writeFileReplacing(path.c_str(), index.data(), index.size());
}

int listBestRuns() {
  const std::string folder = runsFolder();
  const std::vector<BestRun> runs = folder.empty() ? std::vector<BestRun>{} : readBestRuns(folder);
  if (runs.empty()) {
    std::printf("no best runs kept yet%s%s\n", folder.empty() ? "" : " in ", folder.c_str());
    return 0;
  }
  std::printf("best runs in %s:\n", folder.c_str());
  for (const BestRun& run : runs) {
    std::printf("  content %.16s  stage %d  %d s (flip %llu)  %s%s\n", run.content.c_str(),
                run.stage, run.seconds, static_cast<unsigned long long>(run.flip), run.file.c_str(),
                run.assisted ? "  assisted" : "");
  }
  return 0;
}
