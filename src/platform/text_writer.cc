#include "platform/text_writer.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/format_engine.h"

namespace tollvane {

// A template split into text and conversions. The text of all pieces is kept
// in `text`, with every "\n" already turned into CR LF.
struct TextWriter::ParsedTemplate {
  struct Piece {
    std::size_t textBegin;
    std::size_t textSize;
    format_detail::Conversion conversion;  // type 0: the piece is text only
  };
  static constexpr std::size_t kBlock = 32;
  const char* format;
  std::string text;
  std::vector<Piece> pieces;

  explicit ParsedTemplate(const char* literal) : format(literal) {
    const char* p = literal;
    while (*p != '\0') {
      Piece piece{text.size(), 0, {}};
      while (*p != '\0' && *p != '%') {
        if (*p == '\n') text += '\r';
        text += *p++;
      }
      bool unknown = false;
      if (*p == '%') {
        ++p;
        piece.conversion = format_detail::parseConversion(p);
        unknown = piece.conversion.type == 0;
        if (piece.conversion.type == '%') {
          text += '%';
          piece.conversion.type = 0;
        }
      }
      piece.textSize = text.size() - piece.textBegin;
      pieces.push_back(piece);
      // A conversion the reports never use ends the template, as in formatTo.
      if (unknown) break;
    }
    // Short pieces are copied in blocks of kBlock bytes; the slack keeps
    // every such copy inside the string.
    text.append(kBlock, '\0');
  }
};

TextWriter::TextWriter(std::unique_ptr<ByteSink> sink, bool flushEachWrite)
    : sink_(std::move(sink)), flushEachWrite_(flushEachWrite) {}

TextWriter::~TextWriter() { close(); }

const TextWriter::ParsedTemplate* TextWriter::parsed(const char* format) {
  const auto address = reinterpret_cast<std::uintptr_t>(format);
  std::size_t slot = static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ULL) >> 57);
  for (std::size_t probe = 0; probe < templates_.size(); ++probe, slot = (slot + 1) % templates_.size()) {
    std::unique_ptr<ParsedTemplate>& entry = templates_[slot];
    if (!entry) entry = std::make_unique<ParsedTemplate>(format);
    if (entry->format == format) return entry.get();
  }
  return nullptr;
}

void TextWriter::print(const char* format, ...) {
  if (closed_) return;
  va_list args;
  va_start(args, format);
  if (const ParsedTemplate* parsedTemplate = parsed(format)) {
    for (const ParsedTemplate::Piece& piece : parsedTemplate->pieces) {
      const char* text = parsedTemplate->text.data() + piece.textBegin;
      if (piece.textSize <= ParsedTemplate::kBlock && sizeof buffer_ - used_ >= ParsedTemplate::kBlock) {
        std::memcpy(buffer_ + used_, text, ParsedTemplate::kBlock);
        used_ += piece.textSize;
      } else if (piece.textSize > 0) {
        appendTranslated(text, piece.textSize);
      }
      if (piece.conversion.type != 0) emit(piece.conversion, &args);
    }
  } else {
    format_detail::formatTo(*this, format, &args);  // more templates than the table holds
  }
  va_end(args);
  if (flushEachWrite_) flush();
}

void TextWriter::emit(const format_detail::Conversion& conversion, va_list* args) {
  // Numbers and texts without newlines go straight into the buffer; anything
  // else takes the general path.
  constexpr std::size_t kRoom = 64;
  if (sizeof buffer_ - used_ < kRoom + conversion.width) {
    format_detail::emitConversion(*this, conversion, args);
    return;
  }
  switch (conversion.type) {
    case 'u':
    case 'd': {
      unsigned long long magnitude = 0;
      bool negative = false;
      if (conversion.type == 'u') {
        magnitude = conversion.isLong ? va_arg(*args, unsigned long) : va_arg(*args, unsigned);
      } else {
        const long long value = conversion.isLong ? va_arg(*args, long) : va_arg(*args, int);
        negative = value < 0;
        magnitude = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
      }
      // The digits end 24 bytes into the array, so that a block of 24 bytes
      // can be copied from wherever they start.
      char digits[48];
      char* end = digits + 24;
      char* start = format_detail::unsignedDigits(magnitude, end);
      if (negative) *--start = '-';
      const auto size = static_cast<std::size_t>(end - start);
      if (conversion.width <= size) {
        std::memcpy(buffer_ + used_, start, 24);
        used_ += size;
        return;
      }
      if (conversion.zeroPad) {
        format_detail::emitPadded(*this, conversion, start, size, true);
        return;
      }
      char* out = buffer_ + used_;
      const std::size_t pad = conversion.width - size;
      if (!conversion.leftAlign) out = static_cast<char*>(std::memset(out, ' ', pad)) + pad;
      std::memcpy(out, start, size);
      out += size;
      if (conversion.leftAlign) out = static_cast<char*>(std::memset(out, ' ', pad)) + pad;
      used_ = static_cast<std::size_t>(out - buffer_);
      return;
    }
    case 's': {
      const char* text = va_arg(*args, const char*);
      const std::size_t size = std::strlen(text);
      format_detail::emitPadded(*this, conversion, text, size, false);
      return;
    }
    default: {
      format_detail::emitConversion(*this, conversion, args);
      return;
    }
  }
}

void TextWriter::appendTranslated(const char* data, std::size_t size) {
  if (size > sizeof buffer_ - used_) {
    flush();
    if (size > sizeof buffer_) {
      if (!failed_ && !sink_->write(data, size)) failed_ = true;
      return;
    }
  }
  std::memcpy(buffer_ + used_, data, size);
  used_ += size;
}

void TextWriter::append(const char* data, std::size_t size) {
  if (size <= sizeof buffer_ - used_ && std::memchr(data, '\n', size) == nullptr) {
    std::memcpy(buffer_ + used_, data, size);
    used_ += size;
    return;
  }
  appendSlow(data, size);
}

void TextWriter::appendSlow(const char* data, std::size_t size) {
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
