// Links that carry a pack and a run: what goes in comes out, and every cut or altered link is
// refused with a message that says which.
#include "pack/link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Only the entries are filled in. The manifest field stays as constructed, so a manifest name
// found after reading a link must have been parsed from the pack.ini text.
Pack smallPack() {
  Pack pack;
  pack.entries = {
      {"pack.ini", "[pack]\nformat = 1\nname = Small\nauthor = Test\nstages = 1\n"},
      {"gamedata.txt", "1,\nstage.txt\nmap.txt\nunit.txt\nspell.txt\nobject.txt\n"},
      {"stage.txt", "0,0,0,0,180,1,\n"},
      {"map.txt", "0,0,0,99,\n99,\n"},
      {"unit.txt", "45,45,0,\n-1,\n"},
      {"spell.txt", "1,0,0,0,\n"},
      {"object.txt", "75,45,0,\n-1,\n"},
  };
  return pack;
}

const std::string runText =
    "# a run\nseed 1\nversion 1.0.0\ncontent 0123 the pack x\n210 key Space down\n"
    "212 key Space up\n213 clock 3550\nresult flips 300 ended playFrame 0 cleared\n";

// The value after "name=" in a link.
std::string valueOf(const std::string& link, const std::string& name) {
  // An equals sign can't occur inside a value, so the match is always a real name. In
  // "index.html#pack=AB&run=CD", pack starts at 11 and the ampersand is at 18, which leaves 18 -
  // 11 - 4 - 1 = 2 characters. An absent name gives an empty string.
  const size_t at = link.find(name + "=");
  if (at == std::string::npos) return "";
  const size_t end = link.find('&', at);
  return link.substr(at + name.size() + 1,
                     end == std::string::npos ? std::string::npos : end - at - name.size() - 1);
}

TEST(Links, CarryAPackARunOrBoth) {
  const Pack pack = smallPack();
  // parts is a bit mask: 1 is the pack, 2 the run, 3 both. A link with neither is among the
  // refusals further down.
  for (int32_t parts = 1; parts <= 3; parts++) {
    SCOPED_TRACE(parts);
    const std::string link = makeLink(parts & 1 ? &pack : nullptr, parts & 2 ? &runText : nullptr);
    ASSERT_EQ(link.rfind("index.html#", 0), 0u) << link;
    for (const char* name : {"pack", "run"})
      EXPECT_EQ(valueOf(link, name).find_first_of("+/= "), std::string::npos) << link;
    LinkContents contents;
    std::string fault;
    // The link is read as someone might paste it, with a site's address in front and a line end
    // behind.
    ASSERT_TRUE(readLink("https://example.org/play/" + link + "\n", &contents, &fault)) << fault;
    EXPECT_EQ(contents.hasPack, (parts & 1) != 0);
    EXPECT_EQ(contents.hasRun, (parts & 2) != 0);
    if (parts & 1) {
      EXPECT_EQ(contents.pack.manifest.name, "Small");
      // Must stop the test on a mismatch, because the loop indexes both lists by the same count.
      ASSERT_EQ(contents.pack.entries.size(), pack.entries.size());
      for (size_t i = 0; i < pack.entries.size(); i++) {
        EXPECT_EQ(contents.pack.entries[i].name, pack.entries[i].name);
        EXPECT_EQ(contents.pack.entries[i].bytes, pack.entries[i].bytes);
      }
    }
    if (parts & 2) {
      EXPECT_EQ(contents.run, runText);
    }
  }
}

