// A code or name of a quote list made ready for a report (escaped for HTML,
// converted for the page or the CSV), where most names need no change at all.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tollvane {

// A converted code or name: the list's own bytes when none of them needs a
// change (the common case, which then costs no copy), otherwise the
// converted text in `buffer`. `BufferSize` holds the longest conversion and
// the slack of the fixed-size copies that fill it.
template <std::size_t BufferSize>
struct ConvertedText {
  char buffer[BufferSize];
  // The text itself when it needs no change; null when it is in `buffer`.
  const char* unchanged;
  std::size_t size;

  std::string_view view() const { return {unchanged != nullptr ? unchanged : buffer, size}; }
};

// The length of `text` up to a NUL, at most `width` bytes. `plain` tells
// whether every one of those bytes is marked in `unchangedBytes`.
inline std::size_t convertedLength(const char* text, std::size_t width, const std::array<bool, 256>& unchangedBytes,
                                   bool& plain) {
  std::size_t length = 0;
  plain = true;
  for (; length < width && text[length] != '\0'; ++length) plain &= unchangedBytes[static_cast<unsigned char>(text[length])];
  return length;
}

}  // namespace tollvane
