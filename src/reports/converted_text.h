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

// Converts `text`, its bytes up to a NUL and at most `width` of them. When
// every byte is marked in `unchangedBytes` the result refers to `text`;
// otherwise convert(bytes, buffer) writes the converted text into the
// result's buffer and returns its size.
template <std::size_t BufferSize, typename Convert>
ConvertedText<BufferSize> convertText(const char* text, std::size_t width, const std::array<bool, 256>& unchangedBytes,
                                      Convert convert) {
  ConvertedText<BufferSize> converted;
  std::size_t length = 0;
  bool plain = true;
  for (; length < width && text[length] != '\0'; ++length) plain &= unchangedBytes[static_cast<unsigned char>(text[length])];
  if (plain) {
    converted.unchanged = text;
    converted.size = length;
  } else {
    converted.unchanged = nullptr;
    converted.size = convert(std::string_view(text, length), converted.buffer);
  }
  return converted;
}

}  // namespace tollvane
