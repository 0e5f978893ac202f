// The best runs: the index "runs.txt" and one recording per content hash and stage.
#include "app/best_runs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/files.h"
#include "platform/printable_text.h"
#include "platform/system.h"

namespace {

constexpr char indexName[] = "runs.txt";
// The renames of one keep, listed before they run: a killed game's keep lands at the next start.
constexpr char journalName[] = "runs.journal";
// Held while a game reads the index and keeps its runs, so two games never lose each other's.
constexpr char lockName[] = "runs.lock";
// The fixed name the recording in progress had in earlier versions, which nothing else removes.
constexpr char oldRecordingName[] = "current.rec.tmp";
// The index is a few lines per stage played; a larger file is no index of ours.
constexpr size_t maxIndexSize = 1024 * 1024;
// How long a game ending waits for another one keeping its runs.
constexpr uint32_t lockWaitMilliseconds = 10000;

// Exactly 64 lowercase hexadecimal digits; capitals are refused.
bool isHash(const std::string& text) {
  if (text.size() != 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// On equal seconds the earlier flip wins: 40 s at flip 2400 beats 40 s at flip 2410. A full tie is
// not faster, so the kept run stays.
bool faster(const BestRun& a, const BestRun& b) {
  return a.seconds != b.seconds ? a.seconds < b.seconds : a.flip < b.flip;
}

std::vector<BestRun> parseIndex(const std::string& text) {
  std::vector<BestRun> runs;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    BestRun run;
    if (!(words >> run.content >> run.stage >> run.seconds >> run.flip >> run.file)) continue;
    std::string mark;
    // The marks after the file name, in any order.
    while (words >> mark) {
      run.assisted = run.assisted || mark == "assisted";
      run.hinted = run.hinted || mark == "hints";
    }
    // Only a file name of our own making: nothing outside the folder is ever read or replaced.
    if (!isHash(run.content) || run.stage < 0 || run.file.find('/') != std::string::npos ||
        run.file.find('\\') != std::string::npos || run.file.rfind("..", 0) == 0)
      continue;
    runs.push_back(run);
  }
  return runs;
}

std::string indexText(const std::vector<BestRun>& runs) {
  std::string index;
  for (const BestRun& run : runs) {
    index += run.content + " " + std::to_string(run.stage) + " " + std::to_string(run.seconds) +
             " " + std::to_string(run.flip) + " " + run.file + (run.assisted ? " assisted" : "") +
             (run.hinted ? " hints" : "") + "\n";
  }
  return index;
}

bool failWith(std::string* reason, const std::string& text) {
  if (reason) *reason = text;
  return false;
}

}  // namespace

bool makeRunsFolder(const std::string& folder) {
  return makeDirectories(folder);
}

std::string runsFolder() {
  const std::string data = dataFolder();
  return data.empty() ? "" : joinPath(data, "runs");
}

std::string recordedTitle(const std::string& recording) {
  std::istringstream lines(recording);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("content ", 0) != 0) continue;
    // "content HASH LABEL": a pack's label ends in its title, ("Title").
    const size_t labelAt = line.find(' ', 8);
    if (labelAt == std::string::npos) return "";
    const std::string label = line.substr(labelAt + 1);
    const size_t open = label.rfind(" (\"");
    if (label.rfind("the pack ", 0) == 0 && open != std::string::npos && label.size() >= open + 5 &&
        label.compare(label.size() - 2, 2, "\")") == 0) {
      std::string title(1, '"');
      title.append(label, open + 3, label.size() - open - 5);
      title += '"';
      return title;
    }
    if (label.rfind("the content folder ", 0) == 0) return "the content folder";
    return label;
  }
  return "";
}

bool openRunsFolder(const std::string& folder) {
  if (!makeRunsFolder(folder)) {
    std::fprintf(stderr, "aura-tactics: warning: cannot make the runs folder %s\n", folder.c_str());
    return false;
  }
  // A link or a FIFO there is removed as a name; nothing is opened through it.
  removeFile(joinPath(folder, oldRecordingName).c_str());
  std::string report;
  const bool finished = finishFileSets(joinPath(folder, journalName).c_str(),
                                       joinPath(folder, lockName).c_str(), folder.c_str(), &report);
  for (size_t at = 0; at < report.size();) {
    size_t end = report.find('\n', at);
    if (end == std::string::npos) end = report.size();
    std::fprintf(stderr, "aura-tactics: runs: %s\n", report.substr(at, end - at).c_str());
    at = end + 1;
  }
  return finished;
}

