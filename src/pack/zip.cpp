// The zip container over zlib: the end record, the central directory and the local headers are
// read here with every offset and size checked against the file; zlib inflates, deflates and
// sums the CRC-32.
#include "pack/zip.h"

#if AURA_HAVE_ZLIB
#include <zlib.h>
#endif

#include <algorithm>
#include <cstring>

namespace {

// Read low byte first, the signature is the bytes 50 4b 03 04, the first two being the letters PK.
constexpr uint32_t localSignature = 0x04034b50;
constexpr uint32_t centralSignature = 0x02014b50;
constexpr uint32_t endSignature = 0x06054b50;
// The three sizes cover only the fixed part of each record; names, extra fields and comments
// follow it with lengths of their own.
constexpr size_t localHeaderSize = 30;
constexpr size_t centralHeaderSize = 46;
constexpr size_t endRecordSize = 22;
constexpr uint16_t methodStored = 0;
constexpr uint16_t methodDeflated = 8;
// 1980-01-01 00:00, the first time a zip can hold: packs made from the same files are the same.
constexpr uint16_t fixedDosDate = (0 << 9) | (1 << 5) | 1;

uint16_t get16(const uint8_t* p) {
  // Bytes are joined one by one, so p needs no alignment and the host's byte order does not
  // matter. The caller has checked that two bytes are there.
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t get32(const uint8_t* p) {
  // Each byte is widened before its shift: a plain p[3] << 24 would be done in int and overflow
  // from 0x80 up.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
// Only the low 16 bits are written; callers pass values that fit.
void put16(std::string* out, uint32_t value) {
  out->push_back(static_cast<char>(value & 0xff));
  out->push_back(static_cast<char>(value >> 8 & 0xff));
}
void put32(std::string* out, uint32_t value) {
  // Low half first keeps the whole little-endian: 0x04034b50 goes out as 50 4b, then 03 04.
  put16(out, value & 0xffff);
  put16(out, value >> 16);
}

#if AURA_HAVE_ZLIB
uint32_t crcOf(const std::string& bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes at most 4 GiB a call; entries are capped far below.
  crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
  return static_cast<uint32_t>(crc);
}
#else
// Without zlib: the CRC-32 of zip (reflected, polynomial 0xedb88320) bit by bit.
uint32_t crcOf(const std::string& bytes) {
  uint32_t crc = 0xffffffff;
  for (unsigned char c : bytes) {
    crc ^= c;
    // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // mixed in without a branch.
    for (int bit = 0; bit < 8; bit++) crc = crc >> 1 ^ (0xedb88320 & (0 - (crc & 1)));
  }
  return ~crc;
}
#endif

// One entry as the central directory describes it.
struct CentralEntry {
  std::string name;
  // Bit 0 marks an encrypted entry, the one flag readZip looks at.
  uint16_t flags;
  uint16_t method;
  uint32_t crc;
  uint32_t packedSize;
  uint32_t size;
  // Offset of the local header from the start of the file, not of the data itself.
  uint32_t localOffset;
  size_t dataStart;  // found from the local header
};

// The result is false whatever the text, so a check can set the fault and leave in one return
// statement.
bool fail(std::string* fault, const std::string& text) {
  *fault = text;
  return false;
}

// Makes a name from the file fit for a one-line message: at most 64 bytes of it, with control
// characters and quotes as hex. A line feed shows as \x0a; bytes from 0x80 up pass unchanged, so
// UTF-8 names stay readable.
std::string entryText(const std::string& name) {
  std::string shown;
  for (unsigned char c : name.substr(0, 64)) {
    if (c < 0x20 || c == 0x7f || c == '"') {
      static const char hex[] = "0123456789abcdef";
      shown += "\\x";
      shown += hex[c >> 4];
      shown += hex[c & 15];
    } else {
      shown += static_cast<char>(c);
    }
  }
  if (name.size() > 64) shown += "...";
  return "entry \"" + shown + "\"";
}

#if AURA_HAVE_ZLIB
// Raw deflate data of packed into exactly size bytes; anything else is a fault.
bool inflateEntry(const uint8_t* packed, size_t packedSize, size_t size, std::string* out,
                  const char** why) {
  // The buffer gets its full size up front and never grows, so the stated size is the limit on
  // what is unpacked. The caller has already held that size to maxZipEntrySize.
  out->assign(size, '\0');
  z_stream stream{};
  // Negative window bits select raw deflate: zip entries carry no zlib header or checksum.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
    *why = "zlib cannot start inflating";
    return false;
  }
  stream.next_in = const_cast<Bytef*>(packed);
  stream.avail_in = static_cast<uInt>(packedSize);
  stream.next_out = reinterpret_cast<Bytef*>(out->data());
  stream.avail_out = static_cast<uInt>(size);
  // One call is enough, as the whole input and the whole output buffer are handed over at once.
  int status = inflate(&stream, Z_NO_FLUSH);
  // Output full but no end yet: one byte of room more shows data that unpacks to more than the
  // entry says (or lets the stream's last block end).
  bool overflow = false;
  if (status != Z_STREAM_END && status != Z_DATA_ERROR && stream.avail_out == 0) {
    char spare = 0;
    stream.next_out = reinterpret_cast<Bytef*>(&spare);
    stream.avail_out = 1;
    status = inflate(&stream, Z_NO_FLUSH);
    // The spare byte was taken, so there was at least one byte beyond size. If it is still free,
    // the stream merely had its end marker left to read, and status now tells whether it did.
    overflow = stream.avail_out == 0;
  }
  const uLong produced = stream.total_out;
  inflateEnd(&stream);
  if (overflow) {
    *why = "its data unpacks to more than its stated size";
    return false;
  }
  // Any status but the end of the stream is a fault, even when the buffer is full: 100 bytes out
  // of a stated 100 with no end marker is still refused.
  if (status != Z_STREAM_END) {
    *why = status == Z_DATA_ERROR ? "its deflated data is damaged"
                                  : "its deflated data ends before the stream does";
    return false;
  }
  // A stream may end properly yet early; without this test the rest of out would stay as the zeros
  // it was filled with.
  if (produced != size) {
    *why = "its data unpacks to less than its stated size";
    return false;
  }
  return true;
}

bool deflateEntry(const std::string& bytes, std::string* out) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) !=
      Z_OK)
    return false;
  // deflateBound gives the worst case for these settings, so a single Z_FINISH call can complete.
  // Data that does not compress may need more room than its own size.
  out->assign(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out->data());
  stream.avail_out = static_cast<uInt>(out->size());
  const int status = deflate(&stream, Z_FINISH);
  // Cuts the worst-case buffer down to the bytes really produced; writeZip takes the packed size
  // from this length.
  out->resize(stream.total_out);
  deflateEnd(&stream);
  return status == Z_STREAM_END;
}

