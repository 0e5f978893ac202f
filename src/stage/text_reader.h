// Formatted reading of the content text files: "%d,", "%lf," and "%s" as the C library reads
// them, over an in-memory copy that knows the line and column of every value and of the first
// fault.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t maxContentFileSize = 16 * 1024 * 1024;
constexpr size_t readerFaultSize = 400;

// Reads one text. The first read that fails records a fault and stops the reader: every later
// read fails too and stores nothing.
struct TextReader {
  const char* name;      // the file name, for fault messages
  const char* packName;  // the pack whose entry it is, or null for a file of the content folder
  char* text;  // size + 1 bytes; the byte after the text is written while a real is converted
  size_t size;
  size_t position;
  size_t valueStart;  // the last value read, with its comma: what a fault was "after"
  size_t valueEnd;
  bool stopped;
  size_t faultOffset;
  char fault[readerFaultSize];  // "expected ... but found ..."
};

enum FileStatus { fileRead, fileMissing, fileTooLarge };

// Reads the whole file into buffer (capacity maxContentFileSize + 1 bytes) and puts a reader on
// it. A file that is missing or too large leaves the reader stopped with its fault.
// Reads a whole file into buffer, which holds capacity bytes (text and terminator).
FileStatus openReader(TextReader* reader, const char* name, char* buffer,
                      size_t capacity = maxContentFileSize + 2);
// The size of a content file: the mounted pack's entry, else the file of the content folder.
bool contentFileSize(const char* name, uint64_t* size);
// Puts a reader on text of size bytes; text must have room for size + 1 bytes.
void openReaderOnText(TextReader* reader, const char* name, char* text, size_t size);

// "%d,": a decimal integer that fits in 32 bits, then an optional comma right after it.
bool readInteger(TextReader* reader, int32_t* value);
// "%lf,": a real (an integer reads as a real), then an optional comma right after it.
bool readReal(TextReader* reader, double* value);
// readReal for a world position: also a fault unless finite and within -1e9..1e9.
bool readPosition(TextReader* reader, double* value);
// "%s": one word up to the next white space; a word that does not fit nameSize - 1 characters
// is refused (a fault), not cut.
bool readWord(TextReader* reader, char* name, size_t nameSize);

// Stops the reader with a fault of its own at offset ("expected ... but found ...").
void stopReader(TextReader* reader, size_t offset, const char* fault);
// Line and column (both from 1) of a byte offset.
void lineAndColumn(const TextReader* reader, size_t offset, int32_t* line, int32_t* column);
// "NAME:LINE:COLUMN: fault" of a stopped reader.
void formatFault(const TextReader* reader, char* message, size_t messageSize);
