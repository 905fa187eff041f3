// Fuzz target for the escaping of names in the HTML report, against a
// version made of plain replacements. The name is the input up to its first
// NUL, at most 20 bytes, in a buffer of exactly its size: a name of 20 bytes
// has no terminator, as in a full name field, so that a read beyond the field
// is caught.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/reference.h"
#include "lists/line_scan.h"
#include "reports/html_escape.h"

namespace {

// Replaces every `from` in `text` by `to`, left to right.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The ampersand goes first, so that the ampersands of the other entities
// are not replaced again.
std::string referenceEscape(std::string name) {
  replaceAll(name, "&", "&amp;");
  replaceAll(name, "\x9C", "&pound;");
  replaceAll(name, "\xA2", "&oacute;");
  replaceAll(name, "\x81", "&uuml;");
  replaceAll(name, "<", "&lt;");
  replaceAll(name, ">", "&gt;");
  replaceAll(name, "\"", "&quot;");
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  const std::size_t length = size == 0 ? 0 : strnlen(bytes, std::min(size, tollvane::kNameWidth));
  std::vector<char> field(length < tollvane::kNameWidth ? length + 1 : length, '\0');
  std::copy(bytes, bytes + length, field.begin());

  const tollvane::EscapedName escaped = tollvane::escapeHtml(field.data());
  const std::string name(bytes, length);
  const std::string expected = referenceEscape(name);
  tollvane::fuzz::check(escaped.size <= tollvane::kEscapedNameCapacity && escaped.view() == expected, [&] {
    return "escapeHtml(" + tollvane::fuzz::escaped(name) + ") gives " +
           tollvane::fuzz::escaped(escaped.view().substr(0, tollvane::kEscapedNameCapacity)) + ", expected " +
           tollvane::fuzz::escaped(expected);
  });
  return 0;
}
