// The comparison as CSV for spreadsheets (RFC 4180, UTF-8 without a byte
// order mark, CR LF line ends): a header line, one line for each later-list
// line in its order, then one for each earlier-list line that no later-list
// line matched, in earlier-list order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>

#include "platform/byte_stream.h"
#include "platform/text_writer.h"
#include "lists/date_series.h"
#include "lists/delimited_line.h"
#include "lists/line_scan.h"
#include "lists/list_text.h"
#include "platform/code_page_850.h"
#include "reports/converted_text.h"
#include "lists/share_table.h"
#include "reports/extra_report.h"

namespace tollvane {

// A code or name as one CSV field: converted from code page 850 to UTF-8 (a
// delimited list's is UTF-8 already), with an apostrophe in front when it begins with "=", "+", "-", "@", TAB or
// CR (which a spreadsheet would take for a formula), and, when it holds a
// comma, a double quote, CR or LF, put in double quotes with its double
// quotes doubled. The buffer holds the two quotes and the apostrophe around
// the longest text that a field becomes: a delimited list's text of doubled
// quotes, or three bytes for each byte of a fixed-column field; and room for
// the fixed-size copies that fill it.
using CsvField = ConvertedText<std::max(2 * kMaxFieldText, kNameWidth * kMaxUtf8PerByte) + 3 + 4>;

CsvField csvField(const ListText& text);

class CsvReport final {
 public:
  // Line ends of the templates are CR LF; a line end inside a name stays
  // one LF inside its quoted field.
  static constexpr TextWriterOptions kWriterOptions{.translateArgumentNewlines = false};
  // The same with room for `rowCount` usual lines (about 70 bytes each) at
  // once, and at least the usual buffer.
  static constexpr TextWriterOptions writerOptionsFor(std::size_t rowCount) {
    TextWriterOptions options = kWriterOptions;
    options.bufferSize = std::max<std::size_t>(options.bufferSize, rowCount * 96);
    return options;
  }

  // Writes the CSV to `sink`.
  explicit CsvReport(std::unique_ptr<ByteSink> sink);

  // The header line; for a series of `dates` (more than two), with a rank
  // and a price column for each date.
  void writeHead(std::span<const std::int32_t> dates = {});

  // Makes the line of one later-list row into `rows`, a memory writer with
  // kWriterOptions. Changes nothing else, so any thread may call it.
  static void formatRow(TextWriter& rows, const ExtraRow& line);
  // Writes the lines made into `rows`, which follow every line written
  // before, and empties it.
  void append(TextWriter& rows) { out_.append(rows); }
  // Makes the line of an earlier-list line that no later-list line matched
  // into `rows`, as formatRow does; append() writes it.
  static void formatDropped(TextWriter& rows, const ListText& code, const ListText& name, double earlierPrice,
                            std::uint32_t earlierRank, const DateSeries* series = nullptr, std::size_t seriesRow = 0);
  bool close() { return out_.close(); }

  // The writer of the file.
  TextWriter& writer() { return out_; }

 private:
  TextWriter out_;
};

}  // namespace tollvane
