// A code or a name as its list holds it, for the outputs that show it whole
// in UTF-8 (the page and the CSV).
#pragma once

#include <cstring>
#include <string_view>

namespace tollvane {

struct ListText {
  // Of a fixed-column list: its code page 850 bytes. Of a delimited list:
  // UTF-8.
  std::string_view bytes;
  bool utf8 = false;

  // The text of a fixed-column field of `width` bytes, up to its first NUL.
  static ListText ofField(const char* field, std::size_t width) { return {{field, strnlen(field, width)}, false}; }
};

}  // namespace tollvane
