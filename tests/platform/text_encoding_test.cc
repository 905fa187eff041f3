// Tests of the conversions between UTF-8, Windows-1252 and code page 850,
// and of the test whether a text is UTF-8.
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/code_page_850.h"

namespace tollvane {
namespace {

TEST(TextEncoding, TellsWellFormedUtf8) {
  struct Case {
    std::string text;
    bool utf8;
  };
  const Case cases[] = {
      {"", true},
      {"PLAIN ASCII, LONGER THAN EIGHT BYTES", true},
      {std::string("A\0B", 3), true},
      {"M\xC3\x9CLLER", true},                          // U+00DC
      {"\xE2\x82\xAC", true},                           // euro sign
      {"\xF0\x9F\x93\x88", true},                       // U+1F4C8
      {"\xF4\x8F\xBF\xBF", true},                       // U+10FFFF
      {"\xED\x9F\xBF", true},                           // U+D7FF, below the surrogates
      {"\xEF\xBB\xBF", true},                           // a byte order mark is a character
      {"12345678\xC3\xA9", true},                       // after eight ASCII bytes
      {"M\xDCLLER", false},                             // Windows-1252
      {"\xC3", false},                                  // cut short
      {"ABCDEFG\xC3", false},                           // cut short at the eighth byte
      {"\xE2\x82", false},
      {"\xC3\x28", false},                              // no continuation
      {"\x80", false},                                  // a stray continuation
      {"\xC0\xAF", false},                              // overlong
      {"\xC1\xBF", false},
      {"\xE0\x9F\xBF", false},                          // overlong three bytes
      {"\xF0\x8F\xBF\xBF", false},                      // overlong four bytes
      {"\xED\xA0\x80", false},                          // a surrogate
      {"\xF4\x90\x80\x80", false},                      // beyond U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\xFF", false},
      {"\xE2\x82\xAC\xE2\x82", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    EXPECT_EQ(isUtf8(c.text), c.utf8);
  }
}

std::string fromWindows1252(const std::string& text) {
  std::vector<char> out(text.size() * kMaxUtf8PerSingleByte + 1);
  return {out.data(), windows1252ToUtf8(text, out.data())};
}

std::string fromCodePage850(const std::string& text) {
  std::vector<char> out(text.size() * kMaxUtf8PerSingleByte + 1);
  return {out.data(), codePage850ToUtf8(text, out.data())};
}

TEST(TextEncoding, ReadsWindows1252AsUtf8) {
  struct Case {
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {"ABC", "ABC"},
      {std::string("\0", 1), std::string("\0", 1)},
      {"M\xDCLLER", "M\xC3\x9CLLER"},
      {"CAF\xC9", "CAF\xC3\x89"},
      {"\x80", "\xE2\x82\xAC"},          // euro sign
      {"\x8A\x9A", "\xC5\xA0\xC5\xA1"},  // S and s with caron
      {"\x93Q\x94", "\xE2\x80\x9CQ\xE2\x80\x9D"},
      {"\x9F", "\xC5\xB8"},              // Y with diaeresis
      {"\xA0", "\xC2\xA0"},              // no-break space
      {"\xFF", "\xC3\xBF"},
      // The five bytes that Windows-1252 leaves unassigned.
      {"\x81\x8D\x8F\x90\x9D", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    EXPECT_EQ(fromWindows1252(c.bytes), c.utf8);
  }
  // Every byte gives well-formed UTF-8 within the room it is given.
  for (int byte = 0; byte < 256; ++byte) {
    const std::string utf8 = fromWindows1252(std::string(1, static_cast<char>(byte)));
    EXPECT_TRUE(isUtf8(utf8)) << byte;
    EXPECT_LE(utf8.size(), kMaxUtf8PerSingleByte) << byte;
  }
}

std::string toCodePage850(const std::string& utf8, std::size_t width) {
  std::string out(width, '#');
  out.resize(utf8ToCodePage850(utf8, width, out.data()));
  return out;
}

TEST(TextEncoding, WritesUtf8InCodePage850) {
  struct Case {
    std::string utf8;
    std::size_t width;
    std::string bytes;
  };
  const Case cases[] = {
      {"ABC", 10, "ABC"},
      {"M\xC3\x9CLLER", 10, "M\x9ALLER"},
      {"Caf\xC3\xA9 & Cr\xC3\xA8me", 20, "Caf\x82 & Cr\x8Ame"},
      {"\xC2\xA3", 1, "\x9C"},
      {"\xE2\x96\x91", 1, "\xB0"},                 // light shade
      {"\xC4\xB1", 1, "\xD5"},                     // dotless i
      // Characters that code page 850 lacks, one "?" each.
      {"\xE2\x82\xAC" "5", 10, "?5"},              // euro sign
      {"\xC5\x81\xC3\xB3" "d\xC5\xBA", 10, "?\xA2" "d?"},  // Polish letters
      {"\xF0\x9F\x93\x88!", 10, "?!"},             // beyond U+FFFF
      {"\xE2\x80\x94", 10, "?"},                   // em dash
      // Cut at `width` characters, not bytes.
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 3, "\x82\x82\x82"},
      {"ABCDEFGHIJKLM", 10, "ABCDEFGHIJ"},
      {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", 2, "??"},
      {"", 10, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.utf8));
    EXPECT_EQ(toCodePage850(c.utf8, c.width), c.bytes);
  }
}

TEST(TextEncoding, WritesCodePage850ExactlyOnlyWhenNothingIsLost) {
  struct Case {
    std::string utf8;
    bool exact;
    std::string bytes;  // when exact
  };
  const Case cases[] = {
      {"HBH", true, "HBH"},
      {"ABCDEFGHIJ", true, "ABCDEFGHIJ"},
      {"ABCDEFGHIJK", false, ""},                  // eleven characters
      {"\xC3\x89T\xC3\x89", true, "\x90T\x90"},
      {"\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89", true,
       "\x90\x90\x90\x90\x90\x90\x90\x90\x90\x90"},  // ten characters in twenty bytes
      {"\xE2\x82\xAC", false, ""},
      {"A\xE2\x82\xAC", false, ""},
      {"", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.utf8));
    char out[10] = {};
    std::size_t size = 99;
    EXPECT_EQ(utf8ToCodePage850Exactly(c.utf8, 10, out, size), c.exact);
    if (c.exact) {
      EXPECT_EQ(std::string(out, size), c.bytes);
    }
  }
}

TEST(TextEncoding, CodePage850GoesToUtf8AndBack) {
  for (std::size_t byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const std::string one(1, static_cast<char>(byte));
    const std::string utf8 = fromCodePage850(one);
    EXPECT_TRUE(isUtf8(utf8));
    EXPECT_EQ(utf8, std::string(kCodePage850Utf8[byte].bytes, kCodePage850Utf8[byte].size));
    char back[1] = {};
    std::size_t size = 0;
    ASSERT_TRUE(utf8ToCodePage850Exactly(utf8, 1, back, size));
    EXPECT_EQ(std::string(back, size), one);
  }
}

}  // namespace
}  // namespace tollvane
