// Links to the page that carry a stage pack, a recording or both in the address's fragment
// ("index.html#pack=...&run=..."): each value is a version byte, the CRC-32 of the bytes it
// carries and those bytes deflated, written in base64url. A link that is cut short or altered is
// refused with a message saying so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "pack/pack.h"

constexpr uint8_t linkFormatVersion = 1;
// What one value of a link may unpack to: a pack's stage files or an hour of recorded play stay
// far below it.
constexpr size_t maxLinkPayload = 8u << 20;
// The longest link read: a value can never grow past deflate's bound of its payload.
constexpr size_t maxLinkText = maxLinkPayload / 2;

// The value for bytes (version, CRC-32, deflated, base64url); "" when this build has no zlib.
std::string encodeLinkValue(const std::string& bytes);
// The bytes of a value; false when it does not read whole, with *fault saying what is wrong in
// words that follow the value's name ("is cut short: ...", "has been altered: ...").
bool decodeLinkValue(const std::string& value, std::string* bytes, std::string* fault);

// A pack's entries as a link carries them: the manifest first, then each entry as its name, a
// line break, its size in decimal, a line break and its bytes.
std::string packLinkBytes(const Pack& pack);
// The pack of those bytes, checked as a pack file is (the entries' names as a zip's); its path
// is label, for messages.
bool packFromLinkBytes(const std::string& bytes, const std::string& label, Pack* pack,
                       std::string* fault);

// A recording as a run's link carries it (its clock lines as steps), and back; expandRecording
// is false on steps that do not read.
std::string compactRecording(const std::string& text);
bool expandRecording(const std::string& text, std::string* recording);

struct LinkContents {
  bool hasPack = false;
  Pack pack;
  bool hasRun = false;
  std::string run;  // the recording's text
};

// "index.html#pack=...&run=..." of a pack, a recording or both (either may be null).
std::string makeLink(const Pack* pack, const std::string* run);
// Whether text is meant as a link (it has a fragment, or starts, with pack= or run=) rather than
// a file's name.
bool looksLikeLink(const std::string& text);
// Reads a link: everything after its '#' (or the whole text when it has none); unknown names
// are refused, as are a link that names nothing and one that names a part twice.
bool readLink(const std::string& text, LinkContents* contents, std::string* fault);
