// Writing the comparison as CSV: field quoting, number texts and the lines.
#include "reports/csv_report.h"

#include <cstring>
#include <string_view>

#include "reports/point_number.h"

namespace tollvane {

CsvField csvField(const char* text, std::size_t width) {
  CsvField field;
  char* const start = field.buffer + 1;
  char* out = start;
  bool quoted = false;
  for (std::size_t i = 0; i < width && text[i] != '\0'; ++i) {
    const char c = text[i];
    const Utf8Sequence& utf8 = kCodePage850Utf8[static_cast<unsigned char>(c)];
    std::memcpy(out, utf8.bytes, sizeof utf8.bytes);
    out += utf8.size;
    // A double quote is doubled, which only a quoted field needs, and it
    // makes the field quoted.
    if (c == '"') *out++ = '"';
    quoted = quoted || c == ',' || c == '"' || c == '\r' || c == '\n';
  }
  if (!quoted) {
    field.text = std::string_view(start, static_cast<std::size_t>(out - start));
    return field;
  }
  field.buffer[0] = '"';
  *out++ = '"';
  field.text = std::string_view(field.buffer, static_cast<std::size_t>(out - field.buffer));
  return field;
}

CsvReport::CsvReport(std::unique_ptr<ByteSink> sink)
    : out_(std::move(sink), {.translateArgumentNewlines = false}) {
  out_.print("rank,earlier_rank,code,name,price,earlier_price,change_percent,status\n");
}

void CsvReport::writeRow(const ExtraRow& line) {
  const RankingRow& row = line.row;
  const CsvField codeField = csvField(line.code, kCodeWidth);
  const CsvField nameField = csvField(row.name, kNameWidth);
  if (!row.matched()) {
    out_.print("%u,,%s,%s,%s,,,new\n", row.laterRank, codeField.text, nameField.text, line.price.view());
    return;
  }
  out_.print("%u,%u,%s,%s,%s,%s,%s,matched\n", row.laterRank, row.earlierRank, codeField.text, nameField.text,
             line.price.view(), line.earlierPrice.view(), line.change.view());
}

void CsvReport::writeDropped(const ShareRecord& entry, std::uint32_t earlierRank) {
  const CsvField codeField = csvField(entry.code, kCodeWidth);
  const CsvField nameField = csvField(entry.name, kNameWidth);
  const NumberText earlierPrice = pointNumber(formatPriceText(entry.earlierPrice));
  out_.print(",%u,%s,%s,,%s,,dropped\n", earlierRank, codeField.text, nameField.text, earlierPrice.view());
}

}  // namespace tollvane