bool readRunsIndex(const std::string& folder, std::vector<BestRun>* runs, std::string* reason) {
  runs->clear();
  const std::string path = joinPath(folder, indexName);
  std::string text;
  int error = 0;
  switch (readFileCapped(path.c_str(), maxIndexSize, &text, &error)) {
    case fileOk:
      *runs = parseIndex(text);
      return true;
    case fileNotFound:
      return true;
    case fileNotRegular:
      return failWith(reason, path + " is not a regular file");
    case fileOverCap:
      return failWith(reason, path + " is larger than " + std::to_string(maxIndexSize >> 20) +
                                  " MiB, no index of the game's");
    default:
      return failWith(reason, "cannot read " + path + ": " + std::strerror(error));
  }
}

std::vector<BestRun> readBestRuns(const std::string& folder) {
  std::vector<BestRun> runs;
  std::string reason;
  readRunsIndex(folder, &runs, &reason);
  return runs;
}

bool keepBestRuns(const std::string& folder, const std::string& content,
                  const std::vector<BestRun>& cleared, const std::string& recording,
                  std::string* reason) {
  if (folder.empty() || !isHash(content) || cleared.empty()) return true;
  if (!makeRunsFolder(folder)) return failWith(reason, "cannot make the folder " + folder);
  const std::string lockPath = joinPath(folder, lockName);
  const std::string journalPath = joinPath(folder, journalName);
  FileLock lock;
  int error = 0;
  if (!lockFile(lockPath.c_str(), lockWaitMilliseconds, &lock, &error))
    return failWith(reason, "cannot lock " + lockPath + ": " + std::strerror(error));
  // What a game killed while keeping its runs decided lands first: the index read is whole.
  std::string report;
  bool kept = finishFileSets(journalPath.c_str(), nullptr, folder.c_str(), &report);
  if (!kept) failWith(reason, report.substr(0, report.find('\n')));
  std::vector<BestRun> runs;
  kept = kept && readRunsIndex(folder, &runs, reason);
  std::vector<std::string> paths;
  for (BestRun run : cleared) {
    if (!kept) break;
    run.content = content;
    run.file = content.substr(0, 16) + "-stage-" + std::to_string(run.stage) + ".rec";
    BestRun* old = nullptr;
    for (BestRun& known : runs)
      if (known.content == content && known.stage == run.stage) old = &known;
    if (old && !faster(run, *old)) continue;
    if (old) {
      *old = run;
    } else {
      runs.push_back(run);
    }
    bool listed = false;
    for (const std::string& path : paths) listed = listed || path == joinPath(folder, run.file);
    if (!listed) paths.push_back(joinPath(folder, run.file));
  }
  if (kept && !paths.empty()) {
    const std::string index = indexText(runs);
    const std::string indexPath = joinPath(folder, indexName);
    std::vector<FileChange> changes;
    for (const std::string& path : paths)
      changes.push_back(FileChange{path.c_str(), recording.data(), recording.size(), true});
    changes.push_back(FileChange{indexPath.c_str(), index.data(), index.size(), true});
    FileSetFailure failure;
    kept = replaceFileSet(journalPath.c_str(), changes.data(), static_cast<int32_t>(changes.size()),
                          &failure);
    if (!kept) {
      const char* why = failure.error == ELOOP    ? "it is a symbolic link"
                        : failure.error == EINVAL ? "it is not a regular file"
                                                  : std::strerror(failure.error);
      failWith(reason, "cannot replace " + failure.path + ": " + why +
                           (failure.decided ? " (the runs land at the next start)" : ""));
    }
  }
  unlockFile(&lock);
  return kept;
}

int listBestRuns() {
  const std::string folder = runsFolder();
  std::vector<BestRun> runs;
  std::string reason;
  if (!folder.empty() && fileExists(folder.c_str())) {
    openRunsFolder(folder);
    if (!readRunsIndex(folder, &runs, &reason)) {
      std::fprintf(stderr, "aura-tactics: %s\n", reason.c_str());
      return 1;
    }
  }
  if (runs.empty()) {
    std::printf("no best runs kept yet%s%s\n", folder.empty() ? "" : " in ", folder.c_str());
    return 0;
  }
  std::printf("best runs in %s:\n", shownPath(folder).c_str());
  for (const BestRun& run : runs) {
    // The recording's own first lines name the pack it was played on; a short read is enough.
    char head[4096];
    size_t size = 0;
    uint64_t whole = 0;
    std::string title;
    const std::string path = joinPath(folder, run.file);
    // Only a regular file is opened: a FIFO put there would hold the listing for ever.
    if (regularFileSize(path.c_str(), &whole) &&
        readFileInto(path.c_str(), head, sizeof head, &size) == fileOk)
      title = recordedTitle(std::string(head, size));
    std::printf("  %s%scontent %.16s  stage %d  %d s (flip %llu)  %s%s%s\n",
                printableText(title).c_str(), title.empty() ? "" : "  ", run.content.c_str(),
                run.stage + 1, run.seconds, static_cast<unsigned long long>(run.flip),
                run.file.c_str(), run.assisted ? "  assisted" : "", run.hinted ? "  with hints" : "");
  }
  return 0;
}
