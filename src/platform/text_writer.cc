// The buffered text-mode writer: argument conversions, padding and newline translation.
#include "platform/text_writer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <utility>

namespace tollvane {

TextWriter::TextWriter(std::unique_ptr<ByteSink> sink, TextWriterOptions options)
    : sink_(std::move(sink)),
      options_(options),
      capacity_(std::max(options.bufferSize, kMinBufferSize)),
      buffer_(std::make_unique_for_overwrite<char[]>(capacity_)) {}

TextWriter::~TextWriter() { close(); }

namespace {

// The number of decimal digits of `magnitude`, which std::to_chars then
// writes straight into their place. The bit width times 1233 / 4096 (just
// below log10 2) is the digit count or one less, and one compare with a power
// of ten settles which: a few instructions instead of ten compares, which
// took 5 % of a run.
std::size_t digitCount(unsigned magnitude) {
  static_assert(sizeof magnitude == 4, "at most ten digits");
  static constexpr unsigned kPowersOfTen[] = {1u,      10u,      100u,      1000u,      10000u,
                                              100000u, 1000000u, 10000000u, 100000000u, 1000000000u};
  const unsigned value = magnitude | 1u;  // 0 has one digit, as 1 has
  const unsigned estimate = (static_cast<unsigned>(std::bit_width(value)) * 1233u) >> 12;
  return estimate + (value >= kPowersOfTen[estimate] ? 1u : 0u);
}

}  // namespace

inline TextWriter::Padding TextWriter::paddingOf(Conversion conversion, std::size_t size) {
  const unsigned pad = conversion.width > size ? static_cast<unsigned>(conversion.width - size) : 0;
  if (conversion.leftAlign) return {0, pad, ' '};
  return {pad, 0, conversion.zeroPad ? '0' : ' '};
}

void TextWriter::appendArgument(Conversion conversion, unsigned value) { appendNumber(conversion, value, false); }

void TextWriter::appendArgument(Conversion conversion, int value) {
  const unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  appendNumber(conversion, magnitude, value < 0);
}

inline char* TextWriter::placeField(Padding padding, std::size_t size) {
  const std::size_t width = padding.before + size + padding.after;
  if (padding.before > kBlock || padding.after > kBlock || width + kBlock > capacity_ - used_) return nullptr;
  char* out = buffer_.get() + used_;
  used_ += width;
  std::memset(out, padding.fill, kBlock);
  std::memset(out + padding.before + size, ' ', kBlock);
  return out + padding.before;
}

void TextWriter::appendNumber(Conversion conversion, unsigned magnitude, bool negative) {
  const std::size_t digits = digitCount(magnitude);
  const std::size_t size = digits + (negative ? 1 : 0);
  const Padding padding = paddingOf(conversion, size);
  // Zeros go between the sign and the digits, blanks in front of the sign.
  const bool signInFront = negative && padding.fill == '0';
  if (!signInFront) {
    if (char* at = placeField(padding, size)) {
      if (negative) *at++ = '-';
      std::to_chars(at, at + digits, magnitude);
      return;
    }
  }
  appendNumberPieceByPiece(padding, magnitude, negative);
}

void TextWriter::appendNumberPieceByPiece(Padding padding, unsigned magnitude, bool negative) {
  const bool signInFront = negative && padding.fill == '0';
  if (signInFront) appendText("-");
  appendFill(padding.fill, padding.before);
  if (negative && !signInFront) appendText("-");
  const std::size_t digits = digitCount(magnitude);
  if (digits > capacity_ - used_) flush();
  std::to_chars(buffer_.get() + used_, buffer_.get() + used_ + digits, magnitude);
  used_ += digits;
  appendFill(' ', padding.after);
}

void TextWriter::appendArgument(Conversion conversion, const char* text) {
  if (!options_.translateArgumentNewlines) {
    appendString(conversion, text, false);
    return;
  }
  // One pass finds the end of the text or its first newline (strchrnul is
  // the C library's, a GNU extension).
  const char* stop = strchrnul(text, '\n');
  const auto plain = static_cast<std::size_t>(stop - text);
  if (*stop == '\0') {
    appendString(conversion, {text, plain}, false);
  } else {
    appendString(conversion, {text, plain + std::strlen(stop)}, true);
  }
}

void TextWriter::appendArgument(Conversion conversion, std::string_view text) {
  appendString(conversion, text, options_.translateArgumentNewlines && text.find('\n') != std::string_view::npos);
}

void TextWriter::appendString(Conversion conversion, std::string_view text, bool hasNewline) {
  // The width counts a newline as one character, as printf does.
  const Padding padding = paddingOf(conversion, text.size());
  if (!hasNewline) {
    if (char* at = placeField(padding, text.size())) {
      std::memcpy(at, text.data(), text.size());
      return;
    }
  }
  appendStringPieceByPiece(padding, text, hasNewline);
}

void TextWriter::appendStringPieceByPiece(Padding padding, std::string_view text, bool hasNewline) {
  appendFill(padding.fill, padding.before);
  if (hasNewline && options_.translateArgumentNewlines) {
    for (std::size_t newline; (newline = text.find('\n')) != std::string_view::npos;) {
      appendText(text.substr(0, newline));
      appendText("\r\n");
      text.remove_prefix(newline + 1);
    }
  }
  appendText(text);
  appendFill(' ', padding.after);
}

void TextWriter::appendTextAcrossFlushes(std::string_view text) {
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

void TextWriter::appendFillAcrossFlushes(char c, std::size_t count) {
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
