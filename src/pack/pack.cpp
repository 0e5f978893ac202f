// Stage packs: the manifest, the checks of a pack's entries, reading, saving and the mounted pack.
#include "pack/pack.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/files.h"
#include "platform/printable_text.h"

#ifndef AURA_VERSION
// Stands in when the build defines no version, so gameVersion has a string to return.
#define AURA_VERSION "unknown"
#endif

namespace {

// The one pack mounted for the whole program; empty means none. mountedPack and
// mountedPackForEditing hand out pointers into it, which must not be used after unmountPack.
std::optional<Pack> mounted;

// A fault quotes the pack's own text: bytes a terminal would take as controls are written out.
bool fail(std::string* fault, const std::string& text) {
  *fault = printableText(text);
  return false;
}

// Also drops a '\r' at the end, so manifests with Windows line ends read the same.
std::string trim(const std::string& text) {
  size_t start = 0, end = text.size();
  while (start < end && (text[start] == ' ' || text[start] == '\t')) start++;
  while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r'))
    end--;
  return text.substr(start, end - start);
}

// A whole decimal number from 0 to 1000000.
bool readCount(const std::string& text, int32_t* value) {
  // Seven digits are enough for 1000000 and keep the sum far from overflowing; 9999999 passes here
  // and is refused by the range test below.
  if (text.empty() || text.size() > 7) return false;
  int32_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  if (number > 1000000) return false;
  *value = number;
  return true;
}

// The first number of the configuration, read as the stage reader reads it: blanks, then digits.
bool configurationCount(const std::string& text, int32_t* count) {
  // Skips a UTF-8 byte order mark, which would otherwise stand in front of the first digit.
  size_t p = text.compare(0, 3, "\xef\xbb\xbf") == 0 ? 3 : 0;
  while (p < text.size() && std::strchr(" \t\r\n\v\f", text[p]) && text[p]) p++;
  // Takes up to eight digits, one more than readCount accepts, so "12345678" is refused instead of
  // being cut to a shorter number. With no digit the empty text is refused as well.
  size_t start = p;
  while (p < text.size() && p - start < 8 && text[p] >= '0' && text[p] <= '9') p++;
  return readCount(text.substr(start, p - start), count);
}

// No pars means no line at all, because parseManifest refuses a "par =" without numbers.
std::string parLine(const std::vector<int32_t>& pars) {
  if (pars.empty()) return "";
  std::string line = "par = ";
  for (size_t i = 0; i < pars.size(); i++) line += (i ? ", " : "") + std::to_string(pars[i]);
  return line + "\n";
}

}  // namespace

const char* gameVersion() {
  return AURA_VERSION;
}

