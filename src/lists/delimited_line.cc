// Reading the header and the data lines of a delimited list.
#include "lists/delimited_line.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "lists/line_scan.h"
#include "platform/grouped_number.h"
#include "platform/text_encoding.h"

namespace tollvane {
namespace {

// Where a field lies in its record: from `begin` (its first byte after the
// blanks in front, its opening quote when quoted) to `end`, the delimiter
// behind it or the end of the record.
struct FieldSpan {
  const char* begin;
  const char* end;
  bool quoted;
};

bool isFieldBlank(char c, char delimiter) { return c == ' ' || (c == '\t' && delimiter != '\t'); }

// The field at `p`, which moves to the delimiter behind it or to `end`.
FieldSpan nextField(const char*& p, const char* end, char delimiter) {
  while (p != end && isFieldBlank(*p, delimiter)) ++p;
  FieldSpan field{p, p, false};
  if (p != end && *p == '"') {
    field.quoted = true;
    ++p;
    while (p != end) {
      if (*p++ != '"') continue;
      if (p != end && *p == '"') {
        ++p;
        continue;
      }
      break;
    }
  }
  while (p != end && *p != delimiter) ++p;
  field.end = p;
  return field;
}

// Calls put(byte) with each byte of the field's text: quotes removed, a
// doubled quote as one, a line end inside the quotes as one blank.
template <typename Put>
void unquote(const FieldSpan& field, Put put) {
  const char* p = field.begin;
  if (!field.quoted) {
    while (p != field.end) put(*p++);
    return;
  }
  ++p;
  bool inQuotes = true;
  while (p != field.end) {
    const char c = *p++;
    if (inQuotes && c == '"') {
      if (p != field.end && *p == '"') {
        put('"');
        ++p;
      } else {
        inQuotes = false;
      }
    } else if (inQuotes && (c == '\n' || c == '\r')) {
      if (c == '\r' && p != field.end && *p == '\n') ++p;
      put(' ');
    } else {
      put(c);
    }
  }
}

bool isTrimmed(char c) { return c == ' ' || c == '\t'; }

// The text of a field when it is its own bytes: an unquoted field, or a
// quoted one with no quote or line end inside and nothing behind its closing
// quote but blanks, whose text is UTF-8 without a NUL and not too long.
// Nearly every field is such, and its text is then a view of the record,
// which spares the copy of nearly every code and name of a list.
std::optional<std::string_view> plainText(const FieldSpan& field, char delimiter) {
  const char* begin = field.begin;
  const char* end = field.end;
  if (field.quoted) {
    ++begin;
    const auto* closing = static_cast<const char*>(std::memchr(begin, '"', static_cast<std::size_t>(end - begin)));
    if (closing == nullptr) return std::nullopt;
    for (const char* p = closing + 1; p != end; ++p) {
      if (!isFieldBlank(*p, delimiter)) return std::nullopt;
    }
    end = closing;
  }
  while (begin != end && isTrimmed(*begin)) ++begin;
  while (end != begin && isTrimmed(end[-1])) --end;
  const std::string_view text(begin, static_cast<std::size_t>(end - begin));
  if (text.size() > kMaxFieldText) return std::nullopt;
  unsigned char high = 0;
  for (const char c : text) {
    high |= static_cast<unsigned char>(c);
    if (c == '\0' || (field.quoted && (c == '\n' || c == '\r'))) return std::nullopt;
  }
  if ((high & 0x80) != 0 && !isUtf8(text)) return std::nullopt;
  return text;
}

// Writes the text of a field into `out`: UTF-8 as it is, or read as
// Windows-1252 when it is not UTF-8; a NUL byte as U+FFFD; at most
// `limit` bytes (kMaxFieldText but for a price), cut at a character;
// surrounding blanks removed. Returns the text and, through `used`, the bytes
// of `out` written.
std::string_view convertedText(const FieldSpan& field, char* out, std::size_t& used,
                               std::size_t limit = kMaxFieldText) {
  const std::string_view raw(field.begin, static_cast<std::size_t>(field.end - field.begin));
  const bool utf8 = isUtf8(raw);
  std::size_t size = 0;
  bool full = false;
  unquote(field, [&](char c) {
    // Blanks in front are no part of the text, nor of the most it keeps.
    if (full || (size == 0 && isTrimmed(c))) return;
    char bytes[3];
    std::size_t length = 1;
    if (c == '\0') {
      bytes[0] = '\xEF', bytes[1] = '\xBF', bytes[2] = '\xBD';
      length = 3;
    } else if (utf8 || static_cast<unsigned char>(c) < 0x80) {
      bytes[0] = c;
    } else {
      length = windows1252ToUtf8({&c, 1}, bytes);
    }
    // A character that would not fit ends the text; a continuation byte
    // goes with the character it belongs to.
    const bool continuation = utf8 && (static_cast<unsigned char>(c) & 0xC0) == 0x80;
    if (size + length > limit && !continuation) {
      full = true;
      return;
    }
    if (size + length > limit) {
      // The rest of a character cut: drop what of it was written.
      while (size > 0 && (static_cast<unsigned char>(out[size - 1]) & 0xC0) == 0x80) --size;
      if (size > 0) --size;
      full = true;
      return;
    }
    std::copy(bytes, bytes + length, out + size);
    size += length;
  });
  used = size;
  while (size > 0 && isTrimmed(out[size - 1])) --size;
  return {out, size};
}

// The text of a field: a view of the record when it needs no change,
// otherwise converted into `out` + `used`, which grows by what it takes.
std::string_view fieldText(const FieldSpan& field, char delimiter, char* out, std::size_t& used) {
  if (const std::optional<std::string_view> plain = plainText(field, delimiter)) return *plain;
  std::size_t written = 0;
  const std::string_view text = convertedText(field, out + used, written);
  used += written;
  return text;
}

// A header field's name in lower case, for the column names.
bool namesColumn(const FieldSpan& field, std::initializer_list<std::string_view> names) {
  char text[kMaxFieldText];
  std::size_t used = 0;
  const std::string_view name = convertedText(field, text, used);
  for (const std::string_view candidate : names) {
    if (name.size() == candidate.size() &&
        std::equal(name.begin(), name.end(), candidate.begin(), [](char a, char b) {
          return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
        })) {
      return true;
    }
  }
  return false;
}

// Whether `record` holds `c` outside quotes.
bool holdsOutsideQuotes(std::string_view record, char c) {
  bool inQuotes = false;
  for (const char byte : record) {
    if (byte == '"') inQuotes = !inQuotes;
    if (byte == c && !inQuotes) return true;
  }
  return false;
}

}  // namespace

DelimitedLayout readHeader(std::string_view record) {
  DelimitedLayout layout;
  layout.delimiter = holdsOutsideQuotes(record, '\t')  ? '\t'
                     : holdsOutsideQuotes(record, ';') ? ';'
                                                       : ',';
  layout.decimalMark = layout.delimiter == ';' ? ',' : '.';
  const char* p = record.data();
  const char* end = p + record.size();
  for (std::size_t column = 0;; ++column) {
    const FieldSpan field = nextField(p, end, layout.delimiter);
    auto take = [&](std::size_t& slot, std::initializer_list<std::string_view> names) {
      if (slot == DelimitedLayout::kNoColumn && namesColumn(field, names)) slot = column;
    };
    take(layout.codeColumn, {"code", "symbol", "ticker", "isin"});
    take(layout.nameColumn, {"name", "description", "security"});
    take(layout.priceColumn, {"price", "close", "last"});
    layout.columns = column + 1;
    if (p == end) break;
    ++p;
  }
  return layout;
}

DelimitedLine readDelimitedLine(std::string_view record, const DelimitedLayout& layout, char* texts) {
  DelimitedLine line{{}, {}, std::numeric_limits<double>::quiet_NaN(), 0, 0, 0};
  const char* p = record.data();
  const char* end = p + record.size();
  for (std::size_t column = 0;; ++column) {
    const FieldSpan field = nextField(p, end, layout.delimiter);
    if (column == layout.codeColumn) line.code = fieldText(field, layout.delimiter, texts, line.textBytes);
    if (column == layout.nameColumn) line.name = fieldText(field, layout.delimiter, texts, line.textBytes);
    if (column == layout.priceColumn) {
      // A price is scanned whole, however long: cut, a text that is no
      // number could read as one.
      std::string converted;
      std::optional<std::string_view> plain = plainText(field, layout.delimiter);
      if (!plain) {
        const auto raw = static_cast<std::size_t>(field.end - field.begin);
        converted.resize(kMaxUtf8PerSingleByte * raw + 8);
        std::size_t unused = 0;
        plain = convertedText(field, converted.data(), unused, converted.size());
      }
      const std::string_view price = *plain;
      if (!price.empty()) {
        switch (scanGroupedPrice(price, layout.decimalMark, line.price)) {
          case GroupedScan::kNumber:
            break;
          case GroupedScan::kNoNumber:
            line.findings |= kUnreadablePrice;
            break;
          case GroupedScan::kMisplacedSeparator:
            line.findings |= kMisplacedSeparator;
            break;
        }
      }
    }
    line.fields = column + 1;
    if (p == end) break;
    ++p;
  }
  if (line.fields < layout.columns) line.findings |= kFewerFields;
  return line;
}

namespace {

std::size_t classicField(std::string_view text, std::size_t width, char* field) {
  std::size_t size = utf8ToCodePage850(text, width, field);
  while (size > 0 && isTrimmed(field[size - 1])) --size;
  std::memset(field + size, 0, width + 1 - size);
  return size;
}

}  // namespace

std::size_t classicFields(const DelimitedLine& line, char* code, char* name) {
  classicField(line.code, kCodeWidth, code);
  return classicField(line.name, kNameWidth, name);
}

std::string_view rawField(std::string_view record, const DelimitedLayout& layout, std::size_t column,
                          char* buffer, std::size_t room) {
  const char* p = record.data();
  const char* end = p + record.size();
  for (std::size_t i = 0;; ++i) {
    const FieldSpan field = nextField(p, end, layout.delimiter);
    if (i == column) {
      std::size_t size = 0;
      unquote(field, [&](char c) {
        if (size < room) buffer[size++] = c;
      });
      return {buffer, size};
    }
    if (p == end) return {};
    ++p;
  }
}

}  // namespace tollvane
