// A small buffered reader of RIFF chunk files: descend into chunks, find a chunk by identifier
// inside a parent, ascend, read and seek, never past the file's end or the parent chunk.
#pragma once

#include <cstdint>

// A four-character code as it is stored in the file (first character in the low byte).
constexpr uint32_t riffCode(char a, char b, char c, char d) {
  return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
         static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}

constexpr uint32_t riffId = riffCode('R', 'I', 'F', 'F');
constexpr uint32_t listId = riffCode('L', 'I', 'S', 'T');

// Chunk information. For "RIFF" and "LIST" chunks dataOffset is the offset of the form type.
// size never reaches past the end of the file or of the parent chunk.
struct RiffChunk {
  uint32_t id;
  uint32_t size;
  uint32_t formType;
  uint32_t dataOffset;
  uint32_t flags;
};

// Descend flags.
constexpr uint32_t riffFindChunk = 0x10;  // the next chunk with the given id
constexpr uint32_t riffFindRiff = 0x20;   // the next "RIFF" chunk with the given form type
constexpr uint32_t riffFindList = 0x40;   // the next "LIST" chunk with the given form type

enum : int32_t {
  riffOk = 0,
  riffChunkNotFound = -1,
  riffCannotRead = -2,
  riffCannotSeek = -3,
};

enum RiffSeekOrigin : int32_t { riffSeekSet = 0, riffSeekCurrent = 1, riffSeekEnd = 2 };

struct RiffFile;

// Opens a regular file for buffered reading; null when it cannot be opened.
RiffFile* riffOpen(const char* path);
void riffClose(RiffFile* file);
// Reads the chunk header at the current position (no flags) or searches forward for a chunk
// (find flags: the id, or the form type, set in chunk beforehand), within parent if given.
// On success the position is the start of the chunk's data (past the form type of RIFF and LIST).
int32_t riffDescend(RiffFile* file, RiffChunk* chunk, const RiffChunk* parent, uint32_t flags);
// Moves to the end of the chunk, past its pad byte.
int32_t riffAscend(RiffFile* file, const RiffChunk* chunk);
// Reads up to count bytes, stopping at the file's end and, when within is given, at that
// chunk's end; returns the bytes read, or -1 on a read error.
int32_t riffRead(RiffFile* file, void* destination, int32_t count,
                 const RiffChunk* within = nullptr);
// Returns the new position, or -1 when it would lie outside the file.
int64_t riffSeek(RiffFile* file, int64_t offset, RiffSeekOrigin origin);
uint64_t riffFileSize(const RiffFile* file);
