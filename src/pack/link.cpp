// Links that carry a stage pack or a recording: the value's bytes, the pack's entries in a link,
// and the fragment's parts.
#include "pack/link.h"

#include <cstring>
#include <vector>

#if AURA_HAVE_ZLIB
#include <zlib.h>
#endif

namespace {

// A digit's position is its 6-bit value, for writing by index and for reading by strchr. '-' and
// '_' stand for 62 and 63, so no digit clashes with the '&', '=' and '#' that readLink splits at.
constexpr char base64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
[[maybe_unused]] constexpr size_t headSize = 5;  // the version byte and the CRC-32

// Returns false so that a caller can set the message and leave in one statement; fault must not be
// null.
bool fail(std::string* fault, const std::string& text) {
  *fault = text;
  return false;
}

// Feeds bytes in from the right of bits and takes digits from the left, high bits first. Bits
// already written are not cleared; the mask with 63 hides them and the shifts push them out. The
// single byte 0xFF gives digit 63 and two bits left over, padded to 48: "_w".
[[maybe_unused]] std::string base64url(const std::string& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  uint32_t bits = 0;
  int32_t count = 0;
  // Read as unsigned, since a negative char would set all the higher bits of the accumulator.
  for (unsigned char c : bytes) {
    bits = bits << 8 | c;
    count += 8;
    while (count >= 6) {
      count -= 6;
      out += base64Digits[(bits >> count) & 63];
    }
  }
  // Two or four bits can be left over; they are filled with zeros on the right, which
  // fromBase64url checks through *tidy. No '=' padding is written.
  if (count > 0) out += base64Digits[(bits << (6 - count)) & 63];
  return out;
}

// False on a character outside the alphabet; *tidy tells whether the bits of the last digit past
// the last byte are 0, as in every link made (a cut link's seldom are).
[[maybe_unused]] bool fromBase64url(const std::string& text, std::string* bytes, bool* tidy) {
  bytes->clear();
  uint32_t bits = 0;
  int32_t count = 0;
  for (char c : text) {
    // strchr also finds the terminating zero of the alphabet, so a zero character has to be turned
    // away first.
    const char* at = c ? std::strchr(base64Digits, c) : nullptr;
    // *tidy is not set on this path and *bytes may hold a part, so the caller must look at
    // neither.
    if (!at) return false;
    bits = bits << 6 | static_cast<uint32_t>(at - base64Digits);
    count += 6;
    // Before a digit at most 6 bits wait, so one digit completes at most one byte and an if is
    // enough.
    if (count >= 8) {
      count -= 8;
      *bytes += static_cast<char>((bits >> count) & 255);
    }
  }
  *tidy = (bits & ((1u << count) - 1)) == 0;
  return true;
}

// Appends the lowest byte first whatever the machine's byte order: 0x01020304 becomes 04 03 02 01.
[[maybe_unused]] void put32(std::string* out, uint32_t value) {
  for (int32_t i = 0; i < 4; i++) *out += static_cast<char>((value >> (8 * i)) & 255);
}

// Reads what put32 wrote, from the highest byte down. The caller makes sure that four bytes exist
// from at on.
[[maybe_unused]] uint32_t get32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int32_t i = 3; i >= 0; i--) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// A whole decimal number of at most 9 digits.
bool readSize(const std::string& text, size_t* value) {
  // Nine digits stay below 2^32, so the sum cannot overflow even a 32-bit size_t.
  if (text.empty() || text.size() > 9) return false;
  size_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<size_t>(c - '0');
  }
  *value = number;
  return true;
}

// -- A recording in a link: it holds a clock line for every flip ("812 clock 13550"), which the
// link writes as the step from the clock line before it ("~17") when the line's flip follows that
// line's. The text then starts with a line "~clock"; a recording with a line that starts with '~'
// goes as it is.

constexpr char compactMark[] = "~clock\n";

