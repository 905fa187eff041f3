// Writing the comparison as a self-contained HTML5 page.
#include "reports/page_report.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "reports/code_page_850.h"
#include "reports/point_number.h"

namespace tollvane {
namespace {

// The character reference of the bytes that HTML text must not hold as they
// are; null for every other byte.
const char* referenceOf(unsigned char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\'':
      return "&#39;";
    default:
      return nullptr;
  }
}

// C0 controls other than TAB, LF, FF and CR, and DEL, are not allowed in the
// text of an HTML page.
bool isForbiddenControl(unsigned char c) {
  return (c < 0x20 && c != '\t' && c != '\n' && c != '\f' && c != '\r') || c == 0x7F;
}

constexpr char kReplacementCharacter[] = "\xEF\xBF\xBD";

// The percentage of a change text ("25,00%", "-nan%", "-------") as a
// number; NaN where it has none.
double changeValue(const NumberText& changeText) {
  const NumberText number = pointNumber(changeText);
  double value = NAN;
  const char* begin = number.c_str();
  const char* end = begin + number.size();
  if (begin == end || std::from_chars(begin, end, value).ptr != end) return NAN;
  return value;
}

struct ChangeCell {
  const char* cssClass;
  const char* arrow;
  const char* sign;
};

// The price change: up and "+" for a gain, down for a loss, "=" when equal,
// neither when a price is NaN.
ChangeCell changeCell(const RankingRow& row) {
  if (row.laterPrice > row.earlierPrice) return {"u", "\u25B2 ", row.changeText.c_str()[0] == '-' ? "" : "+"};
  if (row.laterPrice < row.earlierPrice) return {"d", "\u25BC ", ""};
  if (row.laterPrice == row.earlierPrice) return {"e", "= ", ""};
  return {"n", "", ""};
}

}  // namespace

PageText pageText(const char* text, std::size_t width) {
  PageText page{};
  char* out = page.text;
  for (std::size_t i = 0; i < width && text[i] != '\0'; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (const char* reference = referenceOf(c)) {
      const std::size_t size = std::strlen(reference);
      std::memcpy(out, reference, size);
      out += size;
    } else if (isForbiddenControl(c)) {
      std::memcpy(out, kReplacementCharacter, 3);
      out += 3;
    } else {
      const Utf8Sequence& utf8 = kCodePage850Utf8[c];
      std::memcpy(out, utf8.bytes, utf8.size);
      out += utf8.size;
    }
  }
  *out = '\0';
  page.size = static_cast<std::size_t>(out - page.text);
  return page;
}

