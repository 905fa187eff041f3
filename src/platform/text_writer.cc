// The buffered text-mode writer: the general route of a print, newline translation and flushing.
#include "platform/text_writer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <span>
#include <utility>

namespace tollvane {

TextWriter::TextWriter(std::unique_ptr<ByteSink> sink, TextWriterOptions options)
    : sink_(std::move(sink)),
      options_(options),
      capacity_(std::max<std::size_t>(options.bufferSize, 1)),
      buffer_(std::make_unique_for_overwrite<char[]>(capacity_)) {}

TextWriter::TextWriter(TextWriterOptions options) : TextWriter(nullptr, options) {}

TextWriter::~TextWriter() { close(); }

TextWriter::PrintField TextWriter::field(const char* text) const {
  if (!options_.translateArgumentNewlines) return {text, 0, false, false};
  // One pass finds the end of the text or its first newline (strchrnul is
  // the C library's, a GNU extension).
  const char* stop = strchrnul(text, '\n');
  const auto plain = static_cast<std::size_t>(stop - text);
  if (*stop == '\0') return {{text, plain}, 0, false, false};
  return {{text, plain + std::strlen(stop)}, 0, false, true};
}

void TextWriter::printAcrossFlushes(const char* literal, const TemplateStep* steps, std::size_t stepCount,
                                    const PrintField* fields) {
  for (const TemplateStep& step : std::span(steps, stepCount)) {
    switch (step.kind) {
      case TemplateStep::Kind::kText:
        appendText({literal + step.begin, step.size});
        break;
      case TemplateStep::Kind::kLineEnd:
        appendText("\r\n");
        break;
      case TemplateStep::Kind::kArgument:
        appendField(step.conversion, fields[step.argument]);
        break;
    }
  }
}

void TextWriter::appendField(Conversion conversion, const PrintField& field) {
  char digits[kMaxDigits];
  std::string_view text = field.text;
  const bool number = conversion.kind != Conversion::Kind::kString;
  if (number) {
    text = {digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, field.magnitude).ptr - digits)};
  }
  // The width counts a sign, and a newline as one character, as printf does.
  const std::size_t size = text.size() + (field.negative ? 1 : 0);
  const std::size_t pad = conversion.width > size ? conversion.width - size : 0;
  // Zeros go between the sign and the digits, blanks in front of the sign.
  const bool zeros = number && conversion.zeroPad && !conversion.leftAlign;
  if (field.negative && zeros) appendText("-");
  if (!conversion.leftAlign) appendFill(zeros ? '0' : ' ', pad);
  if (field.negative && !zeros) appendText("-");
  if (field.hasNewline) {
    for (std::size_t newline; (newline = text.find('\n')) != std::string_view::npos;) {
      appendText(text.substr(0, newline));
      appendText("\r\n");
      text.remove_prefix(newline + 1);
    }
  }
  appendText(text);
  if (conversion.leftAlign) appendFill(' ', pad);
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

void TextWriter::append(TextWriter& made) {
  const std::string_view bytes = made.contents();
  made.clear();
  if (closed_) return;
  while (!sink_ && bytes.size() > capacity_ - used_) flush();
  // A small piece joins the buffer. One of a quarter of the buffer or more,
  // or too large for the room left, is written straight from where it was
  // made, after what the buffer holds: a copy would first touch as many
  // fresh pages of the buffer in a short run.
  if (bytes.size() <= capacity_ - used_ && (!sink_ || bytes.size() < capacity_ / 4)) {
    std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
    return;
  }
  flush();
  if (!failed_ && !bytes.empty() && !sink_->write(bytes.data(), bytes.size())) failed_ = true;
  sent_ += bytes.size();
}

void TextWriter::flush() {
  if (!sink_) {
    // A memory writer keeps its output: the buffer doubles.
    const std::size_t grown = capacity_ * 2;
    std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(grown);
    std::memcpy(buffer.get(), buffer_.get(), used_);
    buffer_ = std::move(buffer);
    capacity_ = grown;
    return;
  }
  if (used_ > 0 && !failed_ && !sink_->write(buffer_.get(), used_)) failed_ = true;
  sent_ += used_;
  used_ = 0;
}

bool TextWriter::close() {
  if (!closed_) {
    closed_ = true;
    if (!sink_) return !failed_;
    flush();
    if (!sink_->close()) failed_ = true;
  }
  return !failed_;
}

}  // namespace tollvane
