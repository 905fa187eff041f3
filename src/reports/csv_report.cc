// Writing the comparison as CSV: field quoting, number texts and the lines.
#include "reports/csv_report.h"

#include <array>
#include <cstring>
#include <string_view>

#include "platform/fixed_decimal.h"
#include "reports/report_date.h"

namespace tollvane {
namespace {

// The bytes that stand in a field as they are and need no quotes: printable
// ASCII but the comma and the double quote.
constexpr std::array<bool, 256> kUnchangedInCsv = [] {
  std::array<bool, 256> table{};
  for (std::size_t c = 0x20; c < 0x7F; ++c) table[c] = c != ',' && c != '"';
  return table;
}();
// In UTF-8 text, the bytes from 0x80 up too.
constexpr std::array<bool, 256> kUtf8UnchangedInCsv = [] {
  std::array<bool, 256> table = kUnchangedInCsv;
  for (std::size_t c = 0x80; c < table.size(); ++c) table[c] = true;
  return table;
}();

// A text field that begins with one of these would open as a formula in a
// spreadsheet; it gets an apostrophe in front, which spreadsheets hide.
constexpr bool startsLikeAFormula(std::string_view bytes) {
  if (bytes.empty()) return false;
  const char first = bytes.front();
  return first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' || first == '\r';
}

std::size_t writeField(std::string_view bytes, bool utf8, bool formula, char* buffer) {
  bool quoted = false;
  for (const char c : bytes) quoted = quoted || c == ',' || c == '"' || c == '\r' || c == '\n';
  char* out = buffer;
  if (quoted) *out++ = '"';
  if (formula) *out++ = '\'';
  for (const char c : bytes) {
    if (utf8) {
      *out++ = c;
    } else {
      const Utf8Sequence& sequence = kCodePage850Utf8[static_cast<unsigned char>(c)];
      std::memcpy(out, sequence.bytes, sizeof sequence.bytes);
      out += sequence.size;
    }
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

// The rank and price columns of a row of a series: its own on the first
// and the last date (`first` and `last`, rank 0 where the list lacks it),
// its code's on each date between, then the line end.
void writeSeriesColumns(TextWriter& out, const DateSeries* series, std::size_t row, DateSeries::Point first,
                        DateSeries::Point last) {
  if (series != nullptr) {
    const auto writePoint = [&](const DateSeries::Point& point) {
      if (point.rank == 0) {
        out.print<",,">();
      } else {
        out.print<",%u,%s">(point.rank, CsvPrice(point.price).plain());
      }
    };
    writePoint(first);
    for (std::size_t date = 0; date < series->middleDates(); ++date) writePoint(series->point(date, row));
    writePoint(last);
  }
  out.print<"\n">();
}

}  // namespace

CsvField csvField(const ListText& text) {
  const std::string_view bytes = text.bytes;
  if (startsLikeAFormula(bytes)) {
    CsvField field;
    field.unchanged = nullptr;
    field.size = writeField(bytes, text.utf8, true, field.buffer);
    return field;
  }
  return convertText<sizeof(CsvField::buffer)>(
      bytes, text.utf8 ? kUtf8UnchangedInCsv : kUnchangedInCsv,
      [&](std::string_view plain, char* buffer) { return writeField(plain, text.utf8, false, buffer); });
}

CsvReport::CsvReport(std::unique_ptr<ByteSink> sink) : out_(std::move(sink), kWriterOptions) {}

void CsvReport::writeHead(std::span<const std::int32_t> dates) {
  out_.print<"rank,earlier_rank,code,name,price,earlier_price,change_percent,status">();
  if (dates.size() > 2) {
    for (const std::int32_t date : dates) {
      const ReportDate day = splitDate(date);
      out_.print<",rank_%04u-%02u-%02u,price_%04u-%02u-%02u">(day.year, day.month, day.day, day.year, day.month,
                                                                day.day);
    }
  }
  out_.print<"\n">();
}

void CsvReport::formatRow(TextWriter& out, const ExtraRow& line) {
  const RankingRow& row = line.row;
  const CsvField codeField = csvField(row.shownCode());
  const CsvField nameField = csvField(row.shownName());
  const CsvPrice price(row.laterPrice);
  const DateSeries::Point last{row.laterRank, row.laterPrice};
  if (!row.matched()) {
    out.print<"%s,,%s,%s,%s,,,new">(row.laterRankText.plain(), codeField.view(), nameField.view(), price.plain());
    writeSeriesColumns(out, line.series, line.seriesRow, {0, 0}, last);
    return;
  }
  const NumberText change = line.change.text();
  out.print<"%s,%s,%s,%s,%s,%s,%s,matched">(row.laterRankText.plain(), row.earlierRankText.plain(), codeField.view(),
                                            nameField.view(), price.plain(), CsvPrice(row.earlierPrice).plain(),
                                            change.plain());
  writeSeriesColumns(out, line.series, line.seriesRow, {row.earlierRank, row.earlierPrice}, last);
}

void CsvReport::formatDropped(TextWriter& out, const ListText& code, const ListText& name, double earlierPrice,
                              std::uint32_t earlierRank, const DateSeries* series, std::size_t seriesRow) {
  const CsvField codeField = csvField(code);
  const CsvField nameField = csvField(name);
  out.print<",%u,%s,%s,,%s,,dropped">(earlierRank, codeField.view(), nameField.view(), CsvPrice(earlierPrice).plain());
  writeSeriesColumns(out, series, seriesRow, {earlierRank, earlierPrice}, {0, 0});
}

}  // namespace tollvane