PageReport::PageReport(std::unique_ptr<ByteSink> sink, std::int32_t earlierDate, std::int32_t laterDate,
                       std::size_t entryCount)
    : out_(std::move(sink)), earlier_(splitDate(earlierDate)), later_(splitDate(laterDate)), entryCount_(entryCount) {
  out_.print("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n");
  out_.print("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
  out_.print("<link rel=\"icon\" href=\"data:,\">\n<title>Tollvane: ");
  writeDate(earlier_);
  out_.print(" to ");
  writeDate(later_);
  out_.print("</title>\n");
  out_.print(
      "<style>\n"
      ":root{color-scheme:light dark;font-family:system-ui,sans-serif;line-height:1.4}\n"
      "body{margin:0 auto;max-width:75rem;padding:0 1rem 2rem}\n"
      "main{display:flex;flex-direction:column}\n"
      "h1{order:-2;font-size:1.6rem;margin:1rem 0 .5rem}\n"
      ".summary{order:-1}\n"
      "h2{font-size:1.25rem;margin:1.5rem 0 .5rem}h3{font-size:1.05rem;margin:.5rem 0}\n"
      ".wide{overflow-x:auto}\n"
      "table{border-collapse:collapse;font-variant-numeric:tabular-nums}\n"
      "th,td{padding:.2rem .6rem;border-bottom:1px solid #8886;text-align:left;vertical-align:top}\n"
      "thead th{position:sticky;top:0;background:Canvas}\n"
      "td.r,#ranking td:nth-child(-n+3),#ranking td:nth-child(n+6){text-align:right;white-space:nowrap}\n"
      "th button{font:inherit;font-weight:bold;color:inherit;background:none;border:0;padding:0;"
      "cursor:pointer;text-align:inherit}\n"
      "th[aria-sort=ascending] button::after{content:\" \\2191\"}\n"
      "th[aria-sort=descending] button::after{content:\" \\2193\"}\n"
      ".u{color:#116329}.d{color:#b3261e}\n"
      "@media (prefers-color-scheme:dark){.u{color:#7ee2a0}.d{color:#ff9e94}}\n"
      "dl{display:grid;grid-template-columns:max-content 1fr;gap:.2rem 1rem;margin:0}\n"
      "dt{font-weight:bold}dd{margin:0}\n"
      ".orders{display:grid;grid-template-columns:repeat(auto-fit,minmax(20rem,1fr));gap:0 2rem}\n"
      ".bar{display:inline-block;width:8rem}\n"
      ".bar span{display:block;height:.8rem;background:currentColor;min-width:2px;"
      "-webkit-print-color-adjust:exact;print-color-adjust:exact}\n"
      ".note{font-size:.9rem}\n"
      "@media (max-width:40rem){body{padding:0 .5rem}th,td{padding:.15rem .3rem}"
      ".bar{width:4rem}}\n"
      "@media print{body{max-width:none;padding:0}.note,th button::after{display:none}"
      "thead th{position:static}.wide{overflow:visible}}\n"
      "</style>\n</head>\n<body>\n<main>\n");
  out_.print("<h1>Tollvane: the quote lists of ");
  writeDate(earlier_);
  out_.print(" and ");
  writeDate(later_);
  out_.print("</h1>\n");
  out_.print("<section aria-labelledby=\"ranking-heading\">\n<h2 id=\"ranking-heading\">Ranking on ");
  writeDate(later_);
  out_.print("</h2>\n");
  out_.print(
      "<p class=\"note\">\u25B2 rose or gained, \u25BC fell or lost, = unchanged. Rank change in "
      "places, price change in percent. Click a column heading to sort by it.</p>\n");
  out_.print(
      "<div class=\"wide\"><table id=\"ranking\">\n<thead><tr>"
      "<th scope=\"col\" aria-sort=\"ascending\"><button type=\"button\">Rank now</button></th>"
      "<th scope=\"col\"><button type=\"button\">Rank then</button></th>"
      "<th scope=\"col\"><button type=\"button\">Rank change</button></th>"
      "<th scope=\"col\"><button type=\"button\">Name</button></th>"
      "<th scope=\"col\"><button type=\"button\">Code</button></th>"
      "<th scope=\"col\"><button type=\"button\">Price now</button></th>"
      "<th scope=\"col\"><button type=\"button\">Price then</button></th>"
      "<th scope=\"col\"><button type=\"button\">Change</button></th></tr></thead>\n<tbody>\n");
}

void PageReport::writeDate(const ReportDate& date) {
  out_.print("%04u-%02u-%02u", date.year, date.month, date.day);
}

void PageReport::writeRow(const RankingRow& row, const char* code) {
  ++rows_;
  const PageText name = pageText(row.name, kNameWidth);
  const PageText codeText = pageText(code, kCodeWidth);
  const NumberText price = pointNumber(row.laterPriceText);
  if (!row.matched()) {
    out_.print("<tr><td>%u<td>\u2013<td>new<td>%s<td>%s<td>%s<td>\u2013<td>\u2013\n", row.laterRank, name.text,
               codeText.text, price.c_str());
    return;
  }
  ++matched_;
  if (row.earlierRank > row.laterRank) {
    out_.print("<tr><td>%u<td>%u<td class=\"u\">\u25B2 %u", row.laterRank, row.earlierRank,
               row.earlierRank - row.laterRank);
  } else if (row.earlierRank < row.laterRank) {
    out_.print("<tr><td>%u<td>%u<td class=\"d\">\u25BC %u", row.laterRank, row.earlierRank,
               row.laterRank - row.earlierRank);
  } else {
    out_.print("<tr><td>%u<td>%u<td>= 0", row.laterRank, row.earlierRank);
  }
  const NumberText earlierPrice = pointNumber(row.earlierPriceText);
  const NumberText change = pointNumber(row.changeText);
  const ChangeCell cell = changeCell(row);
  out_.print("<td>%s<td>%s<td>%s<td>%s", name.text, codeText.text, price.c_str(), earlierPrice.c_str());
  if (change.size() == 0) {
    out_.print("<td class=\"%s\">%s\u2013\n", cell.cssClass, cell.arrow);
  } else {
    out_.print("<td class=\"%s\">%s%s%s%%\n", cell.cssClass, cell.arrow, cell.sign, change.c_str());
  }

  // The summary's leaders: the first of equals wins, as in the movers.
  const auto keep = [&](Leader& leader, std::uint32_t places, double value) {
    leader.found = true;
    leader.name = name;
    leader.earlierRank = row.earlierRank;
    leader.laterRank = row.laterRank;
    leader.places = places;
    leader.change = value;
    leader.changeText = change;
  };
  if (row.earlierRank > row.laterRank && (!rise_.found || row.earlierRank - row.laterRank > rise_.places)) {
    keep(rise_, row.earlierRank - row.laterRank, 0);
  }
  if (row.earlierRank < row.laterRank && (!fall_.found || row.laterRank - row.earlierRank > fall_.places)) {
    keep(fall_, row.laterRank - row.earlierRank, 0);
  }
  const double value = changeValue(row.changeText);
  if (value > 0 && (!gain_.found || value > gain_.change)) keep(gain_, 0, value);
  if (value < 0 && (!loss_.found || value < loss_.change)) keep(loss_, 0, value);
}

void PageReport::writeDropped(const ShareRecord& entry, std::uint32_t earlierRank) {
  if (dropped_++ == 0) {
    out_.print("</tbody></table></div>\n</section>\n");
    out_.print("<section aria-labelledby=\"dropped-heading\">\n<h2 id=\"dropped-heading\">Dropped: in the list of ");
    writeDate(earlier_);
    out_.print(" only</h2>\n");
    out_.print(
        "<div class=\"wide\"><table>\n<thead><tr><th scope=\"col\">Rank then</th><th scope=\"col\">Name</th>"
        "<th scope=\"col\">Code</th><th scope=\"col\">Price then</th></tr></thead>\n<tbody>\n");
  }
  const PageText name = pageText(entry.name, kNameWidth);
  const PageText code = pageText(entry.code, kCodeWidth);
  const NumberText price = pointNumber(formatPriceText(entry.earlierPrice));
  out_.print("<tr><td class=\"r\">%u<td>%s<td>%s<td class=\"r\">%s\n", earlierRank, name.text, code.text,
             price.c_str());
}

void PageReport::endDroppedTable() {
  if (droppedDone_) return;
  droppedDone_ = true;
  if (dropped_ == 0) {
    out_.print("</tbody></table></div>\n</section>\n");
    out_.print(
        "<section aria-labelledby=\"dropped-heading\">\n<h2 id=\"dropped-heading\">Dropped</h2>\n"
        "<p>Every code of the earlier list is in the later list.</p>\n</section>\n");
    return;
  }
  out_.print("</tbody></table></div>\n</section>\n");
}

void PageReport::writeMovers(const ShareTable& table, const TopMovers& top) {
  endDroppedTable();
  out_.print(
      "<section aria-labelledby=\"movers-heading\">\n<h2 id=\"movers-heading\">Movers</h2>\n"
      "<p class=\"note\">Shares and indices in both lists by the number of places that their rank moved: "
      "\u25B2 rose (a smaller rank number), \u25BC fell (a larger one). Each bar is as long as the move, "
      "against the largest in its list.</p>\n<div class=\"orders\">\n");
  writeMoversOrder(table, "Largest moves", top.abs, top.shown, 0);
  writeMoversOrder(table, "Fell furthest", top.right, top.shown, 1);
  writeMoversOrder(table, "Rose furthest", top.left, top.shown, -1);
  out_.print("</div>\n</section>\n");
}

// One order of movers; `wanted` keeps only falls (1), only rises (-1) or
// every move (0).
void PageReport::writeMoversOrder(const ShareTable& table, const char* heading, const std::size_t* slots,
                                  std::size_t count, int wanted) {
  out_.print("<div>\n<h3>%s</h3>\n", heading);
  std::uint32_t largest = 0;
  std::size_t shown = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::int32_t shift = table[slots[i]].shiftAbs;
    if (shift == 0 || (wanted > 0 && shift < 0) || (wanted < 0 && shift > 0)) continue;
    const auto places =
        static_cast<std::uint32_t>(shift < 0 ? -static_cast<std::int64_t>(shift) : static_cast<std::int64_t>(shift));
    if (shown++ == 0) {
      largest = places;
      out_.print(
          "<table>\n<thead><tr><th scope=\"col\">Name</th><th scope=\"col\">Places</th>"
          "<th scope=\"col\"><span class=\"note\">Move</span></th></tr></thead>\n<tbody>\n");
    }
    const PageText name = pageText(table[slots[i]].nameAbs, kNameWidth);
    const auto width = static_cast<unsigned>(static_cast<std::uint64_t>(places) * 100 / largest);
    if (shift < 0) {
      out_.print("<tr><td>%s<td class=\"r u\">\u25B2 %u<td class=\"u\"><span class=\"bar\"><span style=\"width:%u%%\">"
                 "</span></span>\n",
                 name.text, places, width);
    } else {
      out_.print("<tr><td>%s<td class=\"r d\">\u25BC %u<td class=\"d\"><span class=\"bar\"><span style=\"width:%u%%\">"
                 "</span></span>\n",
                 name.text, places, width);
    }
  }
  if (shown == 0) {
    out_.print("<p>None.</p>\n</div>\n");
    return;
  }
  out_.print("</tbody></table>\n</div>\n");
}