#else
// The page inflates every deflated entry with the browser's own decompression before the game
// reads the pack; an entry still deflated is one whose data would not inflate.
bool inflateEntry(const uint8_t*, size_t, size_t, std::string*, const char** why) {
  *why = "its deflated data is damaged";
  return false;
}
// In a build without zlib writeZip therefore fails at its first entry; only an empty list still
// gives a zip.
bool deflateEntry(const std::string&, std::string*) {
  return false;
}
#endif

}  // namespace

// Returns a string literal that the caller need not free. Both readZip and writeZip ask here, so
// the same name rules hold in both directions.
const char* zipNameFault(const std::string& name) {
  if (name.empty()) return "an empty name";
  if (name.size() >= maxZipNameSize) return "a name longer than 127 characters";
  if (name[0] == '/') return "an absolute path";
  if (name.find('\\') != std::string::npos) return "a backslash in the name";
  if (name.find(':') != std::string::npos) return "a colon (a drive or a stream) in the name";
  // The unsigned type matters: as a signed char, a UTF-8 byte from 0x80 up would be negative and
  // count as a control character.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f) return "a control character in the name";
  size_t start = 0;
  // With <= a name ending in a slash gets one more turn: for "stages/" start reaches 7, the size,
  // and the part found there is empty. A name without one ends with start at size + 1.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    // Whole parts are compared, so "a/../b" is refused while "a..b" passes.
    if (part == "..") return "a \"..\" part in the name";
    if (part == ".") return "a \".\" part in the name";
    if (part.empty()) return "an empty part in the name";
    start = end + 1;
  }
  return nullptr;
}