// A run's clock lines travel as steps; whatever the recording holds, it comes back byte for byte.
TEST(Links, RecordingsComeBackByteForByte) {
  const std::string texts[] = {
      runText,
      "0 clock 33\n1 clock 66\n2 clock 99\n3 key Space down\n3 clock 132\n",
      "0 clock 33\r\n1 clock 66\r\n",             // line ends of Windows
      "0 clock 33\n1 clock 66",                   // no last line end
      "0 clock 33\n1 clock 030\n2 clock 40\n",    // a leading zero
      "5 clock 900\n6 clock 800\n7 clock 820\n",  // the clock going back
      "0 clock 10\n4 clock 90\n5 clock 95\n",     // a flip left out
      "~17\n0 clock 10\n1 clock 20\n",            // a line like a step
      "0 clock 999999999999999\n1 clock 999999999999999\n",
      "",
  };
  for (const std::string& text : texts) {
    std::string back;
    ASSERT_TRUE(expandRecording(compactRecording(text), &back)) << text;
    EXPECT_EQ(back, text);
    LinkContents contents;
    std::string fault;
    // An empty recording may be refused as a link, but the check above still requires it to
    // survive compacting and expanding.
    ASSERT_TRUE(readLink(makeLink(nullptr, &text), &contents, &fault) || text.empty()) << fault;
    if (!text.empty()) {
      EXPECT_EQ(contents.run, text);
    }
  }
  std::string minute = "seed 1\n";
  for (int32_t flip = 0; flip < 3600; flip++)
    minute += std::to_string(flip) + " clock " + std::to_string(flip * 50 / 3) + "\n";
  EXPECT_LT(valueOf(makeLink(nullptr, &minute), "run").size(), 300u);
}

// Every way of cutting the value short, and every change of one of its characters, is refused.
TEST(Links, EveryCutAndEveryChangedCharacterIsRefused) {
  const std::string value = valueOf(makeLink(nullptr, &runText), "run");
  // Guards the loops below: valueOf returns an empty string when the name is missing, and they
  // would then pass without testing anything.
  ASSERT_GT(value.size(), 40u);
  std::string bytes, fault;
  ASSERT_TRUE(decodeLinkValue(value, &bytes, &fault)) << fault;
  // Starts at 0, so an empty value also has to be reported as cut short, not as altered.
  for (size_t size = 0; size < value.size(); size++) {
    EXPECT_FALSE(decodeLinkValue(value.substr(0, size), &bytes, &fault)) << size;
    EXPECT_NE(fault.find("cut short"), std::string::npos) << size << ": " << fault;
  }
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  for (size_t at = 0; at < value.size(); at++) {
    std::string altered = value;
    // The shift runs from 1 to 63 and is never a multiple of 64, so the character always changes.
    // At position 0 an A becomes B; at position 62 the shift is 63 and a B becomes A.
    altered[at] = digits[(digits.find(value[at]) + 1 + at % 63) % 64];
    EXPECT_FALSE(decodeLinkValue(altered, &bytes, &fault)) << at;
    // A change in the first characters can hit the version byte, so a complaint about the format
    // is accepted as well.
    EXPECT_TRUE(fault.find("altered") != std::string::npos ||
                fault.find("format") != std::string::npos)
        << at << ": " << fault;
  }
}

TEST(Links, RefusalsSayWhy) {
  const Pack pack = smallPack();
  const std::string run = valueOf(makeLink(nullptr, &runText), "run");
  // makeLink packs both of these as they are; the refusal has to come from readLink.
  Pack hostile = pack;
  hostile.entries.push_back({"../escaped.txt", "x"});
  Pack notPack;
  notPack.entries = {{"readme.txt", "hello"}};
  std::string newer = run;
  // A is 0 and o is 40, or 101000 in binary. The first byte takes six bits from A and the top two
  // from o, giving 00000010.
  newer[0] = 'A';  // the version byte: format 2
  newer[1] = 'o';
  const struct {
    std::string link;
    std::string words;
  } cases[] = {
      {"", "no stage pack"},
      {"index.html#", "no stage pack"},
      {"index.html#seed=1", "neither a stage pack"},
      {"index.html#run=" + run + "&run=" + run, "twice"},
      {"index.html#run=" + run.substr(0, 10) + "+" + run.substr(11), "characters no link has"},
      {"index.html#run=" + newer, "format"},
      {"index.html#run=" + encodeLinkValue(std::string(maxLinkPayload + 1, 'a')), "more than"},
      {makeLink(&hostile, nullptr), "\"../escaped.txt\": a \"..\" part"},
      {makeLink(&notPack, nullptr), "no manifest"},
      {"index.html#pack=" + encodeLinkValue("pack.ini\n900\n[pack]\n"),
       "pack in the link is cut short"},
  };
  for (const auto& test : cases) {
    LinkContents contents;
    std::string fault;
    // The oversized link would flood the output, so a failure prints only its first 80 characters.
    EXPECT_FALSE(readLink(test.link, &contents, &fault)) << test.link.substr(0, 80);
    EXPECT_NE(fault.find(test.words), std::string::npos) << fault;
  }
}

}  // namespace
