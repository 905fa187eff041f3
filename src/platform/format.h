// printf-style formatting of report templates without the C library's
// locale machinery. It knows the conversions the reports use: %d, %u, %s,
// %.Nlf (fixed-decimal printing, see fixed_decimal.h) and %%, with the flags
// "-" and "0" and a field width. Callers declare their variadic entry points
// with the printf format attribute, so every template is checked by the
// compiler against its arguments.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string_view>

namespace tollvane {

// Where formatted text goes.
class FormatSink {
 public:
  virtual void append(const char* data, std::size_t size) = 0;
  virtual void appendFill(char c, std::size_t count) = 0;

 protected:
  ~FormatSink() = default;
};

// Formats `format` with `args` into `sink`, as vprintf would.
void formatTo(FormatSink& sink, const char* format, va_list args)
    __attribute__((format(printf, 2, 0)));

// A NUL-terminated text of bounded size, filled by formatting. It holds every
// number text a double can give (a price beyond 1e308 with three decimals is
// 314 characters); anything past its capacity is dropped.
class TextBuffer final : public FormatSink {
 public:
  static constexpr std::size_t kCapacity = 352;

  TextBuffer() = default;
  explicit TextBuffer(std::string_view text) { assign(text); }

  void assign(std::string_view text);
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));

  const char* c_str() const { return text_; }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {text_, size_}; }
  char& operator[](std::size_t i) { return text_[i]; }
  char operator[](std::size_t i) const { return text_[i]; }
  // Cuts the text to its first `size` characters.
  void truncate(std::size_t size);

  void append(const char* data, std::size_t size) override;
  void appendFill(char c, std::size_t count) override;

 private:
  char text_[kCapacity + 1] = {};
  std::size_t size_ = 0;
};

}  // namespace tollvane
