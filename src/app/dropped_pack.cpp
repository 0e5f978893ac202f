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
#include "screens/overlay.h"
#include "stage/stage.h"
#include "world/world.h"

namespace {

// The reason on stderr, and over the picture for a few seconds with the pack named by its file
// name (a player who started the game from the desktop sees no stderr).
void refuse(const std::string& path, std::string reason) {
  std::fprintf(stderr, "aura-tactics: %s\n", reason.c_str());
  const size_t slash = path.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (size_t at = reason.find(path); !path.empty() && at != std::string::npos;
       at = reason.find(path, at + name.size()))
    reason.replace(at, path.size(), name);
  if (reason.find(name) == std::string::npos) reason = name + ": " + reason;
  showNotice(reason.c_str());
}

}  // namespace

void playDroppedPack(const std::string& dropped) {
  const std::string path = dropped.empty() ? options.packPath : dropped;
  if (path.empty()) return;
  std::optional<Pack> previous;
  if (const Pack* pack = mountedPack()) previous = *pack;
  std::string fault;
  if (!mountPackFile(path, &fault)) {
    refuse(path, fault);
    return;
  }
  readConfiguration();
  char message[512];
  if (!checkContent(message, sizeof message)) {
    // The stages go back to what they were and play goes on untouched, as after a pack that does
    // not open: nothing of the drop reaches the run, so its recording needs no word of it.
    refuse(path, message);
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
