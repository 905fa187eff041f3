// Escaping of names for the table cells of the HTML report.
#include "reports/html_escape.h"

#include <array>
#include <cstring>
#include <string_view>

namespace tollvane {
namespace {

// The bytes that become entities, and their entities.
struct Entity {
  unsigned char byte;
  std::string_view text;
};
constexpr Entity kEntities[] = {
    {'&', "&amp;"},
    {0x9C, "&pound;"},   // pound sign
    {0xA2, "&oacute;"},  // small o with acute
    {0x81, "&uuml;"},    // small u with diaeresis
    {'<', "&lt;"},
    {'>', "&gt;"},
    {'"', "&quot;"},
};

// For each byte, 1 + its index in kEntities, or 0 when it stands for itself:
// one table read per byte.
constexpr std::array<unsigned char, 256> kEntityOf = [] {
  std::array<unsigned char, 256> entityOf{};
  for (std::size_t i = 0; i < std::size(kEntities); ++i) {
    entityOf[kEntities[i].byte] = static_cast<unsigned char>(i + 1);
  }
  return entityOf;
}();

// The bytes that stand for themselves.
constexpr std::array<bool, 256> kUnchanged = [] {
  std::array<bool, 256> unchanged{};
  for (std::size_t byte = 0; byte < 256; ++byte) unchanged[byte] = kEntityOf[byte] == 0;
  return unchanged;
}();

}  // namespace

EscapedName escapeHtml(std::string_view name) {
  // The buffer holds the escape of kNameWidth bytes.
  name = name.substr(0, kNameWidth);
  return convertText<kEscapedNameCapacity>(name, kUnchanged, [](std::string_view bytes, char* buffer) {
    std::size_t size = 0;
    for (const char c : bytes) {
      const unsigned entity = kEntityOf[static_cast<unsigned char>(c)];
      if (entity == 0) {
        buffer[size++] = c;
        continue;
      }
      const std::string_view text = kEntities[entity - 1].text;
      std::memcpy(buffer + size, text.data(), text.size());
      size += text.size();
    }
    return size;
  });
}

EscapedName escapeHtml(const char* name) { return escapeHtml(std::string_view(name, strnlen(name, kNameWidth))); }

}  // namespace tollvane
