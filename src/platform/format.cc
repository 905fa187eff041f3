/*
 * Fills a bounded text that stays NUL-terminated: print() starts it afresh and serves as the
 * formatting engine's sink, whose appends clip to the room left.
 */
#include "platform/format.h"

#include <algorithm>
#include <cstring>

#include "platform/format_engine.h"

namespace tollvane {

void TextBuffer::assign(std::string_view text) {
  size_ = 0;
  append(text.data(), text.size());
}

// The direct path in print() writes without clipping, so this bound keeps it inside: 337 bytes
// against 352.
static_assert(kFixedDecimalCapacity <= TextBuffer::kCapacity, "a fixed-decimal text fits a TextBuffer whole");

void TextBuffer::print(const char* format, ...) {
  size_ = 0;
  text_[0] = '\0';
  va_list args;
  va_start(args, format);
  // The number texts print templates that are one fixed-decimal conversion
  // ("%.3lf"); those go straight into the text.
  const char* p = format + 1;
  const format_detail::Conversion conversion =
      format[0] == '%' ? format_detail::parseConversion(p) : format_detail::Conversion{};
  // Parsing left `p` behind the conversion: "%.2lf%%" stops at the second "%" and goes to the
  // engine. An empty template has type 0, so `*p` past its end is not read.
  if (conversion.type == 'f' && conversion.width == 0 && *p == '\0') {
    size_ = formatFixedDecimal(va_arg(args, double), conversion.precision < 0 ? 6 : conversion.precision, text_);
    text_[size_] = '\0';
  } else {
    format_detail::formatTo(*this, format, &args);
  }
  va_end(args);
}

void TextBuffer::truncate(std::size_t size) {
  if (size < size_) {
    size_ = size;
    text_[size_] = '\0';
  }
}

void TextBuffer::append(const char* data, std::size_t size) {
  // Cannot wrap, since `size_` never passes kCapacity; the array's extra byte holds the NUL.
  std::size_t room = kCapacity - size_;
  size = std::min(size, room);
  std::memcpy(text_ + size_, data, size);
  size_ += size;
  text_[size_] = '\0';
}

void TextBuffer::appendFill(char c, std::size_t count) {
  count = std::min(count, kCapacity - size_);
  std::memset(text_ + size_, c, count);
  size_ += count;
  text_[size_] = '\0';
}

}  // namespace tollvane
