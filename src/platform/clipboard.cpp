// The clipboard routine the running backend installed.
#include "platform/clipboard.h"

namespace {

ClipboardWriter clipboardWriter = nullptr;

}  // namespace

void installClipboard(ClipboardWriter writer) {
  clipboardWriter = writer;
}

bool hasClipboard() {
  return clipboardWriter != nullptr;
}

bool copyToClipboard(const char* text) {
  return clipboardWriter && clipboardWriter(text);
}