// Works in passes: find the end record, collect the central directory, check the caps, check each
// entry against its local header, check for overlaps, and only then unpack. Later passes index
// data without testing again, relying on the bounds set by the earlier ones, so their order
// matters. If unpacking fails, entries may already hold the ones before the bad entry; use the
// list only after true.
bool readZip(const uint8_t* data, size_t size, std::vector<ZipEntry>* entries, std::string* fault) {
  entries->clear();
  if (size > maxZipFileSize)
    return fail(fault, "the file is larger than " + std::to_string(maxZipFileSize) + " bytes");
  // Must come before the subtractions below, which would wrap around for a smaller size.
  if (size < endRecordSize) return fail(fault, "not a zip file: too short for its end record");
  // The end record: the last signature within the last 64 KiB (its comment may fill them).
  size_t end = size - endRecordSize + 1;
  // 65535 is the longest comment a 16-bit length can state. For a file of 100000 bytes the search
  // goes down to offset 34443.
  const size_t lowest = size > endRecordSize + 65535 ? size - endRecordSize - 65535 : 0;
  bool found = false;
  // The test uses end before the decrement, so the first offset tried is size - 22 and the last is
  // lowest itself. A 22-byte file starts with end at 1 and tries offset 0 alone.
  while (end-- > lowest) {
    // The comment length must reach exactly to the end of the file. This keeps signature bytes
    // that happen to stand inside a comment from being taken for the record.
    if (get32(data + end) == endSignature && end + endRecordSize + get16(data + end + 20) == size) {
      found = true;
      break;
    }
  }
  if (!found) return fail(fault, "not a zip file: no end record");
  const uint8_t* record = data + end;
  const uint16_t disk = get16(record + 4), centralDisk = get16(record + 6);
  const uint16_t diskEntries = get16(record + 8), entryCount = get16(record + 10);
  const uint32_t centralSize = get32(record + 12), centralOffset = get32(record + 16);
  if (disk != 0 || centralDisk != 0 || diskEntries != entryCount)
    return fail(fault, "a zip split over several disks is not read");
  // These all-ones values are how zip64 says that the real number is in another record.
  if (entryCount == 0xffff || centralSize == 0xffffffff || centralOffset == 0xffffffff)
    return fail(fault, "a zip64 file is not read");
  if (entryCount > maxZipEntries)
    return fail(fault, "the zip holds " + std::to_string(entryCount) + " entries; at most " +
                           std::to_string(maxZipEntries) + " are read");
  // Added in 64 bits, since two 32-bit values could wrap. From here on centralOffset and
  // centralEnd are known to lie within the file, which the bounds below build on.
  if (static_cast<uint64_t>(centralOffset) + centralSize > end)
    return fail(fault, "the central directory is cut short: it runs past the end record");

  std::vector<CentralEntry> central;
  size_t at = centralOffset;
  const size_t centralEnd = static_cast<size_t>(centralOffset) + centralSize;
  for (uint32_t i = 0; i < entryCount; i++) {
    // The room is tested first, so get32 does not read past the directory.
    if (at + centralHeaderSize > centralEnd || get32(data + at) != centralSignature)
      return fail(fault, "the central directory is cut short: entry " + std::to_string(i + 1) +
                             " of " + std::to_string(entryCount) + " is missing");
    const uint8_t* h = data + at;
    const size_t nameSize = get16(h + 28), extraSize = get16(h + 30), commentSize = get16(h + 32);
    // The three variable lengths come from the file, so the name is copied only once they are
    // known to fit.
    if (at + centralHeaderSize + nameSize + extraSize + commentSize > centralEnd)
      return fail(fault, "the central directory is cut short in entry " + std::to_string(i + 1));
    CentralEntry entry{};
    entry.name.assign(reinterpret_cast<const char*>(h + centralHeaderSize), nameSize);
    entry.flags = get16(h + 8);
    entry.method = get16(h + 10);
    entry.crc = get32(h + 16);
    entry.packedSize = get32(h + 20);
    entry.size = get32(h + 24);
    entry.localOffset = get32(h + 42);
    central.push_back(entry);
    at += centralHeaderSize + nameSize + extraSize + commentSize;
  }

  // The sizes first: a pack over a cap is refused before anything is unpacked.
  size_t total = 0;
  // The sum is tested after every entry, and each entry is capped first, so total cannot wrap. Two
  // entries of 16 MiB make exactly 32 MiB and pass; one further byte is refused.
  for (const CentralEntry& entry : central) {
    if (entry.size > maxZipEntrySize)
      return fail(fault, entryText(entry.name) + ": " + std::to_string(entry.size) +
                             " bytes unpacked; at most " + std::to_string(maxZipEntrySize) +
                             " are read");
    total += entry.size;
    if (total > maxZipTotalSize)
      return fail(fault, entryText(entry.name) + ": the entries unpack to more than " +
                             std::to_string(maxZipTotalSize) + " bytes together");
  }
  for (CentralEntry& entry : central) {
    const std::string what = entryText(entry.name);
    // "stages/" is reported for its empty last part, then accepted because "stages" alone is fine.
    // "a//" stays a fault: without its last slash it still ends in an empty part.
    if (const char* why = zipNameFault(entry.name)) {
      // A folder entry ("stages/") is no fault: zip tools write one for every folder.
      const bool folder = entry.name.size() > 1 && entry.name.back() == '/' &&
                          zipNameFault(entry.name.substr(0, entry.name.size() - 1)) == nullptr;
      if (!folder) return fail(fault, what + ": " + why);
    }
    // Both loops walk the same vector, so stopping at the entry's own address compares it with the
    // earlier ones only. The entry cap keeps this square search small.
    for (const CentralEntry& other : central) {
      if (&other == &entry) break;
      if (other.name == entry.name) return fail(fault, what + ": the name is there twice");
    }
    if (entry.flags & 1) return fail(fault, what + ": encrypted entries are not read");
    if (entry.method != methodStored && entry.method != methodDeflated)
      return fail(fault, what + ": compression method " + std::to_string(entry.method) +
                             " is not read (only stored and deflated)");
    // Dividing the size avoids a product that could overflow. An entry of 1100000 bytes gives
    // 1000, so 1000 packed bytes pass and 999 do not. Up to 64 KiB any ratio is let through.
    if (entry.size > zipRatioFloor &&
        entry.size / maxZipRatio > static_cast<size_t>(entry.packedSize))
      return fail(fault, what + ": " + std::to_string(entry.packedSize) +
                             " bytes would unpack to " + std::to_string(entry.size) +
                             ", more than " + std::to_string(maxZipRatio) +
                             " times as many (a zip bomb)");
    // Stored data is copied as it is, using size, while the bounds check below uses packedSize;
    // they have to be equal for that check to cover the copy.
    if (entry.method == methodStored && entry.packedSize != entry.size)
      return fail(fault, what + ": a stored entry whose two sizes differ");
    const size_t local = entry.localOffset;
    // Local headers must lie wholly before the central directory, which is already known to be
    // inside the file.
    if (local + localHeaderSize > centralOffset || get32(data + local) != localSignature)
      return fail(fault, what + ": no local header where the central directory says");
    const uint8_t* h = data + local;
    // Only the two lengths and the name are taken from the local header. Sizes and CRC come from
    // the central directory, as a tool that writes in one go may leave them zero here. The extra
    // field can differ in length from the central one, so the data's start is known only from
    // here.
    const size_t nameSize = get16(h + 26), extraSize = get16(h + 28);
    entry.dataStart = local + localHeaderSize + nameSize + extraSize;
    if (entry.dataStart + entry.packedSize > centralOffset)
      return fail(fault, what + ": its data runs past the start of the central directory");
    // The test just above has shown that the local name lies within the file, so it can be
    // compared here.
    if (nameSize != entry.name.size() ||
        std::memcmp(h + localHeaderSize, entry.name.data(), nameSize) != 0)
      return fail(fault, what + ": the local header names another entry");
  }
  // Entries that share bytes are the trick of the non-recursive zip bombs: none may overlap.
  std::vector<const CentralEntry*> byOffset;
  for (const CentralEntry& entry : central) byOffset.push_back(&entry);
  // Entries with the same offset end up side by side and are caught below, as the data of the
  // first starts at least 30 bytes after that offset.
  std::sort(byOffset.begin(), byOffset.end(), [](const CentralEntry* a, const CentralEntry* b) {
    return a->localOffset < b->localOffset;
  });
  // Comparing neighbours is enough: if each entry ends before the next begins, no two can share
  // bytes. An entry ending at 135 may be followed by one at 135, not at 134.
  for (size_t i = 1; i < byOffset.size(); i++) {
    const CentralEntry& before = *byOffset[i - 1];
    if (before.dataStart + before.packedSize > byOffset[i]->localOffset)
      return fail(fault, entryText(byOffset[i]->name) + ": it overlaps " + entryText(before.name));
  }

  for (const CentralEntry& entry : central) {
    // back() has a character to read, because an empty name was refused above.
    if (entry.name.back() == '/') continue;
    ZipEntry out{entry.name, {}};
    const uint8_t* packed = data + entry.dataStart;
    if (entry.method == methodStored) {
      out.bytes.assign(reinterpret_cast<const char*>(packed), entry.size);
    } else {
      const char* why = nullptr;
      if (!inflateEntry(packed, entry.packedSize, entry.size, &out.bytes, &why))
        return fail(fault, entryText(entry.name) + ": " + why);
    }
    // The CRC is that of the unpacked bytes, so it is checked for stored and deflated entries
    // alike.
    if (crcOf(out.bytes) != entry.crc) return fail(fault, entryText(entry.name) + ": wrong CRC");
    entries->push_back(std::move(out));
  }
  return true;
}

