// The printf-style formatting engine behind TextBuffer::print and
// TextWriter::print, a template over the sink so that the writes inline.
// A sink has append(const char*, std::size_t) and appendFill(char, std::size_t).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstring>

#include "platform/fixed_decimal.h"

namespace tollvane::format_detail {

// One conversion of a template: "%-21s", "%02u", "%.3lf", "%%" and so on.
struct Conversion {
  bool leftAlign = false;
  bool zeroPad = false;
  bool isLong = false;
  std::size_t width = 0;
  int precision = -1;
  // 'd', 'u', 's', 'f' or '%'; 0 for one the reports never use.
  char type = 0;
};

// Parses the conversion behind a "%" at `p` and moves `p` behind it.
inline Conversion parseConversion(const char*& p) {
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
  if (*p == 'l') {
    conversion.isLong = true;
    ++p;
  }
  switch (*p) {
    case 'd':
    case 'u':
    case 's':
    case 'f':
    case '%':
      conversion.type = *p++;
      break;
    default:
      // Templates are literals checked by the compiler; a conversion the
      // reports never use ends the template rather than misread arguments.
      conversion.type = 0;
  }
  return conversion;
}

template <typename Sink>
void emitPadded(Sink& sink, const Conversion& conversion, const char* text, std::size_t size, bool numeric) {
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

// Writes one conversion, taking its argument from `args`.
template <typename Sink>
void emitConversion(Sink& sink, const Conversion& conversion, va_list* args) {
  char digits[32];
  char* end = digits + sizeof digits;
  switch (conversion.type) {
    case '%':
      sink.append("%", 1);
      break;
    case 'u': {
      unsigned long long value = conversion.isLong ? va_arg(*args, unsigned long) : va_arg(*args, unsigned);
      char* start = unsignedDigits(value, end);
      emitPadded(sink, conversion, start, static_cast<std::size_t>(end - start), true);
      break;
    }
    case 'd': {
      long long value = conversion.isLong ? va_arg(*args, long) : va_arg(*args, int);
      unsigned long long magnitude =
          value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
      char* start = unsignedDigits(magnitude, end);
      if (value < 0) *--start = '-';
      emitPadded(sink, conversion, start, static_cast<std::size_t>(end - start), true);
      break;
    }
    case 's': {
      const char* text = va_arg(*args, const char*);
      emitPadded(sink, conversion, text, std::strlen(text), false);
      break;
    }
    case 'f': {
      char fixed[kFixedDecimalCapacity];
      std::size_t size =
          formatFixedDecimal(va_arg(*args, double), conversion.precision < 0 ? 6 : conversion.precision, fixed);
      emitPadded(sink, conversion, fixed, size, true);
      break;
    }
    default:
      break;
  }
}

// Formats `format` with `args` into `sink`, as vprintf would.
template <typename Sink>
void formatTo(Sink& sink, const char* format, va_list* args) {
  const char* p = format;
  while (*p != '\0') {
    const char* percent = std::strchr(p, '%');
    if (percent == nullptr) {
      sink.append(p, std::strlen(p));
      return;
    }
    if (percent != p) sink.append(p, static_cast<std::size_t>(percent - p));
    p = percent + 1;
    const Conversion conversion = parseConversion(p);
    if (conversion.type == 0) return;
    emitConversion(sink, conversion, args);
  }
}

}  // namespace tollvane::format_detail
