// Links on the command line: the link of a pack, a stage or a recording, and --open of a link or
// a file, whose pack and run stand in for --pack's and --replay's.
#include "app/links.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "app/options.h"
#include "app/pack_tools.h"
#include "editor/document.h"
#include "editor/stage_pack.h"
#include "input/script.h"
#include "pack/link.h"
#include "platform/files.h"
#include "stage/stage.h"
#include "world/world.h"

namespace {

std::optional<Pack> linkedPack;
std::optional<std::string> linkedRun;

// What the recording's content line and the messages call a pack that came in a link.
constexpr char linkLabel[] = "from a link";

int refuse(const std::string& text) {
  std::fprintf(stderr, "aura-tactics: %s\n", text.c_str());
  return 1;
}

// A zip file starts with a local header ("PK\3\4"), or is empty ("PK\5\6").
bool isZip(const std::string& head) {
  return head.size() >= 4 && head[0] == 'P' && head[1] == 'K' &&
         ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6));
}

// The text of a small file that holds a link (a saved bookmark, a mail's attachment), else "".
std::string linkInFile(const std::string& path) {
  std::string text;
  if (readFileCapped(path.c_str(), maxLinkText + 64, &text) != fileOk) return "";
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return "";
  text = text.substr(start);
  const size_t end = text.find_first_of(" \t\r\n");
  const std::string first = text.substr(0, end);
  // A recording's first lines are comments, a seed or events: never a link's '#...=' form.
  if (first.find("#pack=") == std::string::npos && first.find("#run=") == std::string::npos &&
      first.rfind("pack=", 0) != 0 && first.rfind("run=", 0) != 0)
    return "";
  return first;
}

bool readRecordingFile(const std::string& path, std::string* text, std::string* fault) {
  if (readFileCapped(path.c_str(), maxScriptSize, text) == fileOk) return true;
  *fault = "cannot read the recording " + path;
  return false;
}

}  // namespace

bool oneStagePack(int32_t index, Pack* pack, std::string* fault) {
  *pack = Pack{};
  if (index < 0 || index >= stageCount) {
    *fault = "the stages hold no stage " + std::to_string(index) + " (0 to " +
             std::to_string(stageCount - 1) + ")";
    return false;
  }
  // A whole record is large for the page's stack.
  static StageDocument document;
  ContentText content;
  char message[512];
  if (!loadDocument(index, &document, &content, message, sizeof message)) {
    *fault = message;
    return false;
  }
  std::string records[stageFileCount];
  storedStageRecords(content, records);
  return makeStagePack(content, records, pack, fault);
}

bool currentStageLinkBytes(std::string* pack, std::string* fault) {
  Pack stage;
  if (!oneStagePack(stageIndex, &stage, fault)) return false;
  *pack = packLinkBytes(stage);
  return true;
}

bool runLinkBytes(const std::string& recording, std::string* run, std::string* pack,
                  std::string* fault) {
  ParsedScript script;
  std::string error;
  if (!parseInputScript(recording, &script, &error)) {
    *fault = "the run does not read: " + error;
    return false;
  }
  for (const ScriptEvent& event : script.events)
    if (event.type == ScriptEvent::dropEvent) {
      *fault = "the run opened a stage pack midway: a link cannot replay it";
      return false;
    }
  const std::string hash = contentHash();
  const size_t end = script.content.find(' ');
  if (!script.content.empty() && script.content.substr(0, end) != hash) {
    *fault = "the run was played on other stages than the ones in use: open those first";
    return false;
  }
  *run = compactRecording(recording);
  const Pack* mounted = mountedPack();
  *pack = mounted ? packLinkBytes(*mounted) : "";
  return true;
}

int linkTool() {
  std::string head, fault;
  size_t size = 0;
  char bytes[4];
  if (readFileInto(options.linkPath.c_str(), bytes, sizeof bytes, &size) != fileOk)
    return refuse("cannot read " + options.linkPath);
  head.assign(bytes, size);
  Pack pack;
  std::string run;
  const bool givenPack = !options.packPath.empty();
  if (isZip(head)) {
    if (givenPack)
      return refuse("--link takes a pack, or a recording with its --pack, not two packs");
    if (!openPack(options.linkPath, &pack, &fault)) return refuse(fault);
    std::printf("%s\n", makeLink(&pack, nullptr).c_str());
    return 0;
  }
  if (!readRecordingFile(options.linkPath, &run, &fault)) return refuse(fault);
  if (givenPack && !openPack(options.packPath, &pack, &fault)) return refuse(fault);
  std::printf("%s\n", makeLink(givenPack ? &pack : nullptr, &run).c_str());
  return 0;
}

int stageLinkTool() {
  readConfiguration();
  Pack pack;
  std::string fault;
  if (!oneStagePack(options.stageLinkIndex, &pack, &fault)) return refuse(fault);
  std::printf("%s\n", makeLink(&pack, nullptr).c_str());
  return 0;
}

bool openOptionTarget() {
  std::string target = options.openTarget;
  uint64_t size = 0;
  const std::string path = absolutePath(target);
  const bool isFile = regularFileSize(path.c_str(), &size);
  if (isFile) {
    char bytes[4];
    size_t got = 0;
    if (readFileInto(path.c_str(), bytes, sizeof bytes, &got) != fileOk) {
      refuse("cannot read " + path);
      return false;
    }
    if (isZip(std::string(bytes, got))) {
      options.packPath = path;
      return true;
    }
    target = linkInFile(path);
    if (target.empty()) {
      options.replayPath = path;
      return true;
    }
  } else if (!looksLikeLink(target)) {
    refuse("cannot open " + target + ": no such file, and not a link");
    return false;
  }
  LinkContents contents;
  std::string fault;
  if (!readLink(target, &contents, &fault)) {
    refuse(fault + "; nothing is played");
    return false;
  }
  if (contents.hasPack) {
    contents.pack.path = linkLabel;
    linkedPack = std::move(contents.pack);
  }
  if (contents.hasRun) {
    linkedRun = std::move(contents.run);
    options.replayPath = "the run from a link";
  }
  return true;
}

bool mountLinkedPack() {
  if (!linkedPack) return false;
  mountPack(*linkedPack);
  return true;
}

bool takeLinkedRun(std::string* text) {
  if (!linkedRun) return false;
  *text = std::move(*linkedRun);
  linkedRun.reset();
  return true;
}
