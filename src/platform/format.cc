#include "platform/format.h"

#include <algorithm>
#include <cstring>

#include "platform/fixed_decimal.h"

namespace tollvane {
namespace {

struct Conversion {
  bool leftAlign = false;
  bool zeroPad = false;
  std::size_t width = 0;
  int precision = -1;
};

void emitPadded(FormatSink& sink, const Conversion& conversion, const char* text, std::size_t size,
                bool numeric) {
  std::size_t pad = conversion.width > size ? conversion.width - size : 0;
  if (pad == 0) {
    sink.append(text, size);
  } else if (conversion.leftAlign) {
    sink.append(text, size);
    sink.appendFill(' ', pad);
  } else if (conversion.zeroPad && numeric) {
    // Zeros go between the sign and the digits.
    if (size > 0 && text[0] == '-') {
      sink.append(text, 1);
      ++text;
      --size;
    }
    sink.appendFill('0', pad);
    sink.append(text, size);
  } else {
    sink.appendFill(' ', pad);
    sink.append(text, size);
  }
}

// Writes the decimal digits of `value` backwards from `end`; returns the start.
char* unsignedDigits(unsigned long long value, char* end) {
  do {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return end;
}

}  // namespace

void formatTo(FormatSink& sink, const char* format, va_list args) {
  const char* p = format;
  while (*p != '\0') {
    const char* percent = std::strchr(p, '%');
    if (percent == nullptr) {
      sink.append(p, std::strlen(p));
      return;
    }
    if (percent != p) sink.append(p, static_cast<std::size_t>(percent - p));
    p = percent + 1;

    Conversion conversion;
    for (;; ++p) {
      if (*p == '-') {
        conversion.leftAlign = true;
      } else if (*p == '0') {
        conversion.zeroPad = true;
      } else {
        break;
      }
    }
    while (*p >= '0' && *p <= '9') conversion.width = conversion.width * 10 + static_cast<std::size_t>(*p++ - '0');
    if (*p == '.') {
      ++p;
      conversion.precision = 0;
      while (*p >= '0' && *p <= '9') conversion.precision = conversion.precision * 10 + (*p++ - '0');
    }
    bool isLong = false;
    if (*p == 'l') {
      isLong = true;
      ++p;
    }

    char digits[32];
    char* end = digits + sizeof digits;
    switch (*p) {
      case '%':
        sink.append("%", 1);
        break;
      case 'u': {
        unsigned long long value = isLong ? va_arg(args, unsigned long) : va_arg(args, unsigned);
        char* start = unsignedDigits(value, end);
        emitPadded(sink, conversion, start, static_cast<std::size_t>(end - start), true);
        break;
      }
      case 'd': {
        long long value = isLong ? va_arg(args, long) : va_arg(args, int);
        unsigned long long magnitude =
            value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
        char* start = unsignedDigits(magnitude, end);
        if (value < 0) *--start = '-';
        emitPadded(sink, conversion, start, static_cast<std::size_t>(end - start), true);
        break;
      }
      case 's': {
        const char* text = va_arg(args, const char*);
        emitPadded(sink, conversion, text, std::strlen(text), false);
        break;
      }
      case 'f': {
        char fixed[kFixedDecimalCapacity];
        std::size_t size = formatFixedDecimal(va_arg(args, double), conversion.precision < 0 ? 6 : conversion.precision, fixed);
        emitPadded(sink, conversion, fixed, size, true);
        break;
      }
      default:
        // Templates are literals checked by the compiler; a conversion the
        // reports never use prints nothing rather than misreading arguments.
        return;
    }
    ++p;
  }
}

void TextBuffer::assign(std::string_view text) {
  size_ = 0;
  append(text.data(), text.size());
}

void TextBuffer::print(const char* format, ...) {
  size_ = 0;
  text_[0] = '\0';
  va_list args;
  va_start(args, format);
  formatTo(*this, format, args);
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