// A number of 1 to 15 digits without a leading zero (what a recording writes).
bool readPlain(const std::string& text, size_t start, size_t end, uint64_t* value) {
  // A leading zero is refused because expansion writes numbers with std::to_string: "007" would
  // come back as "7" and the recording would differ. Fifteen digits fit both uint64_t and the
  // int64_t that flips are kept in.
  if (end <= start || end - start > 15 || (text[start] == '0' && end - start > 1)) return false;
  uint64_t number = 0;
  for (size_t i = start; i < end; i++) {
    if (text[i] < '0' || text[i] > '9') return false;
    number = number * 10 + static_cast<uint64_t>(text[i] - '0');
  }
  *value = number;
  return true;
}

// Whether line is "FLIP clock TIME", and its two numbers.
bool clockLine(const std::string& line, uint64_t* flip, uint64_t* time) {
  // The 7 below is the length of " clock ". Both numbers must fill their side of the line
  // entirely, so a trailing blank or '\r' makes it an ordinary line.
  const size_t space = line.find(" clock ");
  return space != std::string::npos && readPlain(line, 0, space, flip) &&
         readPlain(line, space + 7, line.size(), time);
}

// The lines of text, each without its '\n'; the last one may lack it (*ended false).
std::vector<std::string> linesOf(const std::string& text, bool* ended) {
  std::vector<std::string> lines;
  size_t at = 0;
  // "a\nb\n" and "a\nb" both give two lines and differ only in *ended, which lets the callers
  // rebuild the text byte for byte.
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  *ended = !text.empty() && text.back() == '\n';
  return lines;
}

}  // namespace

// Shortens a recording without losing anything: "0 clock 100\n1 clock 117\n" becomes
// "~clock\n~100\n~17\n". Flips count from -1 and times from 0, so even the first line can be a
// step. expandRecording must start from the same values and follow the same updates.
std::string compactRecording(const std::string& text) {
  bool ended = false;
  const std::vector<std::string> lines = linesOf(text, &ended);
  // expandRecording takes a '~' at the start of a line for a step, so such a line could not be
  // told apart from one.
  for (const std::string& line : lines)
    if (!line.empty() && line[0] == '~') return text;
  std::string out = compactMark;
  int64_t lastFlip = -1;
  uint64_t lastTime = 0;
  for (size_t i = 0; i < lines.size(); i++) {
    uint64_t flip = 0, time = 0;
    const bool clock = clockLine(lines[i], &flip, &time);
    // Only the next flip in sequence can be left out, as the reader just adds 1. The time must not
    // go back, since the unsigned difference would wrap; such a line is written whole.
    if (clock && static_cast<int64_t>(flip) == lastFlip + 1 && time >= lastTime) {
      out += '~';
      out += std::to_string(time - lastTime);
    } else {
      out += lines[i];
    }
    // Any clock line, whole or shortened, becomes the base of the next step, so steps resume right
    // after a gap in the flips.
    if (clock) {
      lastFlip = static_cast<int64_t>(flip);
      lastTime = time;
    }
    if (i + 1 < lines.size() || ended) out += '\n';
  }
  return out;
}

bool expandRecording(const std::string& text, std::string* recording) {
  // Text without the mark is a recording that was never shortened and passes through unchanged.
  if (text.compare(0, std::strlen(compactMark), compactMark) != 0) {
    *recording = text;
    return true;
  }
  bool ended = false;
  const std::vector<std::string> lines = linesOf(text.substr(std::strlen(compactMark)), &ended);
  std::string out;
  int64_t lastFlip = -1;
  uint64_t lastTime = 0;
  for (size_t i = 0; i < lines.size(); i++) {
    const std::string& line = lines[i];
    uint64_t flip = 0, time = 0, step = 0;
    if (!line.empty() && line[0] == '~') {
      // Both terms are below 10^15, so the sum cannot overflow. Keeping the result below 10^15 too
      // holds every rebuilt time to the 15 digits clockLine accepts.
      if (!readPlain(line, 1, line.size(), &step) || lastTime + step >= uint64_t{1000000000000000})
        return false;
      lastFlip++;
      lastTime += step;
      out += std::to_string(lastFlip) + " clock " + std::to_string(lastTime);
    } else {
      // A clock line written whole resets the base, just as it did when the recording was
      // shortened.
      if (clockLine(line, &flip, &time)) {
        lastFlip = static_cast<int64_t>(flip);
        lastTime = time;
      }
      out += line;
    }
    if (i + 1 < lines.size() || ended) out += '\n';
  }
  *recording = std::move(out);
  return true;
}

