// Quoting what the findings of --check found.
#include "lists/finding_text.h"

#include <algorithm>

namespace tollvane {

std::string quoted(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  // The cut counts characters of the input, not of the output: twenty NUL bytes become 80
  // characters between the quotes.
  for (const char c : text.substr(0, kMaxQuoted)) {
    // Where char is signed, 0xE9 would be negative, and so would its index into kHex; as unsigned
    // it gives E and 9.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  out += '"';
  if (text.size() > kMaxQuoted) out += "...";
  return out;
}

std::string codeText(std::string_view code) {
  // all_of is true for an empty range, so an empty code is tested for separately and shows as "".
  const bool plain = !code.empty() && std::all_of(code.begin(), code.end(), [](char c) {
    return c > ' ' && c < 0x7F && c != '"' && c != '\\';
  });
  return plain ? std::string(code) : quoted(code);
}

}  // namespace tollvane
