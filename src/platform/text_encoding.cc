// Converting list texts between UTF-8, Windows-1252 and code page 850.
#include "platform/text_encoding.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/code_page_850.h"

namespace tollvane {
namespace {

// The code points of the upper half of Windows-1252; its five unassigned
// bytes are U+FFFD here.
constexpr std::array<char16_t, 32> kWindows1252High = {{
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,  // 0x88
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,  // 0x98
}};

constexpr char16_t windows1252CodePoint(unsigned char c) {
  return c >= 0x80 && c < 0xA0 ? kWindows1252High[c - 0x80] : char16_t{c};
}

// The highest code point that code page 850 holds.
constexpr std::size_t kLastCodePage850Point = 0x25A0;

// The code page 850 byte of every code point up to kLastCodePage850Point,
// -1 where it has none.
constexpr std::array<std::int16_t, kLastCodePage850Point + 1> kCodePage850Bytes = [] {
  std::array<std::int16_t, kLastCodePage850Point + 1> bytes{};
  for (auto& byte : bytes) byte = -1;
  for (std::size_t i = 0; i < kCodePage850.size(); ++i) bytes[kCodePage850[i]] = static_cast<std::int16_t>(i);
  return bytes;
}();

// The code point at `p` in well-formed UTF-8, and `p` moved behind it.
char32_t decodeUtf8(const unsigned char*& p) {
  const unsigned char lead = *p++;
  if (lead < 0x80) return lead;
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  char32_t point = lead & (0x3F >> more);
  while (more-- > 0) point = point << 6 | (*p++ & 0x3F);
  return point;
}

std::size_t writeUtf8(char32_t point, char* out) {
  const Utf8Sequence sequence = encodeUtf8(static_cast<char16_t>(point));
  std::memcpy(out, sequence.bytes, sequence.size);
  return sequence.size;
}

}  // namespace

bool isUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* end = p + text.size();
  while (p != end) {
    const unsigned char lead = *p;
    if (lead < 0x80) {
      ++p;
      continue;
    }
    std::size_t more = 0;
    // The smallest second byte of each lead, which rules out overlong forms,
    // surrogates and code points beyond U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (static_cast<std::size_t>(end - p) <= more) return false;
    if (p[1] < low || p[1] > high) return false;
    for (std::size_t i = 2; i <= more; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
    }
    p += more + 1;
  }
  return true;
}

std::size_t windows1252ToUtf8(std::string_view text, char* out) {
  char* begin = out;
  for (const char c : text) out += writeUtf8(windows1252CodePoint(static_cast<unsigned char>(c)), out);
  return static_cast<std::size_t>(out - begin);
}

std::size_t codePage850ToUtf8(std::string_view text, char* out) {
  char* begin = out;
  for (const char c : text) {
    const Utf8Sequence& sequence = kCodePage850Utf8[static_cast<unsigned char>(c)];
    std::memcpy(out, sequence.bytes, sequence.size);
    out += sequence.size;
  }
  return static_cast<std::size_t>(out - begin);
}

namespace {

// Converts up to `width` characters; `exact` stops at the first character
// that code page 850 lacks. Returns the size written and, through `whole`,
// whether every character was taken and none lacked.
std::size_t convertToCodePage850(std::string_view utf8, std::size_t width, char* out, bool exact, bool& whole) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const unsigned char* end = p + utf8.size();
  std::size_t size = 0;
  whole = true;
  while (p != end) {
    if (size == width) {
      whole = false;
      break;
    }
    const char32_t point = decodeUtf8(p);
    const std::int16_t byte = point <= kLastCodePage850Point ? kCodePage850Bytes[point] : std::int16_t{-1};
    if (byte < 0) {
      whole = false;
      if (exact) break;
      out[size++] = '?';
    } else {
      out[size++] = static_cast<char>(byte);
    }
  }
  return size;
}

}  // namespace

std::size_t utf8ToCodePage850(std::string_view utf8, std::size_t width, char* out) {
  bool whole = false;
  return convertToCodePage850(utf8, width, out, false, whole);
}

bool utf8ToCodePage850Exactly(std::string_view utf8, std::size_t width, char* out, std::size_t& size) {
  bool whole = false;
  size = convertToCodePage850(utf8, width, out, true, whole);
  return whole;
}

}  // namespace tollvane
