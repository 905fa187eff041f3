// The code page 850 table and its UTF-8 forms.
#include "platform/code_page_850.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/temp_dir.h"

namespace tollvane {
namespace {

std::string utf8Of(unsigned char byte) {
  const Utf8Sequence& sequence = kCodePage850Utf8[byte];
  return std::string(sequence.bytes, sequence.size);
}

TEST(CodePage850, MapsKnownCharacters) {
  struct Case {
    unsigned char byte;
    char16_t codePoint;
    const char* utf8;
  };
  const Case cases[] = {
      {0x00, 0x0000, ""},  // NUL: one byte 0, checked below
      {0x0A, 0x000A, "\n"},
      {0x41, 0x0041, "A"},
      {0x7F, 0x007F, "\x7F"},
      {0x80, 0x00C7, "\xC3\x87"},          // C with cedilla
      {0x81, 0x00FC, "\xC3\xBC"},          // u with diaeresis
      {0x82, 0x00E9, "\xC3\xA9"},          // e with acute
      {0x90, 0x00C9, "\xC3\x89"},          // E with acute, as in CAFE
      {0x9A, 0x00DC, "\xC3\x9C"},          // U with diaeresis, as in MULLER
      {0x9C, 0x00A3, "\xC2\xA3"},          // pound sign
      {0x9F, 0x0192, "\xC6\x92"},          // f with hook
      {0xA2, 0x00F3, "\xC3\xB3"},          // o with acute
      {0xB0, 0x2591, "\xE2\x96\x91"},      // light shade
      {0xD5, 0x0131, "\xC4\xB1"},          // dotless i
      {0xE1, 0x00DF, "\xC3\x9F"},          // sharp s
      {0xF2, 0x2017, "\xE2\x80\x97"},      // double low line
      {0xFE, 0x25A0, "\xE2\x96\xA0"},      // black square
      {0xFF, 0x00A0, "\xC2\xA0"},          // no-break space
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(kCodePage850[c.byte], c.codePoint);
    if (c.byte != 0) {
      EXPECT_EQ(utf8Of(c.byte), c.utf8);
    }
  }
  EXPECT_EQ(utf8Of(0), std::string(1, '\0'));
}

TEST(CodePage850, EveryByteIsOneCharacterAndTheUpperHalfHasNoDuplicates) {
  for (unsigned byte = 0; byte < 128; ++byte) EXPECT_EQ(kCodePage850[byte], byte) << byte;
  for (unsigned a = 128; a < 256; ++a) {
    EXPECT_GE(kCodePage850[a], 0xA0) << a;  // no C1 control
    for (unsigned b = a + 1; b < 256; ++b) EXPECT_NE(kCodePage850[a], kCodePage850[b]) << a << " " << b;
  }
}

// The whole table against the system's converter, when there is one.
TEST(CodePage850, AgreesWithIconv) {
  testing::TempDir dir;
  std::string all;
  for (unsigned byte = 1; byte < 256; ++byte) all += static_cast<char>(byte);
  dir.write("in", all);
  const std::string command = "iconv -f CP850 -t UTF-8 < '" + dir.file("in") + "' > '" + dir.file("out") + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "iconv cannot convert from CP850 here";
  std::string expected = dir.read("out");
  std::string converted;
  for (unsigned byte = 1; byte < 256; ++byte) converted += utf8Of(static_cast<unsigned char>(byte));
  EXPECT_EQ(converted, expected);
}

}  // namespace
}  // namespace tollvane
