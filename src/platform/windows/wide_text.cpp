// UTF-8 to UTF-16 and back through the system's own conversions.
#include "platform/windows/wide_text.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// Both directions call the system twice, once to measure and once to fill a string of that size,
// and stop at the first null character.
std::wstring wideText(const std::string& text) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  // The length counts the terminator, so 1 is empty text and 0 a failed conversion.
  if (length <= 1) return std::wstring();
  std::wstring wide(static_cast<size_t>(length - 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), length);
  return wide;
}

std::string utf8Text(const wchar_t* text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return std::string();
  std::string narrow(static_cast<size_t>(length - 1), '\0');
  // Writes length bytes, the last being the null already at narrow[length - 1].
  WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
  return narrow;
}
