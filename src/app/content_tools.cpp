// The content tools of the command line: the stage check, a stage as text and a stage's picture.
#include "app/content_tools.h"

#include <cstdio>

#include "app/options.h"
#include "app/prove_tool.h"
#include "app/stage_picture.h"
#include "platform/backend.h"
#include "stage/stage.h"

bool contentToolAsked() {
  return options.check || options.dump || options.render;
}

int runContentTool() {
  readConfiguration();
  if (options.check && options.prove) return runProveCheck();
  if (options.check || options.dump)
    return options.check ? runStageCheck() : dumpStage(options.dumpIndex);
  char fault[512];
  if (!checkContent(fault, sizeof fault)) {
    std::fprintf(stderr, "aura-tactics: %s\n", fault);
    return 1;
  }
  // The picture is drawn through the surfaces of a display that shows nothing.
  if (!startBackend("headless", BackendSettings{})) return 1;
  int status =
      renderStagePicture(options.renderIndex, options.renderPath.c_str(), options.renderShrink);
  stopBackend();
  return status;
}
