// The comparison as one self-contained HTML5 page in UTF-8: a summary, the
// ranking table (sortable by a click on a column heading, in rank order
// without scripts), the shares that left the list and the three orders of
// movers with a bar for each shift. The rows are written during the walk and
// the summary last; a style rule shows the summary first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "lists/number_text.h"
#include "platform/byte_stream.h"
#include "lists/line_scan.h"
#include "platform/text_writer.h"
#include "reports/converted_text.h"
#include "reports/extra_report.h"
#include "reports/report_date.h"

namespace tollvane {

// A code or name as page text: converted from code page 850 to UTF-8, with
// &, <, >, " and ' as character references and every control character that
// HTML does not allow in text (all of C0 but TAB, LF, FF and CR, and DEL) as
// U+FFFD. "&quot;" is the longest text of one byte; one byte more than the
// text and its terminator is room for the fixed-size copies that fill it.
using PageText = ConvertedText<kNameWidth * 6 + 2>;

// The page text of `text`: its bytes up to a NUL, at most `width` of them.
PageText pageText(const char* text, std::size_t width);

class PageReport final : public ExtraReport {
 public:
  // Writes the page to `sink`. The dates are the date values of the two
  // lists; `entryCount` is the number of earlier-list lines.
  PageReport(std::unique_ptr<ByteSink> sink, std::int32_t earlierDate, std::int32_t laterDate,
             std::size_t entryCount);

  // The head of the page through the start of the ranking table.
  void writeHead() override;

  void writeRow(const ExtraRow& line) override;
  void writeDropped(const ShareRecord& entry, std::uint32_t earlierRank) override;
  void writeMovers(const TopMovers& top) override;
  bool close() override;

 private:
  // The share that leads one line of the summary so far.
  struct Leader {
    bool found = false;
    char name[kNameWidth + 1] = {};  // as in the list
    std::uint32_t earlierRank = 0;
    std::uint32_t laterRank = 0;
    std::uint32_t places = 0;  // rank moves
    double change = 0;         // price moves, in percent
    NumberText changeText;     // as the table shows it
  };

  void writeDate(const ReportDate& date);
  void endDroppedTable();
  void writeMoversOrder(const char* heading, std::span<const MoverEntry> entries, int wanted);
  void writeSummary();
  void writeRankLeader(const char* label, const Leader& leader, const char* arrow);
  void writeChangeLeader(const char* label, const Leader& leader);

  TextWriter out_;
  ReportDate earlier_;
  ReportDate later_;
  std::size_t entryCount_;
  std::uint32_t rows_ = 0;
  std::uint32_t matched_ = 0;
  std::uint32_t dropped_ = 0;
  bool droppedDone_ = false;
  Leader rise_;
  Leader fall_;
  Leader gain_;
  Leader loss_;
};

}  // namespace tollvane
