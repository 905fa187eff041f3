// The buffered text-mode writer: argument conversions, padding and newline translation.
#include "platform/text_writer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

namespace tollvane {

TextWriter::TextWriter(std::unique_ptr<ByteSink> sink, TextWriterOptions options)
    : sink_(std::move(sink)),
      options_(options),
      capacity_(std::max<std::size_t>(options.bufferSize, 1)),
      buffer_(std::make_unique_for_overwrite<char[]>(capacity_)) {}

TextWriter::~TextWriter() { close(); }

namespace {

// The number of decimal digits of `magnitude`. A right-aligned number is
// converted straight into its place, which this gives.
std::size_t digitCount(unsigned magnitude) {
  std::size_t count = 1;
  for (unsigned long long limit = 10; limit <= magnitude; limit *= 10) ++count;
  return count;
}

}  // namespace

void TextWriter::appendArgument(Conversion conversion, unsigned value) { appendNumber(conversion, value, false); }

void TextWriter::appendArgument(Conversion conversion, int value) {
  const unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  appendNumber(conversion, magnitude, value < 0);
}

void TextWriter::appendNumber(Conversion conversion, unsigned magnitude, bool negative) {
  const std::size_t digits = digitCount(magnitude);
  const std::size_t size = digits + (negative ? 1 : 0);
  const std::size_t width = std::max<std::size_t>(conversion.width, size);
  if (width > kBlock || width + kBlock > capacity_ - used_) {
    char text[kBlock];
    text[0] = '-';
    std::to_chars(text + size - digits, text + size, magnitude);
    appendPadded(conversion, {text, size});
    return;
  }
  // The field is first filled with a block of padding, then the sign and
  // the digits go to their places.
  char* out = buffer_.get() + used_;
  char* digitsEnd = out + width;
  if (conversion.leftAlign) {
    std::memset(out + size, ' ', kBlock);
    digitsEnd = out + size;
    if (negative) out[0] = '-';
  } else {
    std::memset(out, conversion.zeroPad ? '0' : ' ', kBlock);
    if (negative) out[conversion.zeroPad ? 0 : width - size] = '-';
  }
  std::to_chars(digitsEnd - digits, digitsEnd, magnitude);
  used_ += width;
}

void TextWriter::appendArgument(Conversion conversion, const char* text) {
  if (!options_.translateArgumentNewlines) {
    appendPlainString(conversion, text);
    return;
  }
  // One pass finds the end of the text or its first newline.
  const char* stop = strchrnul(text, '\n');
  const auto plain = static_cast<std::size_t>(stop - text);
  if (*stop == '\0') {
    appendPlainString(conversion, {text, plain});
  } else {
    appendPadded(conversion, {text, plain + std::strlen(stop)});
  }
}

void TextWriter::appendArgument(Conversion conversion, std::string_view text) {
  if (options_.translateArgumentNewlines && text.find('\n') != std::string_view::npos) {
    appendPadded(conversion, text);
  } else {
    appendPlainString(conversion, text);
  }
}

void TextWriter::appendPlainString(Conversion conversion, std::string_view text) {
  const std::size_t width = std::max<std::size_t>(conversion.width, text.size());
  if (conversion.width > kBlock || width + kBlock > capacity_ - used_) {
    appendPadded(conversion, text);
    return;
  }
  char* out = buffer_.get() + used_;
  if (conversion.leftAlign) {
    std::memcpy(out, text.data(), text.size());
    std::memset(out + text.size(), ' ', kBlock);
  } else {
    std::memset(out, ' ', kBlock);
    std::memcpy(out + (width - text.size()), text.data(), text.size());
  }
  used_ += width;
}

void TextWriter::appendPadded(Conversion conversion, std::string_view text) {
  const bool isNumber = conversion.kind != Conversion::Kind::kString;
  auto appendValue = [&](std::string_view value) {
    if (isNumber) {
      appendText(value);
    } else {
      appendArgumentText(value);
    }
  };
  const std::size_t pad = conversion.width > text.size() ? conversion.width - text.size() : 0;
  if (pad == 0) {
    appendValue(text);
  } else if (conversion.leftAlign) {
    appendValue(text);
    appendFill(' ', pad);
  } else if (conversion.zeroPad && isNumber) {
    // The zeros go between the sign and the digits.
    if (text.front() == '-') {
      appendText("-");
      text.remove_prefix(1);
    }
    appendFill('0', pad);
    appendText(text);
  } else {
    appendFill(' ', pad);
    appendValue(text);
  }
}

void TextWriter::appendArgumentText(std::string_view text) {
  if (!options_.translateArgumentNewlines) {
    appendText(text);
    return;
  }
  for (std::size_t newline; (newline = text.find('\n')) != std::string_view::npos;) {
    appendText(text.substr(0, newline));
    appendText("\r\n");
    text.remove_prefix(newline + 1);
  }
  appendText(text);
}

void TextWriter::appendAcrossFlushes(std::string_view text) {
  while (text.size() > capacity_ - used_) {
    const std::size_t room = capacity_ - used_;
    std::memcpy(buffer_.get() + used_, text.data(), room);
    used_ = capacity_;
    text.remove_prefix(room);
    flush();
  }
  std::memcpy(buffer_.get() + used_, text.data(), text.size());
  used_ += text.size();
}

void TextWriter::appendFill(char c, std::size_t count) {
  for (;;) {
    const std::size_t chunk = std::min(count, capacity_ - used_);
    std::memset(buffer_.get() + used_, c, chunk);
    used_ += chunk;
    count -= chunk;
    if (count == 0) return;
    flush();
  }
}

void TextWriter::flush() {
  if (used_ > 0 && !failed_ && !sink_->write(buffer_.get(), used_)) failed_ = true;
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
