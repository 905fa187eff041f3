// The comparison as one self-contained HTML5 page in UTF-8: a summary, the
// ranking with the shares that left the list, and the three orders of movers
// with a bar for each shift. The ranking's rows are data, one JSON array per
// row, which the page's script (reports/page/page.js) draws a page of rows at
// a time, sorted, searched and filtered; without scripts the page shows the
// first kFirstRows rows in rank order as HTML. The rows are written during
// the walk, and the summary and the two pictures of the comparison (SVG
// drawn from its figures) last; style rules show them first.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>
#include <string>
#include <string_view>

#include "platform/byte_stream.h"
#include "lists/line_scan.h"
#include "platform/text_writer.h"
#include "reports/converted_text.h"
#include "lists/comparison_summary.h"
#include "lists/delimited_line.h"
#include "lists/list_text.h"
#include "lists/share_table.h"
#include "lists/top_movers.h"
#include "reports/extra_report.h"
#include "reports/report_date.h"

namespace tollvane {

// A code or name as page text: converted from code page 850 to UTF-8 (a
// delimited list's is UTF-8 already), with &, <, >, " and ' as character
// references and every control character that HTML does not allow in text
// (all of C0 but TAB, LF, FF and CR, and DEL) as U+FFFD. "&quot;" is the
// longest text of one byte; two bytes more than the longest text are room
// for the eight-byte copies that fill it.
using PageText = ConvertedText<kMaxFieldText * 6 + 2>;

PageText pageText(const ListText& text);

// A code or name as the content of a JSON string in the page's data:
// converted from code page 850 to UTF-8, with the quotation mark and the
// backslash escaped, "<" as \u003c (so that no "</script" or "<!--" can end
// or change the element the data is in), TAB, LF, FF and CR as \t, \n, \f and
// \r, and the other control characters as U+FFFD, as in the page text.
// "\u003c" is the longest text of one byte; the size is that of PageText.
using JsonText = ConvertedText<kMaxFieldText * 6 + 2>;

JsonText jsonText(const ListText& text);

// Whether a number text has only zeros for digits ("0.00", "-0.00").
inline bool isZeroNumberText(std::string_view text) {
  bool digits = false;
  for (const char c : text) {
    if (c >= '1' && c <= '9') return false;
    digits |= c == '0';
  }
  return digits;
}

// Whether a number text of the page can stand in the data as a JSON number
// that the page's script prints back as the same text. The texts are those
// of prices and changes, with the point or still with the reports' comma:
// "nan", "infinity", or digits, a point or comma and two or three decimals,
// each maybe with a minus. A number fits when it has at most 15 significant
// digits, which a double keeps, and is not a negative zero, whose sign a
// script would not print. Any other goes in as a string. Inline, as every
// row asks it about three numbers.
inline bool fitsJsonNumber(std::string_view text) {
  const bool negative = text.starts_with('-');
  const std::size_t sign = negative ? 1 : 0;
  // "nan" and "infinity" begin with a letter.
  if (text.size() <= sign || text[sign] < '0' || text[sign] > '9') return false;
  // Two or three decimals: a text of 16 characters or fewer (and a sign)
  // has at most 15 digits, and a longer one has more than 15 significant
  // digits, as its integer part has at least 12.
  if (text.size() - sign > 16) return false;
  return !(negative && isZeroNumberText(text));
}

// What the page gets from a block of later-list rows, made on any thread
// and appended in list order: the HTML of those among the first rows, and
// the data of every row.
struct PageRows {
  // The rows that the page shows as HTML for readers without scripts.
  static constexpr std::uint32_t kFirstRows = 200;
  // Room for the data of a usual row (about 60 bytes).
  static constexpr std::size_t kDataRowBytes = 96;
  // Room for `rowCount` usual rows at once (and about 100 bytes of HTML for
  // each of the first rows), and at least a little.
  explicit PageRows(std::size_t rowCount)
      : firstRows(TextWriterOptions{
            .bufferSize = std::max<std::size_t>(4096, std::min<std::size_t>(rowCount, kFirstRows) * 160)}),
        data(TextWriterOptions{.bufferSize = std::max<std::size_t>(64 * 1024, rowCount * kDataRowBytes)}) {}
  TextWriter firstRows;
  TextWriter data;
};

class PageReport final {
 public:
  static constexpr std::uint32_t kFirstRows = PageRows::kFirstRows;

