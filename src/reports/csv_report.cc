// Writing the comparison as CSV: field quoting, number texts and the lines.
#include "reports/csv_report.h"

#include <array>
#include <cstring>
#include <string_view>

#include "platform/fixed_decimal.h"

namespace tollvane {
namespace {

// The bytes that stand in a field as they are and need no quotes: printable
// ASCII but the comma and the double quote.
constexpr std::array<bool, 256> kUnchangedInCsv = [] {
  std::array<bool, 256> table{};
  for (std::size_t c = 0x20; c < 0x7F; ++c) table[c] = c != ',' && c != '"';
  return table;
}();

// A text field that begins with one of these would open as a formula in a
// spreadsheet; it gets an apostrophe in front, which spreadsheets hide.
constexpr bool startsLikeAFormula(std::string_view bytes) {
  if (bytes.empty()) return false;
  const char first = bytes.front();
  return first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' || first == '\r';
}

std::size_t writeField(std::string_view bytes, bool formula, char* buffer) {
  bool quoted = false;
  for (const char c : bytes) quoted = quoted || c == ',' || c == '"' || c == '\r' || c == '\n';
  char* out = buffer;
  if (quoted) *out++ = '"';
  if (formula) *out++ = '\'';
  for (const char c : bytes) {
    const Utf8Sequence& utf8 = kCodePage850Utf8[static_cast<unsigned char>(c)];
    std::memcpy(out, utf8.bytes, sizeof utf8.bytes);
    out += utf8.size;
    if (c == '"') *out++ = '"';
  }
  if (quoted) *out++ = '"';
  return static_cast<std::size_t>(out - buffer);
}

// A price as the CSV writes it: the shortest plain decimal that reads back
// as the same double (12.5, 0.0001, 8.1751; no exponent), "infinity",
// "-infinity", "nan" or "-nan".
struct CsvPrice {
  char text[kShortestDecimalCapacity];
  std::size_t size;

  explicit CsvPrice(double price) : size(formatShortestDecimal(price, text)) {}
  CheckedText plain() const { return {{text, size}}; }
};

}  // namespace

CsvField csvField(const char* text, std::size_t width) {
  const std::string_view bytes(text, strnlen(text, width));
  if (startsLikeAFormula(bytes)) {
    CsvField field;
    field.unchanged = nullptr;
    field.size = writeField(bytes, true, field.buffer);
    return field;
  }
  return convertText<sizeof(CsvField::buffer)>(
      bytes, kUnchangedInCsv, [](std::string_view plain, char* buffer) { return writeField(plain, false, buffer); });
}

CsvReport::CsvReport(std::unique_ptr<ByteSink> sink) : out_(std::move(sink), kWriterOptions) {}

void CsvReport::writeHead() { out_.print<"rank,earlier_rank,code,name,price,earlier_price,change_percent,status\n">(); }

void CsvReport::formatRow(TextWriter& out, const ExtraRow& line) {
  const RankingRow& row = line.row;
  const CsvField codeField = csvField(row.code, kCodeWidth);
  const CsvField nameField = csvField(row.name.text.data(), kNameWidth);
  const CsvPrice price(row.laterPrice);
  if (!row.matched()) {
    out.print<"%s,,%s,%s,%s,,,new\n">(row.laterRankText.plain(), codeField.view(), nameField.view(), price.plain());
    return;
  }
  const NumberText change = line.change.text();
  out.print<"%s,%s,%s,%s,%s,%s,%s,matched\n">(row.laterRankText.plain(), row.earlierRankText.plain(), codeField.view(),
                                              nameField.view(), price.plain(), CsvPrice(row.earlierPrice).plain(),
                                              change.plain());
}

void CsvReport::formatDropped(TextWriter& out, const ShareRecord& entry, std::uint32_t earlierRank) {
  const CsvField codeField = csvField(entry.code, kCodeWidth);
  const CsvField nameField = csvField(entry.name, kNameWidth);
  out.print<",%u,%s,%s,,%s,,dropped\n">(earlierRank, codeField.view(), nameField.view(),
                                        CsvPrice(entry.earlierPrice).plain());
}

}  // namespace tollvane
