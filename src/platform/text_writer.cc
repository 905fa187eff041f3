#include "platform/text_writer.h"

#include <cstdarg>
#include <cstring>
#include <utility>

namespace tollvane {

TextWriter::TextWriter(std::unique_ptr<ByteSink> sink, bool flushEachWrite)
    : sink_(std::move(sink)), flushEachWrite_(flushEachWrite) {}

TextWriter::~TextWriter() { close(); }

void TextWriter::print(const char* format, ...) {
  if (closed_) return;
  va_list args;
  va_start(args, format);
  formatTo(*this, format, args);
  va_end(args);
  if (flushEachWrite_) flush();
}

void TextWriter::append(const char* data, std::size_t size) {
  while (size > 0) {
    // Room for a CR LF pair at the end keeps the translation simple.
    if (sizeof buffer_ - used_ < 2) flush();
    std::size_t room = sizeof buffer_ - used_ - 1;
    std::size_t chunk = size < room ? size : room;
    const void* newline = std::memchr(data, '\n', chunk);
    std::size_t plain = newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - data) : chunk;
    std::memcpy(buffer_ + used_, data, plain);
    used_ += plain;
    data += plain;
    size -= plain;
    if (newline) {
      buffer_[used_++] = '\r';
      buffer_[used_++] = '\n';
      ++data;
      --size;
    }
  }
}

void TextWriter::appendFill(char c, std::size_t count) {
  while (count > 0) {
    if (used_ == sizeof buffer_) flush();
    std::size_t chunk = sizeof buffer_ - used_;
    if (chunk > count) chunk = count;
    std::memset(buffer_ + used_, c, chunk);
    used_ += chunk;
    count -= chunk;
  }
}

void TextWriter::flush() {
  if (used_ > 0 && !failed_ && !sink_->write(buffer_, used_)) failed_ = true;
  used_ = 0;
}

bool TextWriter::close() {
  if (!closed_) {
    closed_ = true;
    flush();
    if (!sink_->close()) failed_ = true;
  }
  return !failed_;
}

}  // namespace tollvane
