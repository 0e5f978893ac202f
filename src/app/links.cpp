// Links on the command line: the link of a pack, a stage or a recording, and --open of a link or
// a file, whose pack and run stand in for --pack's and --replay's.
#include "app/links.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "app/options.h"
#include "app/pack_tools.h"
#include "editor/document.h"
#include "input/script.h"
#include "pack/link.h"
#include "platform/files.h"
#include "stage/stage.h"
#include "world/world.h"

namespace {

// Turns packs and recordings into links and opens links, pack files and recordings named on the
// command line. linkTool and stageLinkTool build a pack, a run or both and print what makeLink
// gives. openOptionTarget goes the other way: a plain file becomes a path in the options, while
// the contents of a link are parked in the two variables here. mountLinkedPack and takeLinkedRun
// hand those over, so they find something after openOptionTarget has accepted a link.
std::optional<Pack> linkedPack;
std::optional<std::string> linkedRun;

// What the recording's content line and the messages call a pack that came in a link.
constexpr char linkLabel[] = "from a link";

// The result is an exit status, so a tool can return refuse(...) directly; openOptionTarget drops
// it and returns false itself.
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
  // A file that cannot be read within the cap also gives "", and openOptionTarget then treats it
  // as a recording. The 64 bytes leave room for white space around the longest link.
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

// The first number of the configuration replaced by 1, the rest as it was.
std::string oneStageConfiguration(const std::string& text) {
  size_t at = text.compare(0, 3, "\xef\xbb\xbf") == 0 ? 3 : 0;
  while (at < text.size() && std::strchr(" \t\r\n\v\f", text[at]) && text[at]) at++;
  // With no digit at this place end stays equal to at, and the 1 is put in rather than replacing
  // anything. "  12 7" becomes "  1 7".
  size_t end = at;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') end++;
  return text.substr(0, at) + "1" + text.substr(end);
}

// The name of the stages the reader reads: the mounted pack's, else the content folder's
// pack.ini's, else the folder's own name.
std::string stagesName() {
  if (const Pack* pack = mountedPack()) return pack->manifest.name;
  std::string text;
  PackManifest manifest;
  std::string fault;
  // A manifest that is absent, does not parse or has an empty name is no error here: the folder's
  // name is used instead.
  if (readFileCapped(packManifestName, 64 * 1024, &text) == fileOk &&
      parseManifest(text, &manifest, &fault, false) && !manifest.name.empty())
    return manifest.name;
  const std::string folder = workingDirectory();
  const size_t slash = folder.find_last_of("/\\");
  return slash == std::string::npos ? folder : folder.substr(slash + 1);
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
  // Each kind of record becomes an entry under its file name, cut down to its own part. Two kinds
  // in one file would give two entries of the same name, each lacking the other's records.
  for (int32_t f = 0; f < stageFileCount; f++)
    for (int32_t g = 0; g < f; g++)
      if (std::strcmp(stageFileNames[f], stageFileNames[g]) == 0) {
        *fault = std::string("two kinds of record share the file ") + stageFileNames[f] +
                 ": a stage cannot be taken out alone";
        return false;
      }
  StageDocument document;
  ContentText content;
  char message[512];
  if (!loadDocument(index, &document, &content, message, sizeof message)) {
    *fault = message;
    return false;
  }
  // Null when the stages come from the content folder; author and description then stay empty.
  const Pack* source = mountedPack();
  pack->manifest.formatVersion = packFormatVersion;
  // The index counts from 0 and the name from 1: index 0 is called "stage 1".
  pack->manifest.name = stagesName() + ", stage " + std::to_string(index + 1);
  pack->manifest.author = source ? source->manifest.author : "";
  pack->manifest.description = source ? source->manifest.description : "";
  pack->manifest.gameVersion = gameVersion();
  pack->manifest.stageCount = 1;
  pack->entries.push_back(ZipEntry{packManifestName, formatManifest(pack->manifest)});
  pack->entries.push_back(
      ZipEntry{packConfigurationName, oneStageConfiguration(content.configuration)});
  for (int32_t f = 0; f < stageFileCount; f++) {
    const std::string& text = content.texts[f];
    const StageFileText& around = content.files[f];
    // The text is cut to what lies between the parts before and after this stage. With 100 bytes,
    // 30 before and 50 after, 20 bytes from offset 30 are kept.
    const size_t start = around.before.size();
    pack->entries.push_back(
        ZipEntry{stageFileNames[f], text.substr(start, text.size() - start - around.after.size())});
  }
  return true;
}

int linkTool() {
  std::string head, fault;
  size_t size = 0;
  // Four bytes are enough for isZip to tell a pack from a recording; the file is then read again
  // in full by the branch that wants it.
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
  // The file test comes before the link test, so an existing file opens as a file even when its
  // name looks like a link.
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
    // When the file holds a link, target is replaced by it and control goes on to readLink below,
    // as if the link had been typed.
    target = linkInFile(path);
    if (target.empty()) {
      options.replayPath = path;
      return true;
    }
  } else if (!looksLikeLink(target)) {
    refuse("cannot open " + target + ": no such file, and not a link");
    return false;
  }
  // The options and the parked contents are changed after readLink has accepted the whole link, so
  // a refused one leaves them as they were.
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
    // This is a label, not a path: it makes the option non-empty, and the text itself comes from
    // takeLinkedRun.
    options.replayPath = "the run from a link";
  }
  return true;
}

bool mountLinkedPack() {
  if (!linkedPack) return false;
  // A copy is mounted and linkedPack stays filled, so a later call can mount the pack again.
  mountPack(*linkedPack);
  return true;
}

bool takeLinkedRun(std::string* text) {
  if (!linkedRun) return false;
  *text = std::move(*linkedRun);
  // Moving the string out leaves the optional engaged; without the reset a second call would
  // return true with a moved-from text.
  linkedRun.reset();
  return true;
}
