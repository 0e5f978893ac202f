// The content text reader: the C library's "%d,", "%lf," and "%s" over an in-memory copy.
#include "stage/text_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pack/pack.h"
#include "platform/files.h"

namespace {

// White space of the C locale.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Changes only ASCII letters and does not depend on the locale.
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

size_t skipBlanks(const TextReader* reader, size_t p) {
  while (p < reader->size && isBlank(reader->text[p])) p++;
  return p;
}

// Appends text[from, to) to out as a quoted, printable excerpt of at most 32 characters.
void quoteExcerpt(const TextReader* reader, size_t from, size_t to, char* out, size_t outSize) {
  size_t used = 0;
  auto put = [&](const char* piece) {
    size_t length = std::strlen(piece);
    // A piece that does not fit is left out whole, so an escape is never cut in half and out stays
    // terminated. The callers' 136 bytes are enough for the longest excerpt: 32 characters of 4
    // bytes, two quotes, three dots and the terminator make 134.
    if (used + length + 1 > outSize) return;
    std::memcpy(out + used, piece, length + 1);
    used += length;
  };
  put("\"");
  size_t shown = 0;
  for (size_t p = from; p < to && p < reader->size; p++, shown++) {
    // Tested before the 33rd character is put, so a text of exactly 32 characters gets no dots.
    if (shown == 32) {
      put("...");
      break;
    }
    unsigned char c = static_cast<unsigned char>(reader->text[p]);
    char piece[8];
    if (c == '"' || c == '\\') {
      std::snprintf(piece, sizeof piece, "\\%c", c);
    } else if (c < 0x20 || c >= 0x7f) {
      // Control and non-ASCII bytes are written as hex, a newline as \x0a, which keeps the message
      // on one line.
      std::snprintf(piece, sizeof piece, "\\x%02x", c);
    } else {
      piece[0] = static_cast<char>(c);
      piece[1] = 0;
    }
    put(piece);
  }
  put("\"");
}

// What stands at offset: a comma, a word up to the next white space or comma, or the end.
void describeFound(const TextReader* reader, size_t offset, char* out, size_t outSize) {
  if (offset >= reader->size) {
    std::snprintf(out, outSize, "the end of the file");
    return;
  }
  // Starting one past offset means at least one character is quoted. A comma is shown alone, while
  // "12a,3" is shown as "12a".
  size_t end = offset + 1;
  if (reader->text[offset] != ',') {
    while (end < reader->size && !isBlank(reader->text[end]) && reader->text[end] != ',') end++;
  }
  quoteExcerpt(reader, offset, end, out, outSize);
}

// A fault of the value syntax: "expected WHAT after "PREVIOUS" but found "TOKEN"".
void valueFault(TextReader* reader, size_t offset, const char* what) {
  char found[136];
  describeFound(reader, offset, found, sizeof found);
  char fault[readerFaultSize];
  // Both offsets are 0 until a first value has been read, and then there is nothing to name as the
  // previous value.
  if (reader->valueEnd > reader->valueStart) {
    char after[136];
    quoteExcerpt(reader, reader->valueStart, reader->valueEnd, after, sizeof after);
    std::snprintf(fault, sizeof fault, "expected %s after %s but found %s", what, after, found);
  } else {
    std::snprintf(fault, sizeof fault, "expected %s but found %s", what, found);
  }
  stopReader(reader, offset, fault);
}

// A value whose text reads but which its field cannot hold.
void rangeFault(TextReader* reader, size_t start, size_t end, const char* what) {
  char found[136];
  quoteExcerpt(reader, start, end, found, sizeof found);
  char fault[readerFaultSize];
  std::snprintf(fault, sizeof fault, "expected %s but found %s", what, found);
  stopReader(reader, start, fault);
}

// The comma right after a value is taken when it is there.
void finishValue(TextReader* reader, size_t start, size_t end) {
  // Only a comma that touches the value is taken. In "5 ,6" it stays, and the next numeric read
  // faults on it. The kept range includes the comma, so a later fault says after "5,".
  if (end < reader->size && reader->text[end] == ',') end++;
  reader->valueStart = start;
  reader->valueEnd = end;
  reader->position = end;
}

// The word must be given in lower case, as only the text's side is lowered. A text that ends too
// early does not match.
bool matchesWord(const TextReader* reader, size_t p, const char* word) {
  for (; *word; word++, p++) {
    if (p >= reader->size || lower(reader->text[p]) != *word) return false;
  }
  return true;
}

// The characters the C library's "%lf" takes from start: returns the end, or start when the
// taken characters do not make a number. Partial exponents ("1e", "1e+") are taken and ignored,
// as the library does.
size_t scanReal(const TextReader* reader, size_t start) {
  size_t p = start;
  size_t size = reader->size;
  const char* text = reader->text;
  bool sign = p < size && (text[p] == '+' || text[p] == '-');
  if (sign) p++;
  if (p < size && lower(text[p]) == 'n') {
    return matchesWord(reader, p, "nan") ? p + 3 : start;
  }
  if (p < size && lower(text[p]) == 'i') {
    if (!matchesWord(reader, p, "inf")) return start;
    p += 3;
    // An i after "inf" commits to the long form: "infinity" is taken whole, but "infix" is no
    // number at all. Any other character just ends the value after "inf".
    if (p < size && lower(text[p]) == 'i') return matchesWord(reader, p, "inity") ? p + 5 : start;
    return p;
  }
  bool hex = false, gotDigit = false, gotDot = false, gotExponent = false;
  // A leading 0 counts as a digit unless it opens "0x", where digits must still follow.
  if (p < size && text[p] == '0') {
    p++;
    if (p < size && lower(text[p]) == 'x') {
      p++;
      hex = true;
    } else {
      gotDigit = true;
    }
  }
  char exponent = hex ? 'p' : 'e';
  for (; p < size; p++) {
    char c = text[p];
    // After a hex exponent letter only decimal digits go on, since the exponent of a hex real is
    // written in decimal.
    if (isDigit(c) || (hex && !gotExponent && isHexDigit(c))) {
      // A sign is allowed only directly behind the exponent letter: "1e-5" is taken whole, "1e5-2"
      // only up to the second minus.
      gotDigit = true;
    } else if (gotExponent && lower(text[p - 1]) == exponent && (c == '-' || c == '+')) {
    } else if (gotDigit && !gotExponent && lower(c) == exponent) {
      // Marking the dot as seen keeps a point out of the exponent, so "1e5.2" gives "1e5" and
      // leaves ".2".
      gotExponent = gotDot = true;
    } else if (c == '.' && !gotDot) {
      gotDot = true;
    } else {
      break;
    }
  }
  // Nothing was taken beyond the sign and the "0x". A lone "." passes this test and is refused by
  // the caller, when strtod converts nothing.
  if (p - start == (sign ? 1u : 0u) + (hex ? 2u : 0u)) return start;
  return p;
}

bool readRealValue(TextReader* reader, double* value, bool position) {
  if (reader->stopped) return false;
  size_t start = skipBlanks(reader, reader->position);
  size_t end = scanReal(reader, start);
  double read = 0;
  if (end > start) {
    // Convert exactly the characters taken, as the library converts its own copy of them.
    char saved = reader->text[end];
    // Without this cut strtod could read past the scanned end, for instance the whole of "nan(1)"
    // where the scan took "nan". At the end of the text the byte written is text[size], hence the
    // extra byte of the buffer. It is put back at once, because it may belong to the next value.
    reader->text[end] = 0;
    char* converted = nullptr;
    read = std::strtod(reader->text + start, &converted);
    reader->text[end] = saved;
    if (converted == reader->text + start) end = start;
  }
  if (end == start) {
    valueFault(reader, start, "a number");
    return false;
  }
  // Infinity and NaN are refused here and pass when position is false. On a fault neither value
  // nor the reader's position changes.
  if (position && !(std::isfinite(read) && read >= -1e9 && read <= 1e9)) {
    rangeFault(reader, start, end, "a position between -1e9 and 1e9");
    return false;
  }
  finishValue(reader, start, end);
  *value = read;
  return true;
}

}  // namespace

