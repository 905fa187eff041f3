// printf-style formatting of report templates without the C library's
// locale machinery. It knows the conversions the reports use: %d, %u, %s,
// %.Nlf (fixed-decimal printing, see fixed_decimal.h) and %%, with the flags
// "-" and "0" and a field width. Callers declare their variadic entry points
// with the printf format attribute, so every template is checked by the
// compiler against its arguments.
#pragma once

#include <cstddef>
#include <string_view>

namespace tollvane {

// A NUL-terminated text of bounded size, filled by formatting. It holds every
// number text a double can give (a price beyond 1e308 with three decimals is
// 314 characters); anything past its capacity is dropped.
class TextBuffer final {
 public:
  static constexpr std::size_t kCapacity = 352;

  TextBuffer() { text_[0] = '\0'; }
  explicit TextBuffer(std::string_view text) { assign(text); }
  TextBuffer(const TextBuffer& other) { assign(other.view()); }
  TextBuffer& operator=(const TextBuffer& other) {
    if (this != &other) assign(other.view());
    return *this;
  }

  void assign(std::string_view text);
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));

  const char* c_str() const { return text_; }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {text_, size_}; }
  char& operator[](std::size_t i) { return text_[i]; }
  char operator[](std::size_t i) const { return text_[i]; }
  // Cuts the text to its first `size` characters.
  void truncate(std::size_t size);

  void append(const char* data, std::size_t size);
  void appendFill(char c, std::size_t count);

 private:
  // Only the text up to its terminator is ever read, so the rest is left
  // uninitialised: number texts are made several times for every row.
  char text_[kCapacity + 1];
  std::size_t size_ = 0;
};

}  // namespace tollvane
