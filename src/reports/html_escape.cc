#include "reports/html_escape.h"

#include <cstring>

namespace tollvane {
namespace {

// The entity for a byte, or null when the byte stands for itself.
const char* entityFor(unsigned char byte) {
  switch (byte) {
    case '&': return "&amp;";
    case 0x9C: return "&pound;";   // pound sign
    case 0xA2: return "&oacute;";  // small o with acute
    case 0x81: return "&uuml;";    // small u with diaeresis
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    default: return nullptr;
  }
}

}  // namespace

EscapedName escapeHtml(const char* name) {
  EscapedName escaped;
  std::size_t size = 0;
  const std::size_t length = strnlen(name, kNameWidth);
  for (std::size_t i = 0; i < length; ++i) {
    const char* entity = entityFor(static_cast<unsigned char>(name[i]));
    if (entity == nullptr) {
      escaped.text[size++] = name[i];
      continue;
    }
    const std::size_t entityLength = std::strlen(entity);
    std::memcpy(escaped.text + size, entity, entityLength);
    size += entityLength;
  }
  escaped.text[size] = '\0';
  escaped.size = size;
  return escaped;
}

}  // namespace tollvane