#if AURA_HAVE_ZLIB

// Deflates bytes in one call, puts the version byte and the CRC-32 in front and writes it all in
// base64url. The result is "" when zlib fails, so an empty value means failure: even empty input
// gives a head.
std::string encodeLinkValue(const std::string& bytes) {
  z_stream stream{};
  // Negative window bits ask for raw deflate, without zlib's own header and checksum; the CRC-32
  // in the head does the checking instead. decodeLinkValue has to pass the same window bits.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) !=
      Z_OK)
    return "";
  // deflateBound gives the worst case for this stream's settings, so a single deflate with
  // Z_FINISH has room to end. It needs the stream to be initialised already.
  std::string packed(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  const int status = deflate(&stream, Z_FINISH);
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  if (status != Z_STREAM_END) return "";
  std::string value(1, static_cast<char>(linkFormatVersion));
  // The CRC covers the bytes before compression, so it also proves that unpacking gave back the
  // same content.
  put32(&value, static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0),
                                            reinterpret_cast<const Bytef*>(bytes.data()),
                                            static_cast<uInt>(bytes.size()))));
  return base64url(value + packed);
}

// Runs the cheap checks first, then unpacks, then compares the CRC-32. On every failure *bytes is
// left empty, so no half-unpacked content reaches the caller.
bool decodeLinkValue(const std::string& value, std::string* bytes, std::string* fault) {
  bytes->clear();
  std::string raw;
  bool tidy = false;
  // Checked before decoding, so an overlong text costs no memory or time.
  if (value.size() > maxLinkText) return fail(fault, "is longer than any the game makes");
  if (!fromBase64url(value, &raw, &tidy))
    return fail(fault, "has been altered: it holds characters no link has there");
  // Holds for an empty value and for a single digit, whose 6 bits complete no byte.
  if (raw.empty()) return fail(fault, "is cut short: it holds nothing");
  // No encoding leaves one digit over: the rest of its byte is missing.
  if (value.size() % 4 == 1) return fail(fault, "is cut short: its end is missing");
  // Tested ahead of the length and the CRC, whose meaning depends on the format, so a value of
  // another format is named as such instead of being called damaged.
  if (static_cast<uint8_t>(raw[0]) != linkFormatVersion)
    return fail(fault, "is of format " + std::to_string(static_cast<uint8_t>(raw[0])) +
                           ", which this version of the game does not read (it reads " +
                           std::to_string(linkFormatVersion) + ")");
  // The shortest raw deflate stream, that of empty input, takes two bytes.
  if (raw.size() < headSize + 2) return fail(fault, "is cut short");
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
    return fail(fault, "cannot be unpacked (zlib fails)");
  stream.next_in = reinterpret_cast<Bytef*>(raw.data() + headSize);
  stream.avail_in = static_cast<uInt>(raw.size() - headSize);
  char buffer[16384];
  int status = Z_OK;
  // Unpacks in pieces of 16 KB until the stream ends or an error stops it. The total is tested
  // before each append, so *bytes never grows past maxLinkPayload however far a small value would
  // expand.
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    status = inflate(&stream, Z_NO_FLUSH);
    const size_t got = sizeof buffer - stream.avail_out;
    if (bytes->size() + got > maxLinkPayload) {
      // Borrowed as the mark for too much output; it ends the loop, and the test after inflateEnd
      // turns it into the message.
      status = Z_MEM_ERROR;
      break;
    }
    bytes->append(buffer, got);
  }
  // Input left after the stream's end means that something was added behind it, which the CRC of
  // the unpacked bytes would not show.
  const uInt left = stream.avail_in;
  inflateEnd(&stream);
  if (status == Z_MEM_ERROR) {
    bytes->clear();
    return fail(fault, "unpacks to more than any pack or run holds");
  }
  if (status == Z_DATA_ERROR || (status == Z_STREAM_END && left > 0)) {
    bytes->clear();
    return fail(fault, "has been altered: it does not unpack");
  }
  // Z_BUF_ERROR: the input ran out before the stream's end, which a change inside the deflated
  // data can bring about too.
  if (status != Z_STREAM_END) {
    bytes->clear();
    return fail(fault, "is cut short (or altered): its end is missing");
  }
  const uint32_t crc = static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0),
                                                   reinterpret_cast<const Bytef*>(bytes->data()),
                                                   static_cast<uInt>(bytes->size())));
  // The stored CRC follows the version byte, hence offset 1. The spare bits of the last digit
  // belong to no byte, so the CRC cannot cover them and tidy is tested beside it.
  if (crc != get32(raw, 1) || !tidy) {
    bytes->clear();
    return fail(fault, "has been altered: its check does not match what it holds");
  }
  return true;
}

