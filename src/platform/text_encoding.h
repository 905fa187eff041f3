// The encodings that list texts come in and go out in: UTF-8, which the
// delimited lists hold; Windows-1252, which a field that is not UTF-8 is read
// as; and code page 850, that of the fixed-column lists and of the classic
// reports.
#pragma once

#include <cstddef>
#include <string_view>

namespace tollvane {

// The most UTF-8 bytes that one Windows-1252 or code page 850 byte becomes.
inline constexpr std::size_t kMaxUtf8PerSingleByte = 3;

// Whether `text` is well-formed UTF-8: no stray or missing continuation
// byte, no overlong form, no surrogate, nothing beyond U+10FFFF.
bool isUtf8(std::string_view text);

// Writes `text`, read as Windows-1252, as UTF-8 into `out`, which has room
// for kMaxUtf8PerSingleByte bytes a byte. The five bytes that Windows-1252
// leaves unassigned become U+FFFD. Returns the size written.
std::size_t windows1252ToUtf8(std::string_view text, char* out);

// Writes `text`, read as code page 850, as UTF-8 into `out`, which has room
// for kMaxUtf8PerSingleByte bytes a byte. Returns the size written.
std::size_t codePage850ToUtf8(std::string_view text, char* out);

// Writes the first `width` characters of `utf8`, well-formed UTF-8, in code
// page 850 into `out` (room for `width` bytes), a character that code page
// 850 lacks as "?". Returns the size written.
std::size_t utf8ToCodePage850(std::string_view utf8, std::size_t width, char* out);

// The same, but only when every character of `utf8` is in code page 850 and
// there are at most `width` of them: the same text in the other encoding.
// Returns false otherwise.
bool utf8ToCodePage850Exactly(std::string_view utf8, std::size_t width, char* out, std::size_t& size);

}  // namespace tollvane
