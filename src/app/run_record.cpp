// The version, content and result lines of recordings, and the report of --verify.
#include "app/run_record.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/best_runs.h"
#include "app/options.h"
#include "app/pack_tools.h"
#include "platform/display.h"
#include "platform/files.h"
#include "input/recorder.h"
#include "input/script.h"
#include "world/world.h"

namespace {

struct ClearedStage {
  int32_t stage;
  uint64_t flip;
  int32_t seconds;
};

// Room for a long run of stage jumps; a run that clears more keeps the first ones.
constexpr size_t maxClearedStages = 4096;
std::vector<ClearedStage> cleared;
bool clearNoted = false;
SceneRoutine lastScene = nullptr;
uint64_t lastFlip = 0;
std::string hash;
bool mismatch = false;
std::string recordingPath;  // the recording this run writes, if any
std::string lastRun;        // the text of the last run's recording, read by keepRunBests

std::string jsonText(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// The first word of a content line: its hash.
std::string firstWord(const std::string& text) {
  return text.substr(0, text.find(' '));
}

}  // namespace

uint64_t recordedFlips(const ParsedScript& script) {
  uint64_t flips = 0;
  if (script.result.rfind("flips ", 0) == 0) {
    const std::string word = firstWord(script.result.substr(6));
    if (!parseDecimal(word, UINT64_MAX / 4, &flips)) flips = 0;
  }
  return flips;
}

void startRunResult() {
  cleared.clear();
  cleared.reserve(maxClearedStages);
  clearNoted = false;
  lastScene = nullptr;
  lastFlip = 0;
}

void noteRunFrame(SceneRoutine running, uint64_t flips) {
  lastScene = running;
  lastFlip = flips;
  // A stage is cleared at the first flip of its clear screen; the stage counter and the play
  // clock still hold the stage's until the screen leaves.
  if (running == sceneRoutine(SceneId::playFrame)) clearNoted = false;
  if (running == sceneRoutine(SceneId::stageClearFrame) && !clearNoted) {
    clearNoted = true;
    if (cleared.size() < maxClearedStages)
      cleared.push_back(ClearedStage{stageIndex, flips, playSeconds});
  }
}

void saveRunProgress(RunProgress* progress) {
  progress->cleared.clear();
  for (const ClearedStage& stage : cleared) {
    progress->cleared.push_back(stage.stage);
    progress->cleared.push_back(static_cast<int64_t>(stage.flip));
    progress->cleared.push_back(stage.seconds);
  }
  progress->clearNoted = clearNoted;
  progress->lastScene = lastScene;
  progress->lastFlip = lastFlip;
}

void restoreRunProgress(const RunProgress& progress) {
  cleared.clear();
  for (size_t i = 0; i + 2 < progress.cleared.size() && cleared.size() < maxClearedStages; i += 3)
    cleared.push_back(ClearedStage{static_cast<int32_t>(progress.cleared[i]),
                                   static_cast<uint64_t>(progress.cleared[i + 1]),
                                   static_cast<int32_t>(progress.cleared[i + 2])});
  clearNoted = progress.clearNoted;
  lastScene = progress.lastScene;
  lastFlip = progress.lastFlip;
}

std::string runResultText() {
  char text[96];
  std::snprintf(text, sizeof text, "flips %llu ended %s %d cleared",
                static_cast<unsigned long long>(lastFlip), sceneName(lastScene), stageIndex);
  std::string result = text;
  for (const ClearedStage& stage : cleared) {
    std::snprintf(text, sizeof text, " %d:%llu:%d", stage.stage,
                  static_cast<unsigned long long>(stage.flip), stage.seconds);
    result += text;
  }
  return result;
}

bool runContentMismatch() {
  return mismatch;
}

bool noteRunContent(const ParsedScript& script) {
  mismatch = false;
  const bool verifying = !options.verifyPath.empty();
  if (recordingPath.empty() && script.content.empty() && !verifying) return true;
  hash = contentHash();
  const std::string label = contentLabel();
  if (!script.content.empty() && firstWord(script.content) != hash) {
    mismatch = true;
    if (verifying) return false;
    if (!options.force) {
      std::fprintf(stderr,
                   "aura-tactics: %s was recorded on other stages: content %s, but %s holds %s "
                   "(version %s here, %s there); --force replays it anyway\n",
                   options.replayPath.c_str(), script.content.c_str(), label.c_str(), hash.c_str(),
                   gameVersion(), script.version.empty() ? "unknown" : script.version.c_str());
      return false;
    }
  }
  recordLine(std::string("version ") + gameVersion());
  // The label follows the hash for people reading the file; a '#' would start a comment.
  std::string shown = label;
  for (char& c : shown)
    if (c == '#' || c == '\n' || c == '\r') c = '_';
  recordLine("content " + hash + " " + shown);
  return true;
}

void noteDroppedContent() {
  cleared.clear();
  if (recordingPath.empty() && options.verifyPath.empty()) return;
  hash = contentHash();
  std::string shown = contentLabel();
  for (char& c : shown)
    if (c == '#' || c == '\n' || c == '\r') c = '_';
  recordLine("content " + hash + " " + shown);
}

void setRunRecording(const std::string& path) {
  recordingPath = path;
}

void finishRunRecord() {
  if (recordingPath.empty()) return;
  recordLine("result " + runResultText());
}

namespace {

// The text of the recording this run writes, as far as it is written; false when there is none
// or it cannot be read.
bool readRunRecording(std::string* text) {
  uint64_t size = 0;
  // A recording of days of play is still far below this; a larger one is not kept.
  return !recordingPath.empty() && !hash.empty() && regularFileSize(recordingPath.c_str(), &size) &&
         size <= 256u << 20 && readWholeFile(recordingPath.c_str(), text) == fileOk;
}

// Each stage cleared so far keeps text as its best run where it is faster than the kept one.
void keepClearedStages(const std::string& folder, const std::string& text) {
  std::vector<BestRun> runs;
  for (const ClearedStage& stage : cleared) {
    BestRun run;
    run.stage = stage.stage;
    run.seconds = stage.seconds;
    run.flip = stage.flip;
    runs.push_back(run);
  }
  if (!keepBestRuns(folder, hash, runs, text))
    std::fprintf(stderr, "aura-tactics: warning: cannot keep the best runs in %s\n",
                 folder.c_str());
}

}  // namespace

void keepRunBests() {
  lastRun.clear();
  const std::string folder = runsFolder();
  std::string text;
  if (folder.empty() || !readRunRecording(&text)) return;
  if (!cleared.empty()) keepClearedStages(folder, text);
  lastRun = std::move(text);
}

void keepRunBestsSoFar() {
  const std::string folder = runsFolder();
  std::string text;
  if (headlessRun() || cleared.empty() || folder.empty() || !readRunRecording(&text)) return;
  // The recording goes on: its whole lines, closed by the result of the run up to here, which a
  // replay of as many flips verifies.
  text.erase(text.rfind('\n') + 1);
  text += "result " + runResultText() + "\n";
  keepClearedStages(folder, text);
}

std::string takeLastRun() {
  return std::exchange(lastRun, std::string());
}

int verifyReport(const ParsedScript& script, bool contentMatched) {
  std::string line = "{\"recording\":" + jsonText(options.verifyPath) +
                     ",\"content\":" + jsonText(hash) +
                     ",\"recordedContent\":" + jsonText(firstWord(script.content));
  bool matches = false;
  if (!contentMatched) {
    line += ",\"verdict\":\"other stages\"";
  } else {
    const std::string replayed = runResultText();
    line += ",\"flips\":" + std::to_string(lastFlip) +
            ",\"ended\":" + jsonText(sceneName(lastScene)) +
            ",\"stage\":" + std::to_string(stageIndex) + ",\"cleared\":[";
    for (size_t i = 0; i < cleared.size(); i++) {
      char entry[96];
      std::snprintf(entry, sizeof entry, "%s{\"stage\":%d,\"flip\":%llu,\"seconds\":%d}",
                    i ? "," : "", cleared[i].stage,
                    static_cast<unsigned long long>(cleared[i].flip), cleared[i].seconds);
      line += entry;
    }
    line += "]";
    if (script.result.empty()) {
      matches = true;
      line += ",\"verdict\":\"no result line\"";
    } else {
      matches = replayed == script.result;
      line += std::string(",\"verdict\":\"") + (matches ? "match" : "mismatch") + "\"";
      if (!matches) line += ",\"recordedResult\":" + jsonText(script.result);
    }
  }
  std::printf("%s}\n", line.c_str());
  return matches ? 0 : 1;
}