// Reads KEY = VALUE rows in any order and stops at the first fault, which leaves *manifest partly
// filled. Required keys are looked at only after all rows, so with complete false each row is
// still checked but none has to be there.
bool parseManifest(const std::string& text, PackManifest* manifest, std::string* fault,
                   bool complete) {
  *manifest = PackManifest{};
  constexpr int32_t keyCount = 7;
  // seen, keys and the switch cases share one index. A new key needs a place in all three, and the
  // tests at the end rely on 0 being the format and 5 the stage count.
  bool seen[keyCount] = {};
  static const char* const keys[keyCount] = {"format", "name",   "author", "description",
                                             "game",   "stages", "par"};
  size_t at = text.compare(0, 3, "\xef\xbb\xbf") == 0 ? 3 : 0;
  for (int32_t line = 1; at < text.size(); line++) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string row = trim(text.substr(at, end - at));
    // Moved on before any continue, so skipped rows cannot hold the loop in place.
    at = end + 1;
    const std::string where = std::string(packManifestName) + ":" + std::to_string(line) + ": ";
    if (row.empty() || row[0] == '#' || row[0] == ';' || row == "[pack]") continue;
    const size_t equals = row.find('=');
    if (equals == std::string::npos)
      return fail(fault, where + "expected KEY = VALUE but found \"" + row.substr(0, 40) + "\"");
    // Only the first '=' splits the row, so a value may hold more of them.
    const std::string key = trim(row.substr(0, equals)), value = trim(row.substr(equals + 1));
    int32_t k = 0;
    while (k < keyCount && key != keys[k]) k++;
    if (k == keyCount) return fail(fault, where + "unknown key \"" + key.substr(0, 40) + "\"");
    if (seen[k]) return fail(fault, where + "the key \"" + key + "\" is there twice");
    seen[k] = true;
    if (value.size() > 400) return fail(fault, where + "the value of \"" + key + "\" is too long");
    switch (k) {
      case 0:
        if (!readCount(value, &manifest->formatVersion))
          return fail(fault, where + "expected a format version but found \"" + value + "\"");
        break;
      case 1:
        manifest->name = value;
        break;
      case 2:
        manifest->author = value;
        break;
      case 3:
        manifest->description = value;
        break;
      case 4:
        manifest->gameVersion = value;
        break;
      case 5:
        if (!readCount(value, &manifest->stageCount) || manifest->stageCount < 1)
          return fail(fault,
                      where + "expected a stage count of at least 1 but found \"" + value + "\"");
        break;
      case 6:
        // Frames per stage, separated by commas: "par = 532, 459, 0".
        for (size_t from = 0; from <= value.size();) {
          // The last number ends at the end of the value. As from may equal the size, "532," leads
          // to one more, empty item, which readCount refuses; so does an empty value.
          size_t comma = value.find(',', from);
          if (comma == std::string::npos) comma = value.size();
          int32_t frames = 0;
          if (!readCount(trim(value.substr(from, comma - from)), &frames) ||
              manifest->pars.size() >= 1000)
            return fail(fault, where + "expected frames per stage, separated by commas, but found \"" +
                                   value.substr(0, 40) + "\"");
          manifest->pars.push_back(frames);
          from = comma + 1;
        }
        break;
    }
  }
  if (!complete) return true;
  // Asks whether the key was there rather than looking at the number, so a missing format and
  // "format = 0" get different messages.
  if (!seen[0]) return fail(fault, std::string(packManifestName) + ": no format version");
  if (manifest->formatVersion != packFormatVersion)
    return fail(fault, std::string(packManifestName) + ": format version " +
                           std::to_string(manifest->formatVersion) +
                           " is unknown; this game reads version " +
                           std::to_string(packFormatVersion));
  if (!seen[5]) return fail(fault, std::string(packManifestName) + ": no stage count (stages = N)");
  return true;
}

// Writes the form parseManifest reads. A fresh PackManifest has format version 0 and stage count
// 0, both refused on a complete read, so the caller sets them first.
std::string formatManifest(const PackManifest& manifest) {
  // Values are single lines: a line break in one would start a key of its own.
  auto line = [](const std::string& value) {
    std::string out = value;
    for (char& c : out)
      if (c == '\n' || c == '\r') c = ' ';
    return out;
  };
  return "[pack]\nformat = " + std::to_string(manifest.formatVersion) +
         "\nname = " + line(manifest.name) + "\nauthor = " + line(manifest.author) +
         "\ndescription = " + line(manifest.description) +
         "\ngame = " + line(manifest.gameVersion) +
         "\nstages = " + std::to_string(manifest.stageCount) + "\n" + parLine(manifest.pars);
}

// The index counts from 0 and the file names from 1: index 0 gives "solutions/stage-1.rec".
std::string parProofName(int32_t stageIndex) {
  return "solutions/stage-" + std::to_string(stageIndex + 1) + ".rec";
}

// The pointer leads into pack.entries, so adding an entry, as putPackEntry may do, can leave it
// dangling.
const ZipEntry* findPackEntry(const Pack& pack, const char* name) {
  for (const ZipEntry& entry : pack.entries)
    if (entry.name == name) return &entry;
  return nullptr;
}

// An existing entry is overwritten in place and keeps its position. Setting pack.ini here does not
// update pack->manifest; checkPack does that.
void putPackEntry(Pack* pack, const std::string& name, const std::string& bytes) {
  for (ZipEntry& entry : pack->entries) {
    if (entry.name == name) {
      entry.bytes = bytes;
      return;
    }
  }
  pack->entries.push_back(ZipEntry{name, bytes});
}

