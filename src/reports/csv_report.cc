// Writing the comparison as CSV: field quoting, number texts and the lines.
#include "reports/csv_report.h"

#include <cstring>
#include <string_view>

#include "reports/point_number.h"

namespace tollvane {

CsvField csvField(const char* text, std::size_t width) {
  CsvField field{};
  std::size_t length = 0;
  bool quoted = false;
  while (length < width && text[length] != '\0') {
    const char c = text[length++];
    quoted = quoted || c == ',' || c == '"' || c == '\r' || c == '\n';
  }
  char* out = field.text;
  if (quoted) *out++ = '"';
  for (std::size_t i = 0; i < length; ++i) {
    const Utf8Sequence& utf8 = kCodePage850Utf8[static_cast<unsigned char>(text[i])];
    std::memcpy(out, utf8.bytes, utf8.size);
    out += utf8.size;
    if (text[i] == '"') *out++ = '"';
  }
  if (quoted) *out++ = '"';
  *out = '\0';
  field.size = static_cast<std::size_t>(out - field.text);
  return field;
}

CsvReport::CsvReport(std::unique_ptr<ByteSink> sink) : out_(std::move(sink)) {
  out_.print("rank,earlier_rank,code,name,price,earlier_price,change_percent,status\n");
}

void CsvReport::writeRow(const RankingRow& row, const char* code) {
  const CsvField codeField = csvField(code, kCodeWidth);
  const CsvField nameField = csvField(row.name, kNameWidth);
  const NumberText price = pointNumber(row.laterPriceText);
  if (!row.matched()) {
    out_.print("%u,,%s,%s,%s,,,new\n", row.laterRank, codeField.text, nameField.text, price.c_str());
    return;
  }
  const NumberText earlierPrice = pointNumber(row.earlierPriceText);
  const NumberText change = pointNumber(row.changeText);
  out_.print("%u,%u,%s,%s,%s,%s,%s,matched\n", row.laterRank, row.earlierRank, codeField.text,
             nameField.text, price.c_str(), earlierPrice.c_str(), change.c_str());
}

void CsvReport::writeDropped(const ShareRecord& entry, std::uint32_t earlierRank) {
  const CsvField codeField = csvField(entry.code, kCodeWidth);
  const CsvField nameField = csvField(entry.name, kNameWidth);
  const NumberText earlierPrice = pointNumber(formatPriceText(entry.earlierPrice));
  out_.print(",%u,%s,%s,,%s,,dropped\n", earlierRank, codeField.text, nameField.text, earlierPrice.c_str());
}

}  // namespace tollvane
