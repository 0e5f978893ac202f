// The content text reader against the C library's own formatted input, and its faults.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "stage/text_reader.h"

namespace {

// One read attempt. Integers are held as doubles too, which represent every 32-bit value exactly,
// so both kinds of read share one comparison.
struct Step {
  bool read;
  double value;
  long position;
};

// Reads values one after another until the first read that fails, noting the value and the
// position after each read.
std::vector<Step> libraryReads(const std::string& text, bool real) {
  std::vector<Step> steps;
  std::FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  for (int i = 0; i < 8; i++) {
    double value = 0;
    int integer = 0;
    // The comma in the format is taken only if it directly follows the value, and it does not
    // affect the result, which counts conversions alone. In "120 ,340" the first read stops before
    // the space; the second skips the space, meets the comma and fails.
    int got = real ? std::fscanf(file, "%lf,", &value) : std::fscanf(file, "%d,", &integer);
    if (!real) value = integer;
    steps.push_back({got == 1, value, std::ftell(file)});
    // The failed attempt is already stored, so the list's length also tells where reading stopped.
    if (got != 1) break;
  }
  std::fclose(file);
  return steps;
}

std::vector<Step> ourReads(const std::string& text, bool real) {
  std::vector<Step> steps;
  std::vector<char> copy(text.begin(), text.end());
  // The terminator is in the buffer but not in the size handed to the reader, which is the text's
  // own length.
  copy.push_back(0);
  TextReader reader;
  openReaderOnText(&reader, "t.txt", copy.data(), text.size());
  for (int i = 0; i < 8; i++) {
    double value = 0;
    int32_t integer = 0;
    bool got = real ? readReal(&reader, &value) : readInteger(&reader, &integer);
    if (!real) value = integer;
    steps.push_back({got, value, static_cast<long>(reader.position)});
    if (!got) break;
  }
  return steps;
}

// A failed ASSERT leaves only this function, so the caller's loop still goes on to its other
// texts.
void expectSameReads(const std::string& text, bool real) {
  SCOPED_TRACE((real ? "%lf, over \"" : "%d, over \"") + text + "\"");
  std::vector<Step> expected = libraryReads(text, real);
  std::vector<Step> actual = ourReads(text, real);
  ASSERT_EQ(expected.size(), actual.size());
  for (size_t i = 0; i < expected.size(); i++) {
    SCOPED_TRACE("read " + std::to_string(i));
    ASSERT_EQ(expected[i].read, actual[i].read);
    // Positions are compared for successful reads only: a failing fscanf may already have consumed
    // characters, such as the sign in "-x".
    if (!expected[i].read) break;
    EXPECT_EQ(expected[i].position, actual[i].position);
    if (std::isnan(expected[i].value)) {
      EXPECT_TRUE(std::isnan(actual[i].value));
    } else {
      // Bit for bit, the sign of zero included.
      EXPECT_EQ(0, std::memcmp(&expected[i].value, &actual[i].value, sizeof(double)));
    }
  }
}

TEST(TextReader, ReadsIntegersAsTheLibraryDoes) {
  // A value ends at the first character that cannot continue it, and the next read starts there:
  // "12.5,3" gives 12 and then fails at the point, and "0x10" gives 0 and then fails at the x.
  const char* const cases[] = {
      "1,2,3", "1, 2,\n3", "1 2\t3\r\n4", " \n\n  -7,+8,", "120 ,340", "1,,2",        "12.5,3",
      "-x",    "- 5",      "+-1",         "007,0",         "0x10",     "2147483647,", "-2147483648",
      "5x,6",  "",         "   \n",       "99,1,99\n",     "3\v4\f5",  "-0,-00",
  };
  for (const char* text : cases) expectSameReads(text, false);
  // The escape is the octal \000 followed by the digit 2, so the text is '1', a zero byte and '2'.
  // The explicit length keeps the string from ending at the zero byte.
  expectSameReads(std::string("1\0002", 3), false);
}

TEST(TextReader, ReadsRealsAsTheLibraryDoes) {
  // No results are listed because the library's own reads are the expectation. Several texts hold
  // two numbers with no separator: "1..2" is 1. and then .2, and "1e5-3" is 1e5 and then -3.
  const char* const cases[] = {
      "120,340,0",    "200.5, 360,1",
      "-1,-1.0,-1e0", "-1.0000000000000000001",
      "1e5x",         "1e,5",
      "1e+,2",        "1e-",
      "1e5e3",        "1e5.3",
      "1e5-3",        "1..2",
      ".5,5.,-.5",    ".",
      "+.",           "-",
      ".e1",          "e5",
      "0x1A,3",       "0x,1",
      "0xg",          "0x.",
      "0x1p",         "0x1p3",
      "0X.8p1",       "0x1e3",
      "00x1",         "inf,1",
      "INFINITY",     "infinit",
      "in",           "-infx",
      "nan(1)",       "NaN,",
      "na",           "1e400,",
      "4e-400",       "0.1 0.2\n0.3",
      "120 ,340",     "1,,2",
      "  \t",         "7",
  };
  for (const char* text : cases) expectSameReads(text, true);
}

TEST(TextReader, RefusesValuesItsFieldsCannotHold) {
  struct Case {
    const char* text;
    bool position;
    const char* fault;
  };
  // Columns count from 1, so the value after "5, " is at column 4. The limits themselves are
  // accepted: in "1e9,-1e9,1e10" only the third value is refused, at column 10.
  const Case cases[] = {
      {"2147483648", false,
       "t.txt:1:1: expected an integer of at most 32 bits but found \"2147483648\""},
      {"1,\n -2147483649,", false,
       "t.txt:2:2: expected an integer of at most 32 bits but found \"-2147483649\""},
      {"99999999999999999999999", false,
       "t.txt:1:1: expected an integer of at most 32 bits but found \"99999999999999999999999\""},
      {"5, 1e10", true, "t.txt:1:4: expected a position between -1e9 and 1e9 but found \"1e10\""},
      {"-1000000001", true,
       "t.txt:1:1: expected a position between -1e9 and 1e9 but found \"-1000000001\""},
      {"inf", true, "t.txt:1:1: expected a position between -1e9 and 1e9 but found \"inf\""},
      {"nan", true, "t.txt:1:1: expected a position between -1e9 and 1e9 but found \"nan\""},
      {"1e9,-1e9,1e10", true,
       "t.txt:1:10: expected a position between -1e9 and 1e9 but found \"1e10\""},
      {"12\n340,x", true, "t.txt:2:5: expected a number after \"340,\" but found \"x\""},
      {"12\n340,", false,
       "t.txt:2:5: expected an integer after \"340,\" but found the end of the file"},
      {"1 ,2", false, "t.txt:1:3: expected an integer after \"1\" but found \",\""},
      {"\x01", false, "t.txt:1:1: expected an integer but found \"\\x01\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<char> copy(c.text, c.text + std::strlen(c.text) + 1);
    TextReader reader;
    openReaderOnText(&reader, "t.txt", copy.data(), copy.size() - 1);
    // Four attempts are enough, since the longest cases fail on their third read.
    for (int i = 0; i < 4; i++) {
      double real = 0;
      int32_t integer = 0;
      if (!(c.position ? readPosition(&reader, &real) : readInteger(&reader, &integer))) break;
    }
    ASSERT_TRUE(reader.stopped);
    char message[512];
    formatFault(&reader, message, sizeof message);
    EXPECT_STREQ(c.fault, message);
    int32_t integer = 0;
    EXPECT_FALSE(readInteger(&reader, &integer)) << "a stopped reader reads nothing more";
  }
}

TEST(TextReader, ReadsWordsUpToTheirSize) {
  // The words have 5, 29 and 30 characters. A 30-byte buffer holds 29 and the terminator, so the
  // second word just fits and the third is one too long.
  char text[] = "  short\tname_of_exactly_29_characters\n name_of_thirty_characters_wxyz";
  TextReader reader;
  openReaderOnText(&reader, "gamedata.txt", text, std::strlen(text));
  char name[30] = "unchanged";
  ASSERT_TRUE(readWord(&reader, name, sizeof name));
  EXPECT_STREQ("short", name);
  ASSERT_TRUE(readWord(&reader, name, sizeof name));
  EXPECT_STREQ("name_of_exactly_29_characters", name);
  EXPECT_FALSE(readWord(&reader, name, sizeof name));
  EXPECT_STREQ("name_of_exactly_29_characters", name) << "a refused word stores nothing";
  char message[512];
  formatFault(&reader, message, sizeof message);
  EXPECT_STREQ(
      "gamedata.txt:2:2: expected a file name of at most 29 characters but found "
      "\"name_of_thirty_characters_wxyz\" (30 characters)",
      message);
}

}  // namespace