// Parses the pack.ini entry into pack->manifest, replacing what was there, and then holds it
// against the configuration. Entries must be filled in before the call.
bool checkPack(Pack* pack, std::string* fault) {
  const ZipEntry* manifest = findPackEntry(*pack, packManifestName);
  if (!manifest) return fail(fault, "no manifest pack.ini: not a stage pack");
  if (!parseManifest(manifest->bytes, &pack->manifest, fault)) return false;
  const ZipEntry* configuration = findPackEntry(*pack, packConfigurationName);
  if (!configuration) return fail(fault, "no configuration gamedata.txt");
  int32_t count = 0;
  if (!configurationCount(configuration->bytes, &count))
    return fail(fault, "gamedata.txt:1:1: expected a stage count");
  if (count != pack->manifest.stageCount)
    return fail(fault, "pack.ini says " + std::to_string(pack->manifest.stageCount) +
                           " stages but gamedata.txt holds " + std::to_string(count));
  // Pars may be missing altogether, but a list must have one number per stage so that it can be
  // indexed by stage.
  if (!pack->manifest.pars.empty() &&
      pack->manifest.pars.size() != static_cast<size_t>(pack->manifest.stageCount))
    return fail(fault, "pack.ini gives " + std::to_string(pack->manifest.pars.size()) +
                           " pars for " + std::to_string(count) + " stages");
  return true;
}

// The inner message is gathered in why so that the path can be put in front of it. On failure
// *pack is reset, path included.
bool readPack(const uint8_t* data, size_t size, const std::string& path, Pack* pack,
              std::string* fault) {
  *pack = Pack{};
  pack->path = path;
  std::string why;
  if (!readZip(data, size, &pack->entries, &why) || !checkPack(pack, &why)) {
    *pack = Pack{};
    return fail(fault, path + ": " + why);
  }
  return true;
}

// A fault up to the size check leaves *pack as it was; from readPack on it is replaced or emptied.
bool openPack(const std::string& path, Pack* pack, std::string* fault) {
  uint64_t fileSize = 0;
  if (!regularFileSize(path.c_str(), &fileSize))
    return fail(fault, path + ": cannot read the pack");
  // One byte more than the cap shows a file that grew past it since it was asked.
  std::string bytes(static_cast<size_t>(std::min<uint64_t>(fileSize, maxZipFileSize)) + 1, '\0');
  size_t size = 0;
  if (readFileInto(path.c_str(), bytes.data(), bytes.size(), &size) != fileOk)
    return fail(fault, path + ": cannot read the pack");
  if (size > maxZipFileSize)
    return fail(fault,
                path + ": the file is larger than " + std::to_string(maxZipFileSize) + " bytes");
  return readPack(reinterpret_cast<const uint8_t*>(bytes.data()), size, path, pack, fault);
}

bool savePack(const Pack& pack, const std::string& path, std::string* fault) {
  // The manifest first, so that a look at the start of the file shows what it is.
  std::vector<ZipEntry> entries;
  // Written anew from pack.manifest, and the pack.ini entry is skipped below. Changes to the
  // manifest must therefore be made in the struct, and comments in the old text are not kept.
  entries.push_back(ZipEntry{packManifestName, formatManifest(pack.manifest)});
  for (const ZipEntry& entry : pack.entries)
    if (entry.name != packManifestName) entries.push_back(entry);
  std::string zip, why;
  // The whole zip is built in memory before the file is touched, so a fault here leaves an
  // existing file alone.
  if (!writeZip(entries, &zip, &why)) return fail(fault, path + ": " + why);
  int error = 0;
  if (!writeFileReplacing(path.c_str(), zip.data(), zip.size(), &error))
    return fail(fault, path + ": cannot write the pack: " + std::strerror(error));
  return true;
}

// Takes over the pack and drops the one mounted before, so entry pointers found in the earlier
// pack must not be used afterwards.
void mountPack(Pack pack) {
  mounted = std::move(pack);
}
void unmountPack() {
  mounted.reset();
}
const Pack* mountedPack() {
  return mounted ? &*mounted : nullptr;
}
// Changes through this pointer act on the mounted pack at once and are not checked again; call
// checkPack where entries and manifest have to agree.
Pack* mountedPackForEditing() {
  return mounted ? &*mounted : nullptr;
}
