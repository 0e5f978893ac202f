// Fuzz target of the link reader. The first byte says what the rest is: 'P' a pack's entries as a
// link carries them, 'R' a run's recording with its clock steps; anything else makes the whole
// input a link's text. What is taken is made into a link again and reads back the same.
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"
#include "pack/link.h"
#include "pack/pack.h"

namespace {

void checkPackTaken(const Pack& pack) {
  size_t total = 0;
  for (const ZipEntry& entry : pack.entries) {
    FUZZ_CHECK(zipNameFault(entry.name) == nullptr);
    total += entry.bytes.size();
  }
  FUZZ_CHECK(total <= maxLinkPayload);
  FUZZ_CHECK(findPackEntry(pack, packManifestName) != nullptr);
}

void checkRunTaken(const std::string& run) {
  FUZZ_CHECK(run.size() <= maxLinkRecording);
}

}  // namespace

int fuzzLink(const uint8_t* data, size_t size) {
  fuzzing::InputTimer timer;
  const char mode = size > 0 ? static_cast<char>(data[0]) : 0;
  const std::string rest(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0),
                         size > 0 ? size - 1 : 0);
  std::string fault;
  if (mode == 'P') {
    Pack pack;
    if (!packFromLinkBytes(rest, "fuzz", &pack, &fault)) {
      FUZZ_CHECK(fault.rfind("fuzz: ", 0) == 0 && pack.entries.empty());
      return 0;
    }
    checkPackTaken(pack);
    timer.pause();
    Pack again;
    FUZZ_CHECK(packFromLinkBytes(packLinkBytes(pack), "fuzz", &again, &fault));
    FUZZ_CHECK(packLinkBytes(again) == packLinkBytes(pack));
    return 0;
  }
  if (mode == 'R') {
    std::string run, why;
    if (!expandRecording(rest, &run, &why)) {
      FUZZ_CHECK(!why.empty());
      return 0;
    }
    checkRunTaken(run);
    timer.pause();
    std::string again;
    FUZZ_CHECK(expandRecording(compactRecording(run), &again) && again == run);
    return 0;
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  LinkContents contents;
  if (!readLink(text, &contents, &fault)) {
    FUZZ_CHECK(!fault.empty());
    return 0;
  }
  FUZZ_CHECK(contents.hasPack || contents.hasRun);
  if (contents.hasPack) checkPackTaken(contents.pack);
  if (contents.hasRun) checkRunTaken(contents.run);
  timer.pause();
  // The link the game makes of what it read gives the same pack and run.
  LinkContents again;
  const std::string link = makeLink(contents.hasPack ? &contents.pack : nullptr,
                                    contents.hasRun ? &contents.run : nullptr);
  FUZZ_CHECK(readLink(link, &again, &fault));
  FUZZ_CHECK(again.hasPack == contents.hasPack && again.hasRun == contents.hasRun);
  if (contents.hasPack) FUZZ_CHECK(packLinkBytes(again.pack) == packLinkBytes(contents.pack));
  FUZZ_CHECK(again.run == contents.run);
  return 0;
}

#ifndef AURA_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzLink(data, size);
}
#endif
