// A dropped stage pack: mounted, checked, recorded, and played from its first stage.
#include "app/dropped_pack.h"

#include <cstdio>
#include <optional>

#include "app/options.h"
#include "app/pack_tools.h"
#include "app/run_record.h"
#include "app/scenes.h"
#include "input/recorder.h"
#include "pack/pack.h"
#include "platform/printable_text.h"
#include "stage/stage.h"
#include "world/world.h"

void playDroppedPack(const std::string& dropped) {
  const std::string path = dropped.empty() ? options.packPath : dropped;
  if (path.empty()) return;
  std::optional<Pack> previous;
  if (const Pack* pack = mountedPack()) previous = *pack;
  std::string fault;
  if (!mountPackFile(path, &fault)) {
    std::fprintf(stderr, "aura-tactics: %s\n", printableText(fault).c_str());
    return;
  }
  readConfiguration();
  char message[512];
  if (!checkContent(message, sizeof message)) {
    // The stages go back to what they were and play goes on untouched, as after a pack that does
    // not open: nothing of the drop reaches the run, so its recording needs no word of it.
    std::fprintf(stderr, "aura-tactics: %s\n", printableText(message).c_str());
    if (previous) {
      mountPack(std::move(*previous));
    } else {
      unmountPack();
    }
    readConfiguration();
    return;
  }
  recordDrop();
  noteDroppedContent();
  restartAtStage(0);
}
