// Fuzz target of the stage pack reader: the input is a zip file. A pack that is taken is written
// again and read back to the same entries, then mounted and checked by the stage reader.
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"
#include "pack/pack.h"
#include "stage/stage.h"
#include "world/world.h"

int fuzzPack(const uint8_t* data, size_t size) {
  fuzzing::InputTimer timer;
  Pack pack;
  std::string fault;
  if (!readPack(data, size, "fuzz.zip", &pack, &fault)) {
    FUZZ_CHECK(fault.rfind("fuzz.zip: ", 0) == 0 && pack.entries.empty());
    return 0;
  }
  size_t total = 0;
  for (const ZipEntry& entry : pack.entries) {
    FUZZ_CHECK(zipNameFault(entry.name) == nullptr);
    FUZZ_CHECK(entry.bytes.size() <= maxZipEntrySize);
    total += entry.bytes.size();
  }
  FUZZ_CHECK(total <= maxZipTotalSize);
  std::string zip;
  FUZZ_CHECK(writeZip(pack.entries, &zip, &fault));
  std::vector<ZipEntry> again;
  FUZZ_CHECK(readZip(reinterpret_cast<const uint8_t*>(zip.data()), zip.size(), &again, &fault));
  FUZZ_CHECK(again.size() == pack.entries.size());
  for (size_t i = 0; i < again.size(); i++)
    FUZZ_CHECK(again[i].name == pack.entries[i].name && again[i].bytes == pack.entries[i].bytes);

  mountPack(std::move(pack));
  readConfiguration();
  char message[512];
  if (checkContent(message, sizeof message) && stageCount > 0) {
    stageIndex = 0;
    loadStage();
  }
  unmountPack();
  stageIndex = 0;
  stageCount = 0;
  resetWorld();
  return 0;
}

#ifndef AURA_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzPack(data, size);
}
#endif
