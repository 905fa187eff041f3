// Writing the text report: the period header and one line per later-list line.
#include "reports/text_report.h"

#include "reports/report_date.h"

namespace tollvane {
namespace {

// Whether a price text has two decimals, so that its comma is third-last.
bool hasTwoDecimals(const NumberText& text) {
  return text.size() >= 3 && text[text.size() - 3] == ',';
}

}  // namespace

void writeTextHeader(TextWriter& report, std::int32_t earlierDate, std::int32_t laterDate) {
  const ReportDate from = splitDate(earlierDate);
  const ReportDate to = splitDate(laterDate);
  report.print<"Period: %02u-%02u-%04u/%02u-%02u-%04u\n\n">(from.day, from.month, from.year, to.day, to.month, to.year);
}

void writeTextLine(TextWriter& report, const RankingRow& row) {
  if (row.matched()) {
    report.print<"%8s (%3s) %-21s">(row.laterRankText.plain(), row.earlierRankText.plain(), row.name);
  } else {
    report.print<"%8s (---) %-21s">(row.laterRankText.plain(), row.name);
  }

  if (hasTwoDecimals(row.laterPriceText)) {
    report.print<"%10s  (">(row.laterPriceText.plain());
  } else {
    report.print<"%11s (">(row.laterPriceText.plain());
  }

  if (!row.matched()) {
    report.print<"%10s )\n">("-------");
  } else if (hasTwoDecimals(row.earlierPriceText)) {
    report.print<"%10s )\n">(row.earlierPriceText.plain());
  } else {
    report.print<"%11s)\n">(row.earlierPriceText.plain());
  }
}

}  // namespace tollvane