void openReaderOnText(TextReader* reader, const char* name, char* text, size_t size) {
  // Notepad and other Windows editors start a UTF-8 file with a byte-order mark: no part of the
  // text, so lines and columns count from after it.
  if (size >= 3 && std::memcmp(text, "\xef\xbb\xbf", 3) == 0) {
    // Text and size move together, so the terminator still lands behind the original last byte: 10
    // bytes with a mark give size 7, and the zero goes to byte 10 of the buffer.
    text += 3;
    size -= 3;
  }
  *reader = TextReader{};
  reader->name = name;
  reader->text = text;
  reader->size = size;
  text[size] = 0;
}

bool contentFileSize(const char* name, uint64_t* size) {
  // While a pack is mounted the folder is not consulted, even for a name the pack lacks. In that
  // case size is left unwritten.
  if (const Pack* pack = mountedPack()) {
    const ZipEntry* entry = findPackEntry(*pack, name);
    if (entry) *size = entry->bytes.size();
    return entry != nullptr;
  }
  return regularFileSize(name, size);
}

FileStatus openReader(TextReader* reader, const char* name, char* buffer, size_t capacity) {
  // An empty reader comes first, so that a fault found before any text is loaded has a name and
  // the place 1:1. This writes buffer[0], so capacity must be at least 1.
  openReaderOnText(reader, name, buffer, 0);
  size_t size = 0;
  // One byte more than the largest allowed size is let in, which is how a file that is too large
  // is recognised below. The last byte of capacity is kept for the terminator.
  const size_t room = std::min(capacity - 1, maxContentFileSize + 1);
  // A mounted pack holds the stage data: its entries stand in for the content folder's files.
  const Pack* pack = mountedPack();
  if (pack) {
    // Only the pointer is kept, so the pack's path must outlive the reader's use in messages.
    reader->packName = pack->path.c_str();
    const ZipEntry* entry = findPackEntry(*pack, name);
    if (!entry) {
      stopReader(reader, 0, "expected an entry of the pack but found none");
      return fileMissing;
    }
    size = std::min(entry->bytes.size(), room);
    std::memcpy(buffer, entry->bytes.data(), size);
  } else if (readFileInto(name, buffer, room, &size) != fileOk) {
    stopReader(reader, 0, "expected a readable file but found none");
    return fileMissing;
  }
  if (size > maxContentFileSize) {
    char fault[readerFaultSize];
    std::snprintf(fault, sizeof fault,
                  "expected a file of at most %zu bytes but found a larger one",
                  maxContentFileSize);
    stopReader(reader, 0, fault);
    return fileTooLarge;
  }
  openReaderOnText(reader, name, buffer, size);
  // openReaderOnText clears the whole reader, so the pack name has to be set again.
  reader->packName = pack ? pack->path.c_str() : nullptr;
  return fileRead;
}

