// Stage packs on the command line: mounting --pack, packing a content folder, the content hash.
#include "app/pack_tools.h"

#include <cstdio>
#include <cstring>

#include "app/options.h"
#include "app/prove_tool.h"
#include "input/script.h"
#include "pack/pack.h"
#include "pack/sha256.h"
#include "platform/files.h"
#include "platform/folder_list.h"
#include "platform/printable_text.h"
#include "platform/system.h"
#include "platform/workers.h"
#include "stage/stage.h"
#include "stage/text_reader.h"
#include "world/world.h"

namespace {

constexpr char shippedPackPath[] = "packs/shipped.zip";

// The stage data's files in the order the hash takes them: the configuration, then the five
// stage files (a name given twice is taken once).
std::vector<std::string> stageDataNames() {
  std::vector<std::string> names{packConfigurationName};
  for (const auto& name : stageFileNames) {
    bool again = false;
    for (const std::string& taken : names) again = again || taken == name;
    // An empty name is left out too, so neither packing nor hashing tries to read it.
    if (!again && name[0]) names.emplace_back(name);
  }
  return names;
}

// A mounted pack answers alone: an entry it lacks is a failure, with no fallback to a folder file
// of the same name.
bool readStageData(const std::string& name, std::string* bytes) {
  if (const Pack* pack = mountedPack()) {
    const ZipEntry* entry = findPackEntry(*pack, name.c_str());
    if (entry) *bytes = entry->bytes;
    return entry != nullptr;
  }
  // The size is checked before reading, so a file over the limit is refused without being loaded.
  uint64_t size = 0;
  return regularFileSize(name.c_str(), &size) && size <= maxContentFileSize &&
         readWholeFile(name.c_str(), bytes) == fileOk;
}

}  // namespace

bool mountPackFile(const std::string& path, std::string* fault) {
  Pack pack;
  if (!openPack(path, &pack, fault)) return false;
  mountPack(std::move(pack));
  return true;
}

bool mountOptionPack() {
  if (options.packPath.empty()) return true;
  std::string fault;
  if (mountPackFile(options.packPath, &fault)) return true;
  std::fprintf(stderr, "aura-tactics: %s\n", printableText(fault).c_str());
  return false;
}

namespace {

// The pack just written is played stage by stage from the content folder: each stage's par and
// the recording that proves it go into the pack, which is written once more.
int provePack(Pack* pack, const std::string& content) {
  if (!enterDirectory(content.c_str())) {
    std::fprintf(stderr, "aura-tactics: cannot enter %s\n", content.c_str());
    return 1;
  }
  const std::string scratch = options.makePackPath + ".prove-" + std::to_string(processId());
  pack->manifest.pars.assign(static_cast<size_t>(pack->manifest.stageCount), 0);
  int32_t provedCount = 0;
  for (int32_t stage = 0; stage < pack->manifest.stageCount; stage++) {
    StageProof proof;
    if (proveStage(stage, options.makePackPath, scratch, &proof)) {
      provedCount++;
      pack->manifest.pars[static_cast<size_t>(stage)] = proof.par;
      putPackEntry(pack, parProofName(stage), proof.recording);
      std::printf("stage %d: proved, par %d frames (%.1f s), difficulty %d\n", stage + 1,
                  proof.par, proof.par / 60.0, proof.difficulty);
    } else {
      std::printf("stage %d: not proved in %.0f s\n", stage + 1, options.solveSeconds);
    }
    std::fflush(stdout);
  }
  std::string fault;
  if (!savePack(*pack, options.makePackPath, &fault)) {
    std::fprintf(stderr, "aura-tactics: %s\n", fault.c_str());
    return 1;
  }
  std::printf("%d of %d stages proved; their pars and proofs are in %s\n", provedCount,
              pack->manifest.stageCount, options.makePackPath.c_str());
  return provedCount == pack->manifest.stageCount ? 0 : 1;
}

}  // namespace

