#include "platform/text_writer.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/format_engine.h"

namespace tollvane {
namespace {

// Short pieces of template text, number texts and padding are copied in
// blocks of this many bytes, which take a few moves instead of a library call.
constexpr std::size_t kBlock = 32;

constexpr std::array<char, kBlock> kSpaces = [] {
  std::array<char, kBlock> spaces{};
  spaces.fill(' ');
  return spaces;
}();

}  // namespace

// A template split into text and conversions. The text of all pieces is kept
// in `text`, with every "\n" already turned into CR LF.
struct TextWriter::ParsedTemplate {
  // How a piece's conversion is written: the common cases of the reports go
  // straight into the buffer, the rest through the general formatter.
  enum class Kind : unsigned char {
    kTextOnly,
    kUnsigned,  // "%u", right-aligned in at most kBlock columns
    kString,    // "%s", aligned either way in at most kBlock columns
    kGeneral,
  };
  struct Piece {
    std::size_t textBegin;
    std::size_t textSize;
    Kind kind;
    format_detail::Conversion conversion;
  };
  std::string text;
  std::vector<Piece> pieces;

  explicit ParsedTemplate(const char* literal) {
    const char* p = literal;
    while (*p != '\0') {
      Piece piece{text.size(), 0, Kind::kTextOnly, {}};
      while (*p != '\0' && *p != '%') {
        if (*p == '\n') text += '\r';
        text += *p++;
      }
      bool unknown = false;
      if (*p == '%') {
        ++p;
        piece.conversion = format_detail::parseConversion(p);
        piece.kind = kindOf(piece.conversion);
        unknown = piece.conversion.type == 0;
        if (piece.conversion.type == '%') text += '%';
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

  static Kind kindOf(const format_detail::Conversion& conversion) {
    switch (conversion.type) {
      case 0:
      case '%':
        return Kind::kTextOnly;
      case 'u':
        return !conversion.isLong && !conversion.leftAlign && !conversion.zeroPad && conversion.width <= kBlock
                   ? Kind::kUnsigned
                   : Kind::kGeneral;
      case 's':
        return conversion.width <= kBlock ? Kind::kString : Kind::kGeneral;
      default:
        return Kind::kGeneral;
    }
  }
};

TextWriter::TextWriter(std::unique_ptr<ByteSink> sink, bool flushEachWrite)
    : sink_(std::move(sink)), flushEachWrite_(flushEachWrite) {}

TextWriter::~TextWriter() { close(); }

// Inline in print: nearly every print finds its parse in the first slot.
inline const TextWriter::ParsedTemplate* TextWriter::parsed(const char* format) {
  const auto address = reinterpret_cast<std::uintptr_t>(format);
  std::size_t slot = static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ULL) >> 57);
  for (std::size_t probe = 0; probe < templates_.size(); ++probe) {
    TemplateSlot& entry = templates_[slot];
    if (entry.format == format) return entry.parse.get();
    if (entry.format == nullptr) return parseInto(entry, format);
    slot = (slot + 1) % templates_.size();
  }
  return nullptr;
}

const TextWriter::ParsedTemplate* TextWriter::parseInto(TemplateSlot& entry, const char* format) {
  entry.parse = std::make_unique<ParsedTemplate>(format);
  entry.format = format;
  return entry.parse.get();
}

void TextWriter::print(const char* format, ...) {
  if (closed_) return;
  va_list args;
  va_start(args, format);
  if (const ParsedTemplate* parse = parsed(format)) {
    write(*parse, &args);
  } else {
    format_detail::formatTo(*this, format, &args);  // more templates than the table holds
  }
  va_end(args);
  if (flushEachWrite_) flush();
}

void TextWriter::write(const ParsedTemplate& parse, va_list* args) {
  // The write position stays in a local while the pieces go in. As a member
  // it would be stored and read back around every store into the buffer,
  // which the compiler must assume may change it.
  char* out = buffer_ + used_;
  const char* const end = buffer_ + sizeof buffer_;
  const char* const text = parse.text.data();
  // Runs a general write, which goes through the members, at the position.
  auto throughMembers = [&](auto general) {
    used_ = static_cast<std::size_t>(out - buffer_);
    general();
    out = buffer_ + used_;
  };
  for (const ParsedTemplate::Piece& piece : parse.pieces) {
    if (piece.textSize <= kBlock && end - out >= static_cast<std::ptrdiff_t>(kBlock)) {
      std::memcpy(out, text + piece.textBegin, kBlock);
      out += piece.textSize;
    } else if (piece.textSize > 0) {
      throughMembers([&] { appendTranslated(text + piece.textBegin, piece.textSize); });
    }
    const format_detail::Conversion& conversion = piece.conversion;
    switch (piece.kind) {
      case ParsedTemplate::Kind::kTextOnly:
        break;
      case ParsedTemplate::Kind::kUnsigned: {
        const unsigned value = va_arg(*args, unsigned);
        if (end - out >= static_cast<std::ptrdiff_t>(kBlock)) {
          // The digits go straight to their place behind a block of spaces.
          const std::size_t size = std::max(conversion.width, digitCount(value));
          std::memcpy(out, kSpaces.data(), kBlock);
          unsignedDigits(value, out + size);
          out += size;
        } else {
          throughMembers([&] {
            char digits[kBlock];
            char* digitsEnd = digits + sizeof digits;
            const char* start = unsignedDigits(value, digitsEnd);
            format_detail::emitPadded(*this, conversion, start, static_cast<std::size_t>(digitsEnd - start), true);
          });
        }
        break;
      }
      case ParsedTemplate::Kind::kString: {
        const char* string = va_arg(*args, const char*);
        // One pass finds the end of the text, or a newline, which needs translating.
        const char* stop = strchrnul(string, '\n');
        const auto size = static_cast<std::size_t>(stop - string);
        if (*stop == '\0' && static_cast<std::size_t>(end - out) >= size + kBlock) {
          const std::size_t width = std::max(conversion.width, size);
          if (width > size) std::memcpy(out, kSpaces.data(), kBlock);
          std::memcpy(out + (conversion.leftAlign ? 0 : width - size), string, size);
          out += width;
        } else {
          throughMembers([&] {
            format_detail::emitPadded(*this, conversion, string, size + std::strlen(stop), false);
          });
        }
        break;
      }
      case ParsedTemplate::Kind::kGeneral:
        throughMembers([&] { format_detail::emitConversion(*this, conversion, args); });
        break;
    }
  }
  used_ = static_cast<std::size_t>(out - buffer_);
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
