// The system's clipboard, where the running backend has one: the backend installs its writer as
// it starts and takes it away as it stops. Headless runs have none; the page copies by itself.
#pragma once

// Puts UTF-8 text on the clipboard; false when the system refuses it.
using ClipboardWriter = bool (*)(const char* text);

// The running backend's writer, or nullptr for none.
void installClipboard(ClipboardWriter writer);
bool hasClipboard();
// False when there is no clipboard or the system refused the text.
bool copyToClipboard(const char* text);
