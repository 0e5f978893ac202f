// Control bytes and broken UTF-8 of a message written out as "\xNN", and JSON strings.
#include "platform/printable_text.h"

#include <cstdio>

namespace {

// The length of the well-formed UTF-8 sequence at text[at] that is no control, or 0.
size_t letterLength(std::string_view text, size_t at) {
  const unsigned char first = static_cast<unsigned char>(text[at]);
  if (first >= 0x20 && first < 0x7f) return 1;
  size_t length = first >= 0xc2 && first <= 0xdf   ? 2
                  : first >= 0xe0 && first <= 0xef ? 3
                  : first >= 0xf0 && first <= 0xf4 ? 4
                                                   : 0;
  if (length == 0 || at + length > text.size()) return 0;
  const unsigned char second = static_cast<unsigned char>(text[at + 1]);
  // The shortest form only, no surrogate halves, nothing above U+10FFFF, no C1 control.
  const unsigned char low = first == 0xe0 ? 0xa0 : first == 0xf0 ? 0x90 : 0x80;
  const unsigned char high = first == 0xed ? 0x9f : first == 0xf4 ? 0x8f : 0xbf;
  if (second < low || second > high || (first == 0xc2 && second < 0xa0)) return 0;
  for (size_t i = 2; i < length; i++) {
    const unsigned char next = static_cast<unsigned char>(text[at + i]);
    if (next < 0x80 || next > 0xbf) return 0;
  }
  return length;
}

}  // namespace

std::string printableText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const size_t length = letterLength(text, at);
    if (length > 0) {
      shown.append(text.substr(at, length));
      at += length;
      continue;
    }
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(text[at]));
    shown += escaped;
    at++;
  }
  return shown;
}

std::string jsonText(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}
