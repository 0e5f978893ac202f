// A stage pack dropped onto the window (or the page) while the game runs.
#pragma once

#include <string>

// A file dropped onto the window ("" in a replay: the --pack file): mounted and played from its
// first stage. A pack that is refused leaves the stages and play as they were, with a message.
void playDroppedPack(const std::string& dropped);