#else

// The page's build has no zlib: its links are read by the page itself.
std::string encodeLinkValue(const std::string&) {
  return "";
}

bool decodeLinkValue(const std::string&, std::string* bytes, std::string* fault) {
  bytes->clear();
  return fail(fault, "cannot be read by this build of the game");
}

#endif

// Each size stands ahead of its bytes, so content may hold line breaks or zeros: an entry "a.txt"
// holding "hi" becomes "a.txt\n2\nhi". The manifest goes out as its entry's bytes; changes made
// only to pack.manifest do not show up here, unlike in savePack.
std::string packLinkBytes(const Pack& pack) {
  std::string out;
  auto add = [&out](const ZipEntry& entry) {
    out += entry.name + "\n" + std::to_string(entry.bytes.size()) + "\n" + entry.bytes;
  };
  if (const ZipEntry* manifest = findPackEntry(pack, packManifestName)) add(*manifest);
  for (const ZipEntry& entry : pack.entries)
    if (entry.name != packManifestName) add(entry);
  return out;
}

// Cuts the bytes back into entries, stops at the first fault and then applies the same checkPack
// as a pack file gets. On failure *pack is left empty. Empty input yields no entries and fails in
// checkPack for want of a manifest.
bool packFromLinkBytes(const std::string& bytes, const std::string& label, Pack* pack,
                       std::string* fault) {
  *pack = Pack{};
  pack->path = label;
  size_t at = 0;
  std::string why;
  while (at < bytes.size() && why.empty()) {
    const size_t nameEnd = bytes.find('\n', at);
    // A missing name end is passed on as npos, so the one test below covers both line breaks.
    const size_t sizeEnd = nameEnd == std::string::npos ? nameEnd : bytes.find('\n', nameEnd + 1);
    size_t size = 0;
    // The order matters: the positions are only used once sizeEnd is known to exist. The size is
    // compared with what remains after it, a subtraction that cannot go below zero.
    if (sizeEnd == std::string::npos ||
        !readSize(bytes.substr(nameEnd + 1, sizeEnd - nameEnd - 1), &size) ||
        size > bytes.size() - sizeEnd - 1) {
      why = "the pack in the link is cut short";
      break;
    }
    const std::string name = bytes.substr(at, nameEnd - at);
    if (const char* bad = zipNameFault(name)) {
      why = "entry \"" + name.substr(0, 40) + "\": " + bad;
    } else if (findPackEntry(*pack, name.c_str())) {
      why = "entry \"" + name + "\" is there twice";
    } else if (static_cast<int32_t>(pack->entries.size()) >= maxZipEntries) {
      why = "more than " + std::to_string(maxZipEntries) + " entries";
    } else {
      pack->entries.push_back(ZipEntry{name, bytes.substr(sizeEnd + 1, size)});
    }
    // Steps over the size's line break and the content. In "a.txt\n2\nhi" sizeEnd is 7, the
    // content starts at 8 and the next entry would start at 10.
    at = sizeEnd + 1 + size;
  }
  // Also fills pack->manifest from the pack.ini entry.
  if (why.empty()) checkPack(pack, &why);
  if (!why.empty()) {
    *pack = Pack{};
    return fail(fault, label + ": " + why);
  }
  return true;
}

