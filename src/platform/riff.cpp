// The buffered RIFF chunk reader: chunk sizes are clamped to what the file and the parent hold.
#include "platform/riff.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/files.h"

namespace {

constexpr uint32_t bufferBytes = 8192;
constexpr uint32_t headerBytes = 8;

}  // namespace

struct RiffFile {
  std::FILE* stream = nullptr;
  uint64_t size = 0;         // length of the file
  uint64_t position = 0;     // where the next read starts
  uint64_t bufferStart = 0;  // file offset of buffer[0]
  uint32_t bufferFill = 0;   // valid bytes in buffer
  bool readError = false;
  uint8_t buffer[bufferBytes];
};

namespace {

// Reads up to count bytes at the position without any chunk limit.
uint32_t readRaw(RiffFile* file, uint8_t* destination, uint32_t count) {
  uint32_t done = 0;
  while (done < count && file->position < file->size) {
    if (file->position < file->bufferStart ||
        file->position >= file->bufferStart + file->bufferFill) {
      file->bufferStart = file->position;
      file->bufferFill = 0;
      if (std::fseek(file->stream, static_cast<long>(file->position), SEEK_SET) != 0) {
        file->readError = true;
        break;
      }
      size_t got = std::fread(file->buffer, 1, bufferBytes, file->stream);
      file->bufferFill = static_cast<uint32_t>(got);
      if (got == 0) {
        file->readError = std::ferror(file->stream) != 0;
        break;
      }
    }
    uint32_t offset = static_cast<uint32_t>(file->position - file->bufferStart);
    uint64_t left = std::min<uint64_t>(file->size - file->position, file->bufferFill - offset);
    uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(count - done, left));
    std::memcpy(destination + done, file->buffer + offset, n);
    done += n;
    file->position += n;
  }
  return done;
}

uint32_t little32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// The end of a chunk's data as far as the file holds it.
uint64_t chunkEnd(const RiffChunk* chunk) {
  return static_cast<uint64_t>(chunk->dataOffset) + chunk->size;
}

// Reads one chunk header at the position, bounded by limit; the size is clamped to limit.
int32_t readChunkHeader(RiffFile* file, RiffChunk* chunk, uint64_t limit) {
  uint64_t start = file->position;
  if (start + headerBytes > limit) return riffChunkNotFound;
  uint8_t header[headerBytes];
  if (readRaw(file, header, headerBytes) != headerBytes) return riffCannotRead;
  chunk->id = little32(header);
  chunk->dataOffset = static_cast<uint32_t>(start + headerBytes);
  uint64_t room = limit - (start + headerBytes);
  chunk->size = static_cast<uint32_t>(std::min<uint64_t>(little32(header + 4), room));
  chunk->formType = 0;
  chunk->flags = 0;
  if ((chunk->id == riffId || chunk->id == listId) && chunk->size >= 4) {
    uint8_t form[4];
    if (readRaw(file, form, 4) != 4) return riffCannotRead;
    chunk->formType = little32(form);
  }
  return riffOk;
}

// Moves past a chunk and its pad byte, never beyond limit.
void skipChunk(RiffFile* file, const RiffChunk* chunk, uint64_t limit) {
  uint64_t end = chunkEnd(chunk) + (chunk->size & 1);
  file->position = std::min(end, limit);
}

}  // namespace

RiffFile* riffOpen(const char* path) {
  if (!path) return nullptr;
  uint64_t size = 0;
  if (!regularFileSize(path, &size)) return nullptr;
  std::FILE* stream = openFile(path, "rb");
  if (!stream) return nullptr;
  RiffFile* file = new RiffFile;
  file->stream = stream;
  // Offsets of chunk information are 32-bit: a longer file is read as far as they reach.
  file->size = std::min<uint64_t>(size, UINT32_MAX);
  return file;
}

void riffClose(RiffFile* file) {
  if (!file) return;
  std::fclose(file->stream);
  delete file;
}

int32_t riffDescend(RiffFile* file, RiffChunk* chunk, const RiffChunk* parent, uint32_t flags) {
  if (!file || !chunk) return riffCannotRead;
  uint64_t limit = file->size;
  if (parent) limit = std::min(limit, chunkEnd(parent));
  uint32_t wantedId = chunk->id;
  uint32_t wantedForm = chunk->formType;
  uint64_t start = file->position;
  // Every step moves forward by at least a header, so the search ends at the limit.
  while (true) {
    RiffChunk found;
    int32_t result = readChunkHeader(file, &found, limit);
    if (result != riffOk) {
      file->position = start;
      bool finding = flags & (riffFindChunk | riffFindRiff | riffFindList);
      return finding ? riffChunkNotFound : result;
    }
    bool match = true;
    if (flags & riffFindChunk) match = found.id == wantedId;
    if (flags & riffFindRiff) match = found.id == riffId && found.formType == wantedForm;
    if (flags & riffFindList) match = found.id == listId && found.formType == wantedForm;
    if (match) {
      *chunk = found;
      return riffOk;
    }
    skipChunk(file, &found, limit);
  }
}

int32_t riffAscend(RiffFile* file, const RiffChunk* chunk) {
  if (!file || !chunk) return riffCannotSeek;
  skipChunk(file, chunk, file->size);
  return riffOk;
}

int32_t riffRead(RiffFile* file, void* destination, int32_t count, const RiffChunk* within) {
  if (!file || count < 0 || (!destination && count > 0)) return -1;
  uint64_t limit = file->size;
  if (within) limit = std::min(limit, chunkEnd(within));
  uint64_t room = limit > file->position ? limit - file->position : 0;
  uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(count), room));
  file->readError = false;
  uint32_t got = readRaw(file, static_cast<uint8_t*>(destination), n);
  if (got < n && file->readError) return -1;
  return static_cast<int32_t>(got);
}

int64_t riffSeek(RiffFile* file, int64_t offset, RiffSeekOrigin origin) {
  if (!file) return -1;
  int64_t base = 0;
  if (origin == riffSeekCurrent) base = static_cast<int64_t>(file->position);
  if (origin == riffSeekEnd) base = static_cast<int64_t>(file->size);
  int64_t target = base + offset;
  if (target < 0 || static_cast<uint64_t>(target) > file->size) return -1;
  file->position = static_cast<uint64_t>(target);
  return target;
}

uint64_t riffFileSize(const RiffFile* file) {
  return file ? file->size : 0;
}
