// The pack of one stage: the configuration with a stage count of 1, each stage file holding the
// stage's record alone, and a manifest named after the stages it was taken from.
#include "editor/stage_pack.h"

#include <cstring>

#include "editor/writer.h"
#include "platform/files.h"

namespace {

// The first number of the configuration replaced by 1, the rest as it was.
std::string oneStageConfiguration(const std::string& text) {
  size_t at = text.compare(0, 3, "\xef\xbb\xbf") == 0 ? 3 : 0;
  while (at < text.size() && std::strchr(" \t\r\n\v\f", text[at]) && text[at]) at++;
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
  if (readFileCapped(packManifestName, 64 * 1024, &text) == fileOk &&
      parseManifest(text, &manifest, &fault, false) && !manifest.name.empty())
    return manifest.name;
  const std::string folder = workingDirectory();
  const size_t slash = folder.find_last_of("/\\");
  return slash == std::string::npos ? folder : folder.substr(slash + 1);
}

}  // namespace

void storedStageRecords(const ContentText& content, std::string records[stageFileCount]) {
  for (int32_t f = 0; f < stageFileCount; f++) {
    const std::string& text = content.texts[f];
    const StageFileText& around = content.files[f];
    const size_t start = around.before.size();
    records[f] = text.substr(start, text.size() - start - around.after.size());
  }
}

void documentStageRecords(const StageDocument& document, std::string records[stageFileCount]) {
  for (int32_t f = 0; f < stageFileCount; f++)
    records[f] = recordText(document, static_cast<StageFile>(f));
}

bool makeStagePack(const ContentText& content, const std::string records[stageFileCount],
                   Pack* pack, std::string* fault) {
  *pack = Pack{};
  for (int32_t f = 0; f < stageFileCount; f++)
    for (int32_t g = 0; g < f; g++)
      if (std::strcmp(stageFileNames[f], stageFileNames[g]) == 0) {
        *fault = std::string("two kinds of record share the file ") + stageFileNames[f] +
                 ": a stage cannot be taken out alone";
        return false;
      }
  const Pack* source = mountedPack();
  pack->manifest.formatVersion = packFormatVersion;
  pack->manifest.name = stagesName() + ", stage " + std::to_string(content.stageIndex + 1);
  pack->manifest.author = source ? source->manifest.author : "";
  pack->manifest.description = source ? source->manifest.description : "";
  pack->manifest.gameVersion = gameVersion();
  pack->manifest.stageCount = 1;
  pack->entries.push_back(ZipEntry{packManifestName, formatManifest(pack->manifest)});
  pack->entries.push_back(
      ZipEntry{packConfigurationName, oneStageConfiguration(content.configuration)});
  for (int32_t f = 0; f < stageFileCount; f++)
    pack->entries.push_back(ZipEntry{stageFileNames[f], records[f]});
  return true;
}