// Local headers and data go straight into zip while the directory grows beside them in central, to
// be appended at the end when all offsets are known. The contents of zip are of use only after
// true.
bool writeZip(const std::vector<ZipEntry>& entries, std::string* zip, std::string* fault) {
  zip->clear();
  if (entries.size() > static_cast<size_t>(maxZipEntries))
    return fail(fault, "more than " + std::to_string(maxZipEntries) + " entries");
  std::string central;
  for (size_t i = 0; i < entries.size(); i++) {
    const ZipEntry& entry = entries[i];
    if (const char* why = zipNameFault(entry.name))
      return fail(fault, entryText(entry.name) + ": " + why);
    for (size_t j = 0; j < i; j++)
      if (entries[j].name == entry.name)
        return fail(fault, entryText(entry.name) + ": the name is there twice");
    if (entry.bytes.size() > maxZipEntrySize)
      return fail(fault, entryText(entry.name) + ": larger than " +
                             std::to_string(maxZipEntrySize) + " bytes");
    std::string packed;
    if (!deflateEntry(entry.bytes, &packed))
      return fail(fault, entryText(entry.name) + ": zlib cannot deflate it");
    const uint32_t crc = crcOf(entry.bytes);
    // Taken before the header is written, as the directory has to point at the header's first
    // byte.
    const uint32_t offset = static_cast<uint32_t>(zip->size());
    // Both headers: version 2.0, no flags, deflated, the fixed time, CRC and sizes.
    auto common = [&](std::string* out) {
      put16(out, 20);
      put16(out, 0);
      put16(out, methodDeflated);
      put16(out, 0);
      put16(out, fixedDosDate);
      put32(out, crc);
      put32(out, static_cast<uint32_t>(packed.size()));
      put32(out, static_cast<uint32_t>(entry.bytes.size()));
      put16(out, static_cast<uint32_t>(entry.name.size()));
      // No extra field, so in the local header the name and then the data follow directly.
      put16(out, 0);
    };
    put32(zip, localSignature);
    common(zip);
    *zip += entry.name;
    *zip += packed;
    put32(&central, centralSignature);
    put16(&central,
          20);  // made by: version 2.0 of the MS-DOS kind, as the tools write for plain files
    // The shared fields sit two bytes later here than in the local header, because the made-by
    // version comes first.
    common(&central);
    put16(&central, 0);  // comment
    put16(&central, 0);  // disk
    put16(&central, 0);  // internal attributes
    put32(&central, 0);  // external attributes
    put32(&central, offset);
    central += entry.name;
    if (zip->size() + central.size() > maxZipFileSize)
      return fail(fault,
                  "the zip would be larger than " + std::to_string(maxZipFileSize) + " bytes");
  }
  // Must be read before the directory is appended, when the size of zip is still the place where
  // it will begin.
  const uint32_t centralOffset = static_cast<uint32_t>(zip->size());
  *zip += central;
  put32(zip, endSignature);
  put16(zip, 0);
  put16(zip, 0);
  put16(zip, static_cast<uint32_t>(entries.size()));
  put16(zip, static_cast<uint32_t>(entries.size()));
  put32(zip, static_cast<uint32_t>(central.size()));
  put32(zip, centralOffset);
  // The empty comment puts the record in the last 22 bytes, where readZip looks first.
  put16(zip, 0);
  return true;
}