// Digits end the value, whatever follows: "3.5" reads as 3, and the next readInteger faults on
// ".5".
bool readInteger(TextReader* reader, int32_t* value) {
  if (reader->stopped) return false;
  size_t start = skipBlanks(reader, reader->position);
  size_t p = start;
  bool negative = false;
  if (p < reader->size && (reader->text[p] == '+' || reader->text[p] == '-')) {
    negative = reader->text[p] == '-';
    p++;
  }
  size_t digits = p;
  uint64_t magnitude = 0;
  for (; p < reader->size && isDigit(reader->text[p]); p++) {
    // The magnitude stops growing once it is above 2^32, far from overflowing 64 bits, but the
    // remaining digits are still passed over so that the fault quotes the whole number.
    if (magnitude <= (1ull << 32)) magnitude = magnitude * 10 + (reader->text[p] - '0');
  }
  if (p == digits) {
    valueFault(reader, start, "an integer");
    return false;
  }
  // The negative side reaches one further: -2147483648 is accepted, 2147483648 is not.
  if (magnitude > (negative ? 2147483648ull : 2147483647ull)) {
    rangeFault(reader, start, p, "an integer of at most 32 bits");
    return false;
  }
  finishValue(reader, start, p);
  // Negated in 64 bits, because 2147483648 has no positive form in 32.
  int64_t signedValue =
      negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  *value = static_cast<int32_t>(signedValue);
  return true;
}

bool readReal(TextReader* reader, double* value) {
  return readRealValue(reader, value, false);
}
bool readPosition(TextReader* reader, double* value) {
  return readRealValue(reader, value, true);
}

// Only white space ends a word, so a comma is part of it: "a,b" is one name. A refused word leaves
// name untouched.
bool readWord(TextReader* reader, char* name, size_t nameSize) {
  if (reader->stopped) return false;
  size_t start = skipBlanks(reader, reader->position);
  if (start >= reader->size) {
    valueFault(reader, start, "a file name");
    return false;
  }
  size_t end = start;
  while (end < reader->size && !isBlank(reader->text[end])) end++;
  size_t length = end - start;
  // The terminator needs a byte too: a nameSize of 16 takes at most 15 characters.
  if (length + 1 > nameSize) {
    char found[136];
    quoteExcerpt(reader, start, end, found, sizeof found);
    char fault[readerFaultSize];
    std::snprintf(fault, sizeof fault,
                  "expected a file name of at most %zu characters but found %s (%zu characters)",
                  nameSize - 1, found, length);
    stopReader(reader, start, fault);
    return false;
  }
  std::memcpy(name, reader->text + start, length);
  name[length] = 0;
  reader->valueStart = start;
  reader->valueEnd = end;
  reader->position = end;
  return true;
}

void stopReader(TextReader* reader, size_t offset, const char* fault) {
  // The first fault wins; later ones would only follow from it.
  if (reader->stopped) return;
  reader->stopped = true;
  reader->faultOffset = offset;
  std::snprintf(reader->fault, sizeof reader->fault, "%s", fault);
}

void lineAndColumn(const TextReader* reader, size_t offset, int32_t* line, int32_t* column) {
  int64_t lines = 1;
  size_t lineStart = 0;
  for (size_t p = 0; p < offset && p < reader->size; p++) {
    if (reader->text[p] == '\n') {
      lines++;
      lineStart = p + 1;
    }
  }
  *line = static_cast<int32_t>(lines);
  *column = static_cast<int32_t>(offset - lineStart + 1);
}

// The place is worked out from the text now, so the buffer must still hold this reader's file.
void formatFault(const TextReader* reader, char* message, size_t messageSize) {
  int32_t line = 0, column = 0;
  lineAndColumn(reader, reader->faultOffset, &line, &column);
  // An entry of a pack is named after the pack's file: "PACK/ENTRY:LINE:COLUMN".
  std::snprintf(message, messageSize, "%s%s%s:%d:%d: %s", reader->packName ? reader->packName : "",
                reader->packName ? "/" : "", reader->name ? reader->name : "", line, column,
                reader->fault);
}
