// The WAV file reader: opens a RIFF WAVE file, keeps its format block and reads its samples.
#include "sound/wave_reader.h"

#include <cstring>

namespace {

constexpr uint32_t basicFormatBytes = 16;
constexpr uint32_t waveForm = riffCode('W', 'A', 'V', 'E');
constexpr uint32_t formatId = riffCode('f', 'm', 't', ' ');
constexpr uint32_t dataId = riffCode('d', 'a', 't', 'a');

}  // namespace

WaveFileReader::~WaveFileReader() {
  closeWave();
}

// Resets the pointer with the size, so a repeated call deletes null, which does nothing. A pointer
// taken from format() dangles afterwards.
void WaveFileReader::freeFormat() {
  delete[] formatBlock;
  formatBlock = nullptr;
  formatBytes = 0;
}

// Keeps the pointer without copying the text, so a reason must outlive the reader, as string
// literals do.
int32_t WaveFileReader::fail(const char* reason) {
  failure = reason;
  return waveFail;
}

// A reader can be used again: the previous format and file go first. Failures while reading the
// "fmt " chunk close the file and free the format; from the seek on they leave both in place until
// closeWave, the next openWave or the destructor.
int32_t WaveFileReader::openWave(const char* fileName) {
  freeFormat();
  failure = nullptr;
  if (file) {
    riffClose(file);
    file = nullptr;
  }
  file = riffOpen(fileName);
  if (!file) return fail("cannot open the file");

  auto closeAndFail = [&](const char* reason) {
    freeFormat();
    riffClose(file);
    file = nullptr;
    return fail(reason);
  };

  riffChunk = RiffChunk{};
  if (riffDescend(file, &riffChunk, nullptr, 0) != riffOk || riffChunk.id != riffId ||
      riffChunk.formType != waveForm)
    return closeAndFail("not a RIFF WAVE file");

  RiffChunk formatChunk{};
  formatChunk.id = formatId;
  if (riffDescend(file, &formatChunk, &riffChunk, riffFindChunk) != riffOk)
    return closeAndFail("no \"fmt \" chunk");
  if (formatChunk.size < basicFormatBytes) return closeAndFail("\"fmt \" chunk too short");

  uint8_t basic[basicFormatBytes];
  if (riffRead(file, basic, basicFormatBytes, &formatChunk) != basicFormatBytes)
    return closeAndFail("cannot read the format");
  uint16_t formatTag = static_cast<uint16_t>(basic[0] | basic[1] << 8);
  // A PCM "fmt " chunk may end after its 16 basic bytes, so the extra size is set to 0 instead of
  // being read.
  if (formatTag == waveFormatPcm) {
    formatBytes = sizeof(WaveFormat);
    formatBlock = new uint8_t[formatBytes];
    std::memcpy(formatBlock, basic, basicFormatBytes);
    formatBlock[16] = 0;
    formatBlock[17] = 0;
  } else {
    // The extra size and its bytes are read only from inside the "fmt " chunk.
    uint8_t extra[2];
    if (riffRead(file, extra, 2, &formatChunk) != 2)
      return closeAndFail("format without its extra size");
    uint16_t extraSize = static_cast<uint16_t>(extra[0] | extra[1] << 8);
    formatBytes = sizeof(WaveFormat) + extraSize;
    formatBlock = new uint8_t[formatBytes];
    std::memcpy(formatBlock, basic, basicFormatBytes);
    std::memcpy(formatBlock + basicFormatBytes, extra, 2);
    if (riffRead(file, formatBlock + sizeof(WaveFormat), extraSize, &formatChunk) != extraSize)
      return closeAndFail("format extra bytes cut short");
  }
  if (riffAscend(file, &formatChunk) != riffOk)
    return closeAndFail("cannot leave the \"fmt \" chunk");

  // The search for "data" starts again just past the 4-byte form type, so the order of the two
  // chunks in the file does not matter.
  if (riffSeek(file, int64_t{riffChunk.dataOffset} + 4, riffSeekSet) == -1)
    return fail("cannot seek in the file");
  dataChunk = RiffChunk{};
  dataChunk.id = dataId;
  if (riffDescend(file, &dataChunk, &riffChunk, riffFindChunk) != riffOk)
    return fail("no \"data\" chunk");
  return waveOk;
}

// Asking for more than is left is no error: with 100 bytes left and a count of 150 it reads 100,
// reports 100 and returns waveOk. Successive calls continue where the last one ended, which is how
// loadSound fills its two locked regions.
int32_t WaveFileReader::readWaveData(uint32_t count, uint8_t* destination, uint32_t* bytesRead) {
  if (bytesRead) *bytesRead = 0;
  if (!file || (!destination && count > 0)) return fail("no file to read");
  uint32_t n = count < dataChunk.size ? count : dataChunk.size;
  dataChunk.size -= n;
  // Reads in steps that riffRead's int32 count can hold.
  uint32_t done = 0;
  while (done < n) {
    uint32_t step = n - done < 0x40000000u ? n - done : 0x40000000u;
    int32_t got = riffRead(file, destination + done, static_cast<int32_t>(step));
    // A short read goes round again, but 0 has to count as failure or the loop would never end.
    if (got <= 0) return fail("samples cut short");
    done += static_cast<uint32_t>(got);
  }
  if (bytesRead) *bytesRead = n;
  return waveOk;
}

void WaveFileReader::closeWave() {
  if (file) {
    riffClose(file);
    file = nullptr;
  }
  freeFormat();
}
