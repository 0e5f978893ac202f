// The Windows clipboard: text handed over as CF_UNICODETEXT in memory the clipboard then owns.
#include <cstring>

#include "platform/win32/win32_drivers.h"

bool copyToWindowsClipboard(HWND owner, const char* text) {
  if (!owner || !OpenClipboard(owner)) return false;
  const std::wstring wide = wideText(text);
  const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  bool copied = false;
  if (EmptyClipboard()) {
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
      if (void* place = GlobalLock(memory)) {
        std::memcpy(place, wide.c_str(), bytes);
        GlobalUnlock(memory);
        copied = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
      }
      // Once set, the memory is the clipboard's; otherwise it is still ours to free.
      if (!copied) GlobalFree(memory);
    }
  }
  CloseClipboard();
  return copied;
}