void PageReport::writeRankLeader(const char* label, const Leader& leader, const char* arrow) {
  if (!leader.found) {
    out_.print("<dt>%s<dd>none\n", label);
    return;
  }
  out_.print("<dt>%s<dd>%s: %s %u places, from %u to %u\n", label, leader.name.text, arrow, leader.places,
             leader.earlierRank, leader.laterRank);
}

void PageReport::writeChangeLeader(const char* label, const Leader& leader) {
  if (!leader.found) {
    out_.print("<dt>%s<dd>none\n", label);
    return;
  }
  if (leader.change > 0) {
    out_.print("<dt>%s<dd>%s: \u25B2 +%s%%\n", label, leader.name.text, leader.changeText.c_str());
  } else {
    out_.print("<dt>%s<dd>%s: \u25BC %s%%\n", label, leader.name.text, leader.changeText.c_str());
  }
}

void PageReport::writeSummary() {
  out_.print("<section class=\"summary\" aria-labelledby=\"summary-heading\">\n<h2 id=\"summary-heading\">Summary</h2>\n<dl>\n");
  out_.print("<dt>Entries on ");
  writeDate(earlier_);
  out_.print("<dd>%u\n<dt>Entries on ", static_cast<unsigned>(entryCount_));
  writeDate(later_);
  out_.print("<dd>%u\n", rows_);
  out_.print("<dt>In both lists<dd>%u\n<dt>New<dd>%u\n<dt>Dropped<dd>%u\n", matched_, rows_ - matched_, dropped_);
  writeRankLeader("Largest rise", rise_, "\u25B2");
  writeRankLeader("Largest fall", fall_, "\u25BC");
  writeChangeLeader("Largest price gain", gain_);
  writeChangeLeader("Largest price loss", loss_);
  out_.print("</dl>\n</section>\n");
}

