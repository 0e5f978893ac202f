// The version, content and result lines of recordings, and the report of --verify.
#include "app/run_record.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/best_runs.h"
#include "app/options.h"
#include "app/pack_tools.h"
#include "assist/assist.h"
#include "input/recorder.h"
#include "input/script.h"
#include "pack/sha256.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/printable_text.h"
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
Sha256 traceDigest;         // of the run's trace lines so far

// The first word of a content line: its hash.
std::string firstWord(const std::string& text) {
  return text.substr(0, text.find(' '));
}

// A result line without its trace digest, and the digest ("" when it has none).
constexpr char traceWord[] = " trace ";
std::string withoutTrace(const std::string& result) {
  return result.substr(0, result.find(traceWord));
}
bool hasTrace(const std::string& result) {
  return result.find(traceWord) != std::string::npos;
}

// The beginning of a --verify line: the recording and the content it names.
std::string verifyLineStart(const ParsedScript& script) {
  // The content's hash is known once the replay has read the stages.
  return "{\"recording\":" + jsonText(options.verifyPath) +
         (hash.empty() ? "" : ",\"content\":" + jsonText(hash)) +
         ",\"recordedContent\":" + jsonText(firstWord(script.content));
}

// A content label as a recording's content line holds it: one line, no comment, bytes that do
// not print written out.
std::string recordedLabel(const std::string& label) {
  std::string shown = printableText(label);
  for (char& c : shown)
    if (c == '#') c = '_';
  return shown;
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
  sha256Start(&traceDigest);
}

bool runTraceWanted() {
  return !recordingPath.empty() || !options.verifyPath.empty();
}

void noteRunTrace(const char* line, size_t size) {
  sha256Add(&traceDigest, line, size);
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
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&traceDigest);
  progress->digest.assign(bytes, bytes + sizeof traceDigest);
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
  if (progress.digest.size() == sizeof traceDigest)
    std::memcpy(&traceDigest, progress.digest.data(), sizeof traceDigest);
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
  // The digest of the trace so far; the run may go on, so a copy is finished.
  Sha256 digest = traceDigest;
  return result + traceWord + sha256Hex(&digest);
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
                   printableText(options.replayPath).c_str(), printableText(script.content).c_str(),
                   printableText(label).c_str(), hash.c_str(), gameVersion(),
                   script.version.empty() ? "unknown" : printableText(script.version).c_str());
      return false;
    }
  }
  recordLine(std::string("version ") + gameVersion());
  // The label follows the hash for people reading the file.
  recordLine("content " + hash + " " + recordedLabel(label));
  // A run at an assist speed says so: its best runs and its verdict are "assisted".
  if (assists.speedPercent < 100)
    recordLine("assist speed " + std::to_string(assists.speedPercent));
  return true;
}

void noteDroppedContent() {
  cleared.clear();
  if (recordingPath.empty() && options.verifyPath.empty()) return;
  hash = contentHash();
  recordLine("content " + hash + " " + recordedLabel(contentLabel()));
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

// The flip of the first "N hint" line of a recording's text; none gives UINT64_MAX.
uint64_t firstHintFlip(const std::string& text) {
  for (size_t at = text.find(" hint\n"); at != std::string::npos; at = text.find(" hint\n", at + 1)) {
    const size_t start = text.rfind('\n', at);
    uint64_t flip = 0;
    if (parseDecimal(text.substr(start == std::string::npos ? 0 : start + 1,
                                 at - (start == std::string::npos ? 0 : start + 1)),
                     UINT64_MAX, &flip))
      return flip;
  }
  return UINT64_MAX;
}

// Each stage cleared so far keeps text as its best run where it is faster than the kept one.
void keepClearedStages(const std::string& folder, const std::string& text) {
  std::vector<BestRun> runs;
  const uint64_t hintedFrom = firstHintFlip(text);
  for (const ClearedStage& stage : cleared) {
    BestRun run;
    run.stage = stage.stage;
    run.seconds = stage.seconds;
    run.flip = stage.flip;
    run.assisted = assists.speedPercent < 100;
    run.hinted = hintedFrom <= stage.flip;
    runs.push_back(run);
  }
  std::string reason;
  if (!keepBestRuns(folder, hash, runs, text, &reason))
    std::fprintf(stderr, "aura-tactics: warning: cannot keep the best runs in %s: %s\n",
                 folder.c_str(), reason.c_str());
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

const char* verifyRefusal(const ParsedScript& script) {
  if (script.result.empty()) return "no result line";
  const uint64_t flips = recordedFlips(script);
  if (flips == 0) return "unreadable result line";
  if (flips > maxVerifiedFlips) return "too long";
  return nullptr;
}

int verifyRefused(const ParsedScript& script, const char* verdict) {
  std::string line = verifyLineStart(script) + ",\"verdict\":" + jsonText(verdict);
  if (std::string(verdict) == "too long") {
    line += ",\"recordedFlips\":" + std::to_string(recordedFlips(script)) +
            ",\"longestVerified\":" + std::to_string(maxVerifiedFlips);
  }
  if (!script.result.empty()) line += ",\"recordedResult\":" + jsonText(script.result);
  std::printf("%s}\n", line.c_str());
  return 1;
}

int verifyReport(const ParsedScript& script, bool contentMatched) {
  std::string line = verifyLineStart(script);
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
    line += "],\"trace\":" + jsonText(replayed.substr(replayed.find(traceWord) + 7));
    // The whole run matches when the trace digests do too; a result line of before, without
    // one, can only say that the clears and the end match.
    const char* verdict = "mismatch";
    if (replayed == script.result) {
      matches = true;
      verdict = "match";
    } else if (!hasTrace(script.result) && withoutTrace(replayed) == script.result) {
      verdict = "no trace in the result line";
    }
    line += std::string(",\"verdict\":") + jsonText(verdict);
    if (script.assistSpeed < 100)
      line += ",\"assisted\":\"speed " + std::to_string(script.assistSpeed) + "\"";
    // A run played with hints says how many it asked for.
    int32_t hints = 0;
    for (const ScriptEvent& event : script.events) hints += event.type == ScriptEvent::hintEvent;
    if (hints > 0) line += ",\"hints\":" + std::to_string(hints);
    if (!matches) line += ",\"recordedResult\":" + jsonText(script.result);
  }
  std::printf("%s}\n", line.c_str());
  return matches ? 0 : 1;
}
