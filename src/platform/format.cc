#include "platform/format.h"

#include <algorithm>
#include <cstring>

#include "platform/format_engine.h"

namespace tollvane {

void TextBuffer::assign(std::string_view text) {
  size_ = 0;
  append(text.data(), text.size());
}

void TextBuffer::print(const char* format, ...) {
  size_ = 0;
  text_[0] = '\0';
  va_list args;
  va_start(args, format);
  format_detail::formatTo(*this, format, &args);
  va_end(args);
}

void TextBuffer::truncate(std::size_t size) {
  if (size < size_) {
    size_ = size;
    text_[size_] = '\0';
  }
}

void TextBuffer::append(const char* data, std::size_t size) {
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
