// Stage packs: one zip file with a manifest "pack.ini", the configuration "gamedata.txt" and the
// stage files it names. A pack mounted with mountPack stands in for the content folder's stage
// data: the stage reader takes its files from the pack's entries (pictures and sounds still come
// from the content folder).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pack/zip.h"

constexpr int32_t packFormatVersion = 1;
constexpr char packManifestName[] = "pack.ini";
constexpr char packConfigurationName[] = "gamedata.txt";

struct PackManifest {
  int32_t formatVersion = 0;
  std::string name;
  std::string author;
  std::string description;
  std::string gameVersion;  // the version of the game the pack was made with
  int32_t stageCount = 0;
  // Per stage, the play frames of the fastest clear the solver proved (its recording is the
  // entry "solutions/stage-N.rec", N from 1); 0 where none was proved. Empty: no pars.
  std::vector<int32_t> pars;
};

// The entry of a pack that holds the proof of stage index's par.
std::string parProofName(int32_t stageIndex);

struct Pack {
  std::string path;  // the file it was read from, for messages
  PackManifest manifest;
  std::vector<ZipEntry> entries;
};

// Reads the manifest text; on a fault returns false with "pack.ini:LINE: ..." in *fault. Unless
// complete is false (the manifest beside a folder's stages, which --make-pack fills in) it must
// give this format version and a stage count.
bool parseManifest(const std::string& text, PackManifest* manifest, std::string* fault,
                   bool complete = true);
std::string formatManifest(const PackManifest& manifest);
// Checks a pack's entries: a manifest of this format version, a configuration whose stage count
// is the manifest's.
bool checkPack(Pack* pack, std::string* fault);
// Reads and checks a pack from bytes or from a file; a fault names the file.
bool readPack(const uint8_t* data, size_t size, const std::string& path, Pack* pack,
              std::string* fault);
bool openPack(const std::string& path, Pack* pack, std::string* fault);
// Writes the pack as a deflated zip, manifest first, by a temporary file and a rename.
bool savePack(const Pack& pack, const std::string& path, std::string* fault);
const ZipEntry* findPackEntry(const Pack& pack, const char* name);
// Sets an entry's bytes, adding the entry when the pack lacks it.
void putPackEntry(Pack* pack, const std::string& name, const std::string& bytes);

// The pack the stage reader reads from; null when it reads the content folder.
void mountPack(Pack pack);
void unmountPack();
const Pack* mountedPack();
Pack* mountedPackForEditing();
