// The content tools of the command line: --check, --dump-stage and --render-stage.
#pragma once

// True when the options ask for a content tool rather than the game.
bool contentToolAsked();
// Runs the tool the options ask for on the content of the working directory; the exit status.
int runContentTool();
