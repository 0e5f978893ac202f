// Stage packs: zip files read and written, the manifest, hostile packs refused with a message
// that says why, the mounted pack as the stage reader's source, and SHA-256.
#include "pack/pack.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pack/sha256.h"
#include "pack/zip.h"
#include "stage/stage.h"
#include "world/world.h"

namespace {

// One entry of a hand-made zip: what its headers say may differ from what its data is.
struct RawEntry {
  // The constructor lets a two-string brace list make an entry in spite of the default values
  // below; tests then set the other fields one by one.
  RawEntry(std::string entryName, std::string entryBytes)
      : name(std::move(entryName)), bytes(std::move(entryBytes)) {}
  std::string name;
  std::string bytes;
  // Sets the method number in both headers, and picks how the data is packed unless packed
  // overrides it.
  bool deflate = true;
  int64_t statedSize = -1;  // -1: the real size
  // -1: the real CRC. The 64-bit type leaves room for -1 beside every 32-bit value.
  int64_t statedCrc = -1;
  std::string packed;  // overrides the packed data when not empty
};

// Low byte first, as zip stores its numbers; bits above the sixteenth are dropped.
void put16(std::string* out, uint32_t v) {
  out->push_back(static_cast<char>(v & 0xff));
  out->push_back(static_cast<char>(v >> 8 & 0xff));
}
// The low half goes first, so 0x04034b50 comes out as the bytes 50 4b 03 04, which begin with
// "PK".
void put32(std::string* out, uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

// One-shot compression to a bare deflate stream, the form zip's method 8 holds.
std::string deflateRaw(const std::string& bytes) {
  z_stream s{};
  // The negative window bits leave out zlib's own header and checksum, which a zip entry must not
  // have.
  deflateInit2(&s, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  // deflateBound gives the worst-case size for these settings, so the single Z_FINISH call below
  // has room to complete; the excess is cut off afterwards.
  std::string out(deflateBound(&s, bytes.size()), '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  s.avail_in = static_cast<uInt>(bytes.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  deflate(&s, Z_FINISH);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

// A zip of the entries; cutCentral drops that many bytes from the end of the central directory.
std::string makeZip(const std::vector<RawEntry>& entries, size_t cutCentral = 0) {
  // Both grow in one pass: zip takes the local headers with their data, central the matching
  // directory records, which can only follow once every entry is in place.
  std::string zip, central;
  for (const RawEntry& e : entries) {
    // Given packed data wins over both methods, while the headers still state the method that
    // e.deflate selects.
    const std::string packed = !e.packed.empty() ? e.packed
                               : e.deflate       ? deflateRaw(e.bytes)
                                                 : e.bytes;
    // A zip's CRC covers the unpacked bytes, not the deflated ones.
    const uint32_t crc =
        e.statedCrc >= 0
            ? static_cast<uint32_t>(e.statedCrc)
            : static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(e.bytes.data()),
                                          static_cast<uInt>(e.bytes.size())));
    const uint32_t size = e.statedSize >= 0 ? static_cast<uint32_t>(e.statedSize)
                                            : static_cast<uint32_t>(e.bytes.size());
    // Taken before the local header is appended, since the central record must point at that
    // header's first byte; it is 0 for the first entry.
    const uint32_t offset = static_cast<uint32_t>(zip.size());
    // The run of fields that a local header and a central record share, in the same order. Writing
    // both from here puts a false size or CRC in both places, so the two never contradict each
    // other. The packed size is always the true one.
    auto common = [&](std::string* out) {
      put16(out, 20);
      put16(out, 0);
      put16(out, e.deflate ? 8 : 0);
      put32(out, 0);
      put32(out, crc);
      put32(out, static_cast<uint32_t>(packed.size()));
      put32(out, size);
      put16(out, static_cast<uint32_t>(e.name.size()));
      put16(out, 0);
    };
    put32(&zip, 0x04034b50);
    common(&zip);
    zip += e.name + packed;
    put32(&central, 0x02014b50);
    // A central record has one more version field ahead of the shared ones.
    put16(&central, 20);
    common(&central);
    put16(&central, 0);
    put16(&central, 0);
    put16(&central, 0);
    put32(&central, 0);
    put32(&central, offset);
    central += e.name;
  }
  const uint32_t centralOffset = static_cast<uint32_t>(zip.size());
  // The cut comes before the size is written below, so the end record states the shortened length
  // but still counts every entry. cutCentral must not exceed the directory's size, or the
  // subtraction wraps.
  central.resize(central.size() - cutCentral);
  zip += central;
  put32(&zip, 0x06054b50);
  put32(&zip, 0);
  put16(&zip, static_cast<uint32_t>(entries.size()));
  put16(&zip, static_cast<uint32_t>(entries.size()));
  put32(&zip, static_cast<uint32_t>(central.size()));
  put32(&zip, centralOffset);
  // No archive comment, so the 22-byte end record closes the file.
  put16(&zip, 0);
  return zip;
}

// The stage count here must agree with the first number of the configuration below, or the pack is
// refused.
const std::string manifest =
    "[pack]\nformat = 1\nname = Two\nauthor = me\ngame = 1.0.0\nstages = 2\n";
const std::string configuration = "2,\nstage.txt\nmap.txt\nunit.txt\nspell.txt\nobject.txt\n";

// Tests pick these by index: 0 is the manifest and 2 is stage.txt, so the order matters.
std::vector<RawEntry> goodEntries() {
  return {{"pack.ini", manifest}, {"gamedata.txt", configuration}, {"stage.txt", "1,2,3,"}};
}

// The path given here, "p.zip", is the prefix the tests expect on each fault.
bool readBytes(const std::string& zip, Pack* pack, std::string* fault) {
  return readPack(reinterpret_cast<const uint8_t*>(zip.data()), zip.size(), "p.zip", pack, fault);
}

TEST(PackTest, ReadsStoredAndDeflatedEntriesAndTheManifest) {
  std::vector<RawEntry> entries = goodEntries();
  entries[2].deflate = false;
  entries.push_back({"stages/", ""});  // a folder entry, as zip tools write them
  entries.back().deflate = false;
  Pack pack;
  std::string fault;
  ASSERT_TRUE(readBytes(makeZip(entries), &pack, &fault)) << fault;
  EXPECT_EQ(pack.manifest.name, "Two");
  EXPECT_EQ(pack.manifest.author, "me");
  EXPECT_EQ(pack.manifest.stageCount, 2);
  // Four entries went in; the folder entry is accepted but not kept.
  ASSERT_EQ(pack.entries.size(), 3u);
  ASSERT_NE(findPackEntry(pack, "stage.txt"), nullptr);
  EXPECT_EQ(findPackEntry(pack, "stage.txt")->bytes, "1,2,3,");
  EXPECT_EQ(findPackEntry(pack, "gamedata.txt")->bytes, configuration);
}

TEST(PackTest, WrittenZipsReadBackAndAreTheSameEveryTime) {
  // A long run that deflates well, an empty entry in a folder and a single byte.
  std::vector<ZipEntry> entries{{"a.txt", std::string(100000, 'x')}, {"b/c.txt", ""}, {"d", "d"}};
  std::string zip, again, fault;
  ASSERT_TRUE(writeZip(entries, &zip, &fault)) << fault;
  ASSERT_TRUE(writeZip(entries, &again, &fault));
  // Equal output means nothing that changes between calls, such as the time, gets into the zip.
  EXPECT_EQ(zip, again);
  EXPECT_LT(zip.size(), 2000u);  // deflated, not stored
  std::vector<ZipEntry> read;
  ASSERT_TRUE(readZip(reinterpret_cast<const uint8_t*>(zip.data()), zip.size(), &read, &fault))
      << fault;
  ASSERT_EQ(read.size(), entries.size());
  for (size_t i = 0; i < read.size(); i++) {
    EXPECT_EQ(read[i].name, entries[i].name);
    EXPECT_EQ(read[i].bytes, entries[i].bytes);
  }
  // The writer also refuses a name that climbs out of its folder.
  EXPECT_FALSE(writeZip({{"../x", "x"}}, &zip, &fault));
}

// Each hostile pack is refused, and the message says why.
TEST(PackTest, RefusesHostilePacksWithAClearMessage) {
  auto with = [](RawEntry extra) {
    std::vector<RawEntry> entries = goodEntries();
    entries.push_back(extra);
    return makeZip(entries);
  };
  auto replacing = [](size_t index, const std::string& bytes) {
    std::vector<RawEntry> entries = goodEntries();
    entries[index].bytes = bytes;
    return makeZip(entries);
  };
  // States 1048576 bytes against at most 40 packed ones, a ratio above 26000 to 1.
  RawEntry bomb{"map.txt", std::string(1 << 20, '0')};
  bomb.packed = deflateRaw(std::string(1000, '0')).substr(0, 40);
  // The data really unpacks to 5000 bytes, so it runs past the stated 1000.
  RawEntry lying{"map.txt", std::string(5000, '7')};
  lying.statedSize = 1000;
  RawEntry badCrc{"map.txt", "1,2,"};
  badCrc.statedCrc = 1234;
  // 17 MiB is stated over a single real byte: the stated size alone must be enough for a refusal.
  RawEntry huge{"map.txt", "x"};
  huge.statedSize = 17 * 1024 * 1024;
  RawEntry damaged{"map.txt", "12345"};
  // The low bits of the first 0xff select deflate's reserved block type, which no decoder accepts.
  damaged.packed = "\xff\xff\xff\xff";
  RawEntry stored{"map.txt", "abc"};
  stored.deflate = false;
  stored.statedSize = 2;
  // Each of the three stays under the 16 MiB entry cap, but together they state 36 MiB against a
  // total cap of 32 MiB.
  std::vector<RawEntry> manyBig = goodEntries();
  for (const char* name : {"m1", "m2", "m3"}) {
    RawEntry big{name, "x"};
    big.statedSize = 12 * 1024 * 1024;
    manyBig.push_back(big);
  }
  std::vector<RawEntry> crowd = goodEntries();
  // 62 more on top of the three good entries make 65, one above the limit.
  for (int i = 0; i < 62; i++) crowd.push_back({std::string("e").append(std::to_string(i)), ""});
  const std::string good = makeZip(goodEntries());
  // Only the first local header is spoiled; the central directory and end record stay intact and
  // still point at it.
  std::string badSignature = good;
  badSignature[0] = 'Q';
  const struct {
    const char* what;
    std::string zip;
    const char* message;
  } cases[] = {
      {"dot dot", with({"stages/../../x.txt", "x"}),
       "p.zip: entry \"stages/../../x.txt\": a \"..\" part"},
      {"absolute", with({"/etc/passwd", "x"}), "an absolute path"},
      {"backslash", with({"..\\x.txt", "x"}), "a backslash in the name"},
      {"drive", with({"c:x.txt", "x"}), "a colon"},
      {"control character", with({"a\nb", "x"}), "entry \"a\\x0ab\": a control character"},
      {"empty part", with({"a//b", "x"}), "an empty part"},
      {"duplicate", with({"stage.txt", "9,"}), "entry \"stage.txt\": the name is there twice"},
      {"entry over its cap", with(huge), "17825792 bytes unpacked; at most 16777216"},
      {"total over its cap", makeZip(manyBig), "more than 33554432 bytes together"},
      {"zip bomb by ratio", with(bomb), "(a zip bomb)"},
      {"more data than stated", with(lying), "unpacks to more than its stated size"},
      {"damaged deflate data", with(damaged), "its deflated data is damaged"},
      {"stored sizes differ", with(stored), "a stored entry whose two sizes differ"},
      {"wrong CRC", with(badCrc), "entry \"map.txt\": wrong CRC"},
      {"truncated central directory", makeZip(goodEntries(), 20),
       "the central directory is cut short"},
      {"cut file", good.substr(0, good.size() - 5), "no end record"},
      {"no local header", badSignature, "no local header"},
      {"not a zip", "hello, this is text and nothing else", "no end record"},
      {"too many entries", makeZip(crowd), "the zip holds 65 entries; at most 64 are read"},
      {"unknown version", replacing(0, "format = 2\nstages = 2\n"), "format version 2 is unknown"},
      {"no manifest", makeZip({{"gamedata.txt", configuration}}), "no manifest pack.ini"},
      {"lying count", replacing(0, "format = 1\nstages = 3\n"),
       "pack.ini says 3 stages but gamedata.txt holds 2"},
      {"manifest key twice", replacing(0, "format = 1\nstages = 2\nstages = 2\n"),
       "pack.ini:3: the key \"stages\" is there twice"},
      {"unknown key", replacing(0, "format = 1\nstage = 2\n"), "pack.ini:2: unknown key \"stage\""},
      {"a par that is no number", replacing(0, "format = 1\nstages = 2\npar = 400, fast\n"),
       "pack.ini:3: expected frames per stage"},
      {"pars for other stages", replacing(0, "format = 1\nstages = 2\npar = 400\n"),
       "pack.ini gives 1 pars for 2 stages"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Pack pack;
    std::string fault;
    EXPECT_FALSE(readBytes(c.zip, &pack, &fault));
    EXPECT_NE(fault.find(c.message), std::string::npos) << fault;
    // A search from the end limited to position 0 matches only at the start, so the pack's path
    // must lead the message.
    EXPECT_EQ(fault.rfind("p.zip: ", 0), 0u) << fault;
    // Nothing is handed over on a refusal, even where the first three entries are sound.
    EXPECT_TRUE(pack.entries.empty());
  }
}

TEST(PackTest, ManifestReadsBackWhatItWrites) {
  // The "=" inside the name must survive the reading, and there is one par for each of the three
  // stages, a 0 among them.
  PackManifest written{1, "Name with = sign", "A. Author", "Three new stages", "1.0.0", 3,
                       {532, 0, 1200}};
  PackManifest read;
  std::string fault;
  ASSERT_TRUE(parseManifest(formatManifest(written), &read, &fault)) << fault;
  EXPECT_EQ(read.pars, written.pars);
  // Without pars the manifest has no par line at all, as before pars existed.
  written.pars.clear();
  // This searches the whole text, so none of the other values may contain these letters.
  EXPECT_EQ(formatManifest(written).find("par"), std::string::npos);
  EXPECT_EQ(read.name, written.name);
  EXPECT_EQ(read.author, written.author);
  EXPECT_EQ(read.description, written.description);
  EXPECT_EQ(read.gameVersion, written.gameVersion);
  EXPECT_EQ(read.stageCount, 3);
}

// The stage reader takes the mounted pack's entries and names the pack in its faults.
TEST(PackTest, StageReaderReadsTheMountedPack) {
  Pack pack;
  pack.path = "/packs/p.zip";
  for (const char* name : {"gamedata.txt", "stage.txt", "map.txt", "unit.txt", "object.txt"}) {
    std::ifstream file(std::string(AURA_SOURCE_DIR) + "/content/" + name, std::ios::binary);
    pack.entries.push_back({name, std::string(std::istreambuf_iterator<char>(file), {})});
  }
  // The x is the third character of the second line, hence 2:3 in the message. It is added last so
  // that pop_back below removes exactly this entry.
  pack.entries.push_back({"spell.txt", "3,0,0,0,\n1,x"});
  mountPack(pack);
  // Must follow the mounting, so that the stage count and file names come from the pack's
  // gamedata.txt.
  readConfiguration();
  EXPECT_EQ(stageCount, 8);
  EXPECT_STREQ(stageFileNames[3], "spell.txt");
  char message[512];
  EXPECT_FALSE(checkContent(message, sizeof message));
  EXPECT_STREQ(message,
               "/packs/p.zip/spell.txt:2:3: expected an integer after \"1,\" but found \"x\"");
  // An entry the pack lacks is named as the pack's.
  pack.entries.pop_back();
  mountPack(pack);
  // The configuration is not read again, so spell.txt is still expected although its entry is
  // gone.
  EXPECT_FALSE(checkContent(message, sizeof message));
  EXPECT_STREQ(message, "/packs/p.zip/spell.txt:1:1: expected an entry of the pack but found none");
  // Unmounting comes first; reading again then resets the global stage count and file names, which
  // later tests share.
  unmountPack();
  readConfiguration();
}

TEST(Sha256Test, KnownDigests) {
  // The lengths matter: 56 bytes leave no room for the padding and length in one 64-byte block,
  // and a million is an exact multiple of 64, so its padding takes a block of its own.
  const struct {
    std::string text;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) EXPECT_EQ(sha256Of(c.text), c.digest) << c.text.size();
  // Fed in pieces that cross the 64-byte blocks, the digest is the same.
  const std::string text(200, 'q');
  Sha256 hash;
  sha256Start(&hash);
  // Pieces of 7 do not divide 64: the tenth covers bytes 63 to 69 and so straddles the first
  // boundary. The last piece has only 4 bytes, as 28 times 7 is 196.
  for (size_t at = 0; at < text.size(); at += 7)
    sha256Add(&hash, text.data() + at, std::min<size_t>(7, text.size() - at));
  EXPECT_EQ(sha256Hex(&hash), sha256Of(text));
}

}  // namespace
