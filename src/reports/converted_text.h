// A code or name of a quote list made ready for a report (escaped for HTML,
// converted for the page or the CSV), where most names need no change at all.
#pragma once

#include <algorithm>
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

// Converts `text`, whose conversion must fit in BufferSize. When every byte
// is marked in `unchangedBytes` the result refers to `text`; otherwise
// convert(text, buffer) writes the converted text into the result's buffer
// and returns its size.
template <std::size_t BufferSize, typename Convert>
ConvertedText<BufferSize> convertText(std::string_view text, const std::array<bool, 256>& unchangedBytes,
                                      Convert convert) {
  ConvertedText<BufferSize> converted;
  if (std::all_of(text.begin(), text.end(), [&](char c) { return unchangedBytes[static_cast<unsigned char>(c)]; })) {
    converted.unchanged = text.data();
    converted.size = text.size();
  } else {
    converted.unchanged = nullptr;
    converted.size = convert(text, converted.buffer);
  }
  return converted;
}

}  // namespace tollvane