bool PageReport::close() {
  endDroppedTable();
  writeSummary();
  out_.print(
      "</main>\n<script>\n"
      "(() => {\n"
      "  const table = document.getElementById('ranking');\n"
      "  const body = table.tBodies[0];\n"
      "  const heads = [...table.tHead.rows[0].cells];\n"
      "  // Per column: rank, rank, rank change, text, text, price, price, percent.\n"
      "  const kinds = 'nnrttnnn';\n"
      "  const keyOf = (cell, kind) => {\n"
      "    const text = cell.textContent.trim();\n"
      "    if (kind === 't') return text;\n"
      "    if (kind === 'r') {\n"
      "      if (text === 'new') return null;\n"
      "      const places = parseInt(text.slice(2), 10);\n"
      "      return text.startsWith('\\u25BC') ? -places : places;\n"
      "    }\n"
      "    const plain = text.replace(/^[\\u25B2\\u25BC=] /, '').replace('%%', '');\n"
      "    if (plain.endsWith('infinity')) return plain.startsWith('-') ? -Infinity : Infinity;\n"
      "    const number = parseFloat(plain);\n"
      "    return Number.isNaN(number) ? null : number;\n"
      "  };\n"
      "  heads.forEach((head, column) => {\n"
      "    head.querySelector('button').addEventListener('click', () => {\n"
      "      const descending = head.getAttribute('aria-sort') === 'ascending';\n"
      "      const kind = kinds[column];\n"
      "      const rows = [...body.rows].map(row => ({\n"
      "        row, key: keyOf(row.cells[column], kind), rank: Number(row.cells[0].textContent)}));\n"
      "      // Cells without a value go last; equal keys stay in rank order.\n"
      "      rows.sort((a, b) => {\n"
      "        if (a.key === null || b.key === null) {\n"
      "          if (a.key === b.key) return a.rank - b.rank;\n"
      "          return a.key === null ? 1 : -1;\n"
      "        }\n"
      "        let order = kind === 't' ? a.key.localeCompare(b.key) : (a.key < b.key ? -1 : a.key > b.key ? 1 : 0);\n"
      "        if (descending) order = -order;\n"
      "        return order || a.rank - b.rank;\n"
      "      });\n"
      "      heads.forEach(other => other.removeAttribute('aria-sort'));\n"
      "      head.setAttribute('aria-sort', descending ? 'descending' : 'ascending');\n"
      "      const sorted = document.createDocumentFragment();\n"
      "      for (const entry of rows) sorted.appendChild(entry.row);\n"
      "      body.appendChild(sorted);\n"
      "    });\n"
      "  });\n"
      "})();\n"
      "</script>\n</body>\n</html>\n");
  return out_.close();
}

}  // namespace tollvane
