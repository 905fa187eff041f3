// STAND-IN for the text writer with untranslated data, to be replaced by it:
// the CSV needs CR LF where its templates say "\n" but its fields copied as
// they stand, so that a line end inside a quoted name stays one LF. The
// interface is the writer's: print() with a literal template that knows %s
// (a const char* or std::string_view text), %u (unsigned) and %%, and close().
#pragma once

#include <charconv>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "platform/byte_stream.h"

namespace tollvane {

class CsvOutput final {
 public:
  explicit CsvOutput(std::unique_ptr<ByteSink> sink) : sink_(std::move(sink)) {}
  ~CsvOutput() { close(); }
  CsvOutput(const CsvOutput&) = delete;
  CsvOutput& operator=(const CsvOutput&) = delete;

  // One conversion's argument.
  struct Argument {
    Argument(const char* value) : text(value) {}        // NOLINT: converts like printf's %s
    Argument(std::string_view value) : text(value) {}  // NOLINT
    Argument(unsigned value) : number(value) {}        // NOLINT
    std::string_view text;
    unsigned number = 0;
  };

  template <typename... Args>
  void print(const char* format, Args... args) {
    write(format, {Argument(args)...});
  }

  // Writes the buffered output and closes the sink. Returns false when any
  // write or the close failed.
  bool close() {
    if (closed_) return !failed_;
    closed_ = true;
    flush();
    if (!sink_->close()) failed_ = true;
    return !failed_;
  }

 private:
  void write(const char* format, std::initializer_list<Argument> arguments) {
    const Argument* next = arguments.begin();
    const char* p = format;
    for (;;) {
      // The literal text up to the next conversion or line end, in one piece.
      const char* run = p;
      while (*p != '\0' && *p != '%' && *p != '\n') ++p;
      put(run, static_cast<std::size_t>(p - run));
      if (*p == '\0') return;
      if (*p == '\n') {
        put("\r\n", 2);
      } else if (*++p == '%') {
        put("%", 1);
      } else if (*p == 's') {
        put(next->text.data(), next->text.size());
        ++next;
      } else {  // 'u'
        char digits[16];
        const auto result = std::to_chars(digits, digits + sizeof digits, next->number);
        put(digits, static_cast<std::size_t>(result.ptr - digits));
        ++next;
      }
      ++p;
    }
  }

  void put(const char* data, std::size_t size) {
    if (used_ + size > sizeof buffer_) flush();
    if (size > sizeof buffer_) {
      if (!failed_ && !sink_->write(data, size)) failed_ = true;
      return;
    }
    std::memcpy(buffer_ + used_, data, size);
    used_ += size;
  }

  void flush() {
    if (used_ > 0 && !failed_ && !sink_->write(buffer_, used_)) failed_ = true;
    used_ = 0;
  }

  std::unique_ptr<ByteSink> sink_;
  bool failed_ = false;
  bool closed_ = false;
  std::size_t used_ = 0;
  char buffer_[64 * 1024];
};

}  // namespace tollvane