int makePackTool() {
  const std::string content = workingDirectory();
  const std::string& dir = options.makePackDir;
  if (!enterDirectory(dir.c_str())) {
    std::fprintf(stderr, "aura-tactics: cannot enter %s\n", dir.c_str());
    return 1;
  }
  unmountPack();
  readConfiguration();
  char message[512];
  if (!checkContent(message, sizeof message)) {
    std::fprintf(stderr, "aura-tactics: %s/%s\n", dir.c_str(), message);
    return 1;
  }
  Pack pack;
  std::string text, fault;
  // A pack.ini beside the stages gives the name, author and description, and the pars proved
  // before with their proofs beside the stages (proofs/stage-N.rec, the recordings that clear
  // them, which go into the pack as its solutions/stage-N.rec).
  if (fileExists(packManifestName)) {
    PackManifest given;
    if (readWholeFile(packManifestName, &text) != fileOk) {
      std::fprintf(stderr, "aura-tactics: %s/%s: cannot read it\n", dir.c_str(), packManifestName);
      return 1;
    }
    if (!parseManifest(text, &given, &fault, false)) {
      std::fprintf(stderr, "aura-tactics: %s/%s\n", dir.c_str(), fault.c_str());
      return 1;
    }
    pack.manifest = given;
  } else {
    const size_t slash = dir.find_last_of('/');
    pack.manifest.name = slash == std::string::npos ? dir : dir.substr(slash + 1);
  }
  pack.manifest.formatVersion = packFormatVersion;
  pack.manifest.gameVersion = gameVersion();
  pack.manifest.stageCount = stageCount;
  for (const std::string& name : stageDataNames()) {
    if (!readStageData(name, &text)) {
      std::fprintf(stderr, "aura-tactics: %s/%s: cannot read it\n", dir.c_str(), name.c_str());
      return 1;
    }
    pack.entries.push_back(ZipEntry{name, text});
  }
  if (!pack.manifest.pars.empty() && !options.prove) {
    if (pack.manifest.pars.size() != static_cast<size_t>(stageCount)) {
      std::fprintf(stderr, "aura-tactics: %s/%s gives %zu pars for %d stages\n", dir.c_str(),
                   packManifestName, pack.manifest.pars.size(), stageCount);
      return 1;
    }
    // A par goes into the pack only with the recording that proves it.
    for (int32_t stage = 0; stage < stageCount; stage++) {
      if (pack.manifest.pars[static_cast<size_t>(stage)] == 0) continue;
      const std::string proof = "proofs/stage-" + std::to_string(stage + 1) + ".rec";
      uint64_t size = 0;
      if (!regularFileSize(proof.c_str(), &size) || size > maxScriptSize ||
          readWholeFile(proof.c_str(), &text) != fileOk) {
        std::fprintf(stderr, "aura-tactics: %s/%s gives stage %d a par without its proof %s\n",
                     dir.c_str(), packManifestName, stage + 1, proof.c_str());
        return 1;
      }
      pack.entries.push_back(ZipEntry{parProofName(stage), text});
    }
  }
  if (!savePack(pack, options.makePackPath, &fault)) {
    std::fprintf(stderr, "aura-tactics: %s\n", fault.c_str());
    return 1;
  }
  std::printf("packed %d stage%s of %s into %s\n", stageCount, stageCount == 1 ? "" : "s",
              dir.c_str(), options.makePackPath.c_str());
  return options.prove ? provePack(&pack, content) : 0;
}

int listPacksTool() {
  // The content folder is the working directory by now; a folder of thousands is no game's.
  const std::string packs = joinPath(workingDirectory(), "packs");
  std::vector<std::string> paths;
  std::vector<FolderFile> files;
  if (listFolderFiles(packs, 4096, &files)) {
    for (const FolderFile& file : files) {
      const size_t dot = file.name.rfind('.');
      if (dot != std::string::npos && file.name.substr(dot) == ".zip")
        paths.push_back(joinPath(packs, file.name));
    }
  }
  const std::string data = dataFolder();
  const std::string own = data.empty() ? "" : joinPath(data, ownPackName);
  if (!own.empty() && fileExists(own.c_str())) paths.push_back(own);
  if (paths.empty()) {
    std::printf("no stage packs in %s\n", shownPath(packs).c_str());
    return 0;
  }
  std::printf("stage packs (play one with --pack FILE):\n");
  for (const std::string& path : paths) {
    Pack pack;
    std::string fault;
    if (openPack(path, &pack, &fault)) {
      std::printf("  %s  \"%s\", %d stage%s\n", shownPath(path).c_str(),
                  printableText(pack.manifest.name).c_str(), pack.manifest.stageCount,
                  pack.manifest.stageCount == 1 ? "" : "s");
    } else {
      std::printf("  %s  (%s)\n", shownPath(path).c_str(), printableText(fault).c_str());
    }
  }
  return 0;
}

std::string contentHash() {
  Sha256 hash;
  sha256Start(&hash);
  std::string bytes;
  for (const std::string& name : stageDataNames()) {
    if (!readStageData(name, &bytes)) return "";
    // Name and length first: the same bytes split otherwise between the files differ.
    char head[64];
    // A 12-character name with 300 bytes gives "12 300 ". The closing space keeps the length apart
    // from a name that starts with a digit, and two 64-bit numbers fit easily in 64 characters.
    std::snprintf(head, sizeof head, "%zu %zu ", name.size(), bytes.size());
    sha256Add(&hash, head, std::strlen(head));
    sha256Add(&hash, name.data(), name.size());
    sha256Add(&hash, bytes.data(), bytes.size());
  }
  return sha256Hex(&hash);
}

std::vector<int32_t> contentPars() {
  if (const Pack* pack = mountedPack()) return pack->manifest.pars;
  // The content folder's own stages: the pars of the shipped pack made of them, when its stage
  // data is the folder's byte for byte.
  Pack shipped;
  std::string fault, bytes;
  if (!fileExists(shippedPackPath) || !openPack(shippedPackPath, &shipped, &fault) ||
      shipped.manifest.pars.size() != static_cast<size_t>(stageCount))
    return {};
  for (const std::string& name : stageDataNames()) {
    const ZipEntry* entry = findPackEntry(shipped, name.c_str());
    if (!entry || !readStageData(name, &bytes) || bytes != entry->bytes) return {};
  }
  return shipped.manifest.pars;
}

std::string contentLabel() {
  if (const Pack* pack = mountedPack())
    return "the pack " + printableText(pack->path) + " (\"" + printableText(pack->manifest.name) +
           "\")";
  return "the content folder " + printableText(workingDirectory());
}