  // Writes the page to `sink`. The dates are the date values of the two
  // lists; `entryCount` is the number of earlier-list lines. A series of
  // dates names all of them in `seriesDates` (more than two), and its rows
  // then carry their points on the dates between.
  PageReport(std::unique_ptr<ByteSink> sink, std::int32_t earlierDate, std::int32_t laterDate,
             std::size_t entryCount, std::span<const std::int32_t> seriesDates = {});

  // The head of the page through the start of the table of the first rows,
  // written once every file of the run has been created.
  void writeHead();

  // Makes what the page shows of one later-list row into `rows`. Changes
  // nothing else, so any thread may call it.
  static void formatRow(PageRows& rows, const ExtraRow& line);
  // Writes the rows made into `rows`, which follow every row written
  // before, and empties it. `rowsSoFar` counts the later-list rows with
  // these.
  void append(PageRows& rows, std::uint32_t rowsSoFar);
  // Makes the data of an earlier-list line that no later-list line matched
  // (its slot, whose number is its earlier rank) into the memory writer
  // `rows`. Changes nothing else, so any thread may call it.
  static void formatDropped(TextWriter& rows, const ListText& code, const ListText& name, double earlierPrice,
                            std::uint32_t earlierRank, const DateSeries* series = nullptr, std::size_t seriesRow = 0);
  // Writes the `count` dropped lines made into `rows`, which follow every
  // row and every dropped line written before, and empties it.
  void appendDropped(TextWriter& rows, std::uint32_t count);
  // The first mover entries of each order, after the dropped lines.
  void writeMovers(const TopMovers& top);
  // Writes the summary and what ends the page and closes it. Returns false
  // when any write or the close failed.
  bool close(const ComparisonSummary& summary);

  // The writer of the page's file.
  TextWriter& writer() { return out_; }

 private:
  void writeDate(const ReportDate& date);
  static void writeFirstRow(TextWriter& out, const ExtraRow& line);
  // Ends the table of the first rows and starts the data with their rows.
  void endFirstRows();
  // Ends the data; from then on nothing more is written into it.
  void endData();
  void writeMoversOrder(const char* heading, std::span<const MoverEntry> entries, int wanted);
  void writeSummary(const ComparisonSummary& summary);
  void writeRankLeader(const char* label, const SummaryLeader& leader, const char* arrow);
  void writeChangeLeader(const char* label, const SummaryLeader& leader);
  // The two pictures of the comparison, each an SVG drawing with a title,
  // a text alternative, a line of its figures and a table of them for
  // screen readers.
  void writePictures(const ComparisonSummary& summary);
  void writeChangePicture(const ChangeDistribution& changes);
  void writeRankPicture(const ComparisonSummary& summary);

  TextWriter out_;
  ReportDate earlier_;
  ReportDate later_;
  std::size_t entryCount_;
  // Every date of a series; empty for two lists.
  std::vector<ReportDate> seriesDates_;
  std::uint32_t rows_ = 0;
  std::uint32_t dropped_ = 0;
  // Where the writing stands: the first rows (HTML, their data held in
  // pending_), the later-list rows of the data, the dropped rows, or past
  // the data.
  enum class Part { kFirstRows, kLaterRows, kDroppedRows, kAfterData };
  Part part_ = Part::kFirstRows;
  // The data of the blocks of rows that lie wholly within the first rows,
  // as written, put behind their table.
  std::string pending_;
};

}  // namespace tollvane
