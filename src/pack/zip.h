// Zip files: the container read and written here, the compressed bytes inflated and deflated by
// zlib. Reads stored and deflated entries of any zip tool; writes deflated ones. Every size a file
// states is checked against the bytes there and against the caps below before anything is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The caps of a zip the game reads: a stage pack is a few text files of some kilobytes.
constexpr size_t maxZipFileSize = 32 * 1024 * 1024;   // the zip file itself
constexpr size_t maxZipEntrySize = 16 * 1024 * 1024;  // one entry unpacked
constexpr size_t maxZipTotalSize = 32 * 1024 * 1024;  // all entries unpacked together
constexpr int32_t maxZipEntries = 64;
constexpr size_t maxZipNameSize = 128;
// Deflate cannot grow data more than 1032 times: an entry over 64 KiB that says it does lies (the
// zip bomb's trick), and is refused before it is unpacked. Whatever an entry says, it is never
// unpacked past its stated size, which the caps above bound.
constexpr size_t maxZipRatio = 1100;
constexpr size_t zipRatioFloor = 64 * 1024;

struct ZipEntry {
  std::string name;   // a relative path with '/' between its parts
  std::string bytes;  // the unpacked contents
};

// Reads every entry of the zip in data (folders are skipped). On a fault returns false with
// *fault saying what is wrong and naming the entry ("entry \"a/../b\": ...").
bool readZip(const uint8_t* data, size_t size, std::vector<ZipEntry>* entries, std::string* fault);
// The zip of entries, each deflated, in the order given, with a fixed time stamp so that the
// same entries always make the same bytes. False (with *fault) if zlib fails or a name is one
// readZip refuses.
bool writeZip(const std::vector<ZipEntry>& entries, std::string* zip, std::string* fault);
// Why readZip refuses name, or nullptr when it takes it: empty, absolute, a drive, a backslash,
// a ".." or "." part, an empty part, a control character, longer than maxZipNameSize - 1.
const char* zipNameFault(const std::string& name);