// The '&' is written only between two parts. With both pointers null the result is the bare
// "index.html#", which readLink refuses.
std::string makeLink(const Pack* pack, const std::string* run) {
  std::string link = "index.html#";
  if (pack) link += "pack=" + encodeLinkValue(packLinkBytes(*pack));
  if (pack && run) link += "&";
  if (run) link += "run=" + encodeLinkValue(compactRecording(*run));
  return link;
}

// A '#' anywhere is enough, while the names count only at the very start, so a path with "pack="
// further in is still taken for a file.
bool looksLikeLink(const std::string& text) {
  return text.find('#') != std::string::npos || text.rfind("pack=", 0) == 0 ||
         text.rfind("run=", 0) == 0;
}

// Splits the fragment at '&' and decodes each part by its name, in either order. A failure can
// leave *contents partly filled, from a first part that read well, so use it only when the result
// is true.
bool readLink(const std::string& text, LinkContents* contents, std::string* fault) {
  *contents = LinkContents{};
  const size_t hash = text.find('#');
  std::string fragment = hash == std::string::npos ? text : text.substr(hash + 1);
  // A link copied from a mail or a terminal may end in a line break or blanks.
  while (!fragment.empty() && std::strchr(" \t\r\n", fragment.back())) fragment.pop_back();
  size_t at = 0;
  while (at <= fragment.size()) {
    size_t end = fragment.find('&', at);
    if (end == std::string::npos) end = fragment.size();
    const std::string part = fragment.substr(at, end - at);
    at = end + 1;
    // Empty parts, as from a doubled or trailing '&', are passed over.
    if (part.empty()) continue;
    const size_t equals = part.find('=');
    // Without a '=' the whole part is the name. A bare "pack" thus gets an empty value, which
    // decodeLinkValue reports as cut short.
    const std::string name = part.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : part.substr(equals + 1);
    const bool isPack = name == "pack", isRun = name == "run";
    if (!isPack && !isRun)
      return fail(fault, "the link holds \"" + name.substr(0, 20) +
                             "\", which is neither a stage pack (pack=) nor a run (run=)");
    if ((isPack && contents->hasPack) || (isRun && contents->hasRun))
      return fail(fault, "the link names its " + name + " twice");
    std::string bytes, why;
    if (!decodeLinkValue(value, &bytes, &why))
      return fail(fault, (isPack ? "the link's stage pack " : "the link's run ") + why);
    if (isPack) {
      // The label already begins the message, so fault is passed straight on without another
      // prefix.
      if (!packFromLinkBytes(bytes, "the link's stage pack", &contents->pack, fault)) return false;
      contents->hasPack = true;
    } else {
      if (!expandRecording(bytes, &contents->run))
        return fail(fault, "the link's run has been altered: its clock lines do not read");
      contents->hasRun = true;
    }
  }
  if (!contents->hasPack && !contents->hasRun)
    return fail(fault, "the link holds no stage pack (pack=) and no run (run=)");
  return true;
}
