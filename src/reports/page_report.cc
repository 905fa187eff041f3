// Writing the comparison as a self-contained HTML5 page.
#include "reports/page_report.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

#include "reports/code_page_850.h"
#include "reports/point_number.h"

namespace tollvane {
namespace {

// The page text of one byte of a name: at most six bytes.
struct PageCharacter {
  char bytes[7];
  std::uint8_t size;
};

constexpr PageCharacter pageCharacterOf(unsigned char c) {
  const auto of = [](const char* text) {
    PageCharacter character{};
    while (text[character.size] != '\0') {
      character.bytes[character.size] = text[character.size];
      ++character.size;
    }
    return character;
  };
  switch (c) {
    case '&':
      return of("&amp;");
    case '<':
      return of("&lt;");
    case '>':
      return of("&gt;");
    case '"':
      return of("&quot;");
    case '\'':
      return of("&#39;");
    default:
      break;
  }
  // C0 controls other than TAB, LF, FF and CR, and DEL, are not allowed in
  // the text of an HTML page.
  if ((c < 0x20 && c != '\t' && c != '\n' && c != '\f' && c != '\r') || c == 0x7F) return of("\xEF\xBF\xBD");
  const Utf8Sequence& utf8 = kCodePage850Utf8[c];
  PageCharacter character{};
  for (std::uint8_t i = 0; i < utf8.size; ++i) character.bytes[i] = utf8.bytes[i];
  character.size = utf8.size;
  return character;
}

// The page text of every byte, made at compile time: a name is converted
// with one look-up and one fixed-size copy per byte.
constexpr std::array<PageCharacter, 256> kPageCharacters = [] {
  std::array<PageCharacter, 256> table{};
  for (std::size_t c = 0; c < table.size(); ++c) table[c] = pageCharacterOf(static_cast<unsigned char>(c));
  return table;
}();

// The change in percent before it is rounded, as the change text starts
// from it; NaN where the reports show no number.
double changeValue(const RankingRow& row) {
  if (row.changeText.view() == kNoChangeText) return NAN;
  const double change = row.laterPrice * 100 / row.earlierPrice - 100;
  // The same sign as the change text, which follows the price movement.
  return row.earlierPrice < 0 ? -change : change;
}

// A row's class: the direction of the rank ("u" rose, "d" fell, "e" the
// same) and then of the price ("u", "d", "e" or "n" when a price is NaN).
// The style sheet draws the arrows and colours from it.
std::string_view rowClass(const RankingRow& row) {
  static constexpr std::string_view kClasses[3][4] = {
      {"uu", "ud", "ue", "un"}, {"du", "dd", "de", "dn"}, {"eu", "ed", "ee", "en"}};
  const int rank = row.earlierRank > row.laterRank ? 0 : row.earlierRank < row.laterRank ? 1 : 2;
  const int price = row.laterPrice > row.earlierPrice   ? 0
                    : row.laterPrice < row.earlierPrice ? 1
                    : row.laterPrice == row.earlierPrice ? 2
                                                         : 3;
  return kClasses[rank][price];
}

// The style sheet. A row of the ranking table has a class that names the
// direction of its rank and then of its price; the arrows and colours of
// the rank change and price change cells come from it, so that a row holds
// no more than its figures.
constexpr std::string_view kStyleSheet =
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
      // A row's class names the direction of its rank, then of its price.
      "#ranking tr[class^=u] td:nth-child(3)::before,#ranking tr[class$=u] td:nth-child(8)::before"
      "{content:\"\\25B2\\A0\"}\n"
      "#ranking tr[class^=d] td:nth-child(3)::before,#ranking tr[class$=d] td:nth-child(8)::before"
      "{content:\"\\25BC\\A0\"}\n"
      "#ranking tr[class^=e] td:nth-child(3)::before,#ranking tr[class$=e] td:nth-child(8)::before"
      "{content:\"=\\A0\"}\n"
      "#ranking tr[class^=u] td:nth-child(3),#ranking tr[class$=u] td:nth-child(8),.u{color:#116329}\n"
      "#ranking tr[class^=d] td:nth-child(3),#ranking tr[class$=d] td:nth-child(8),.d{color:#b3261e}\n"
      "@media (prefers-color-scheme:dark){"
      "#ranking tr[class^=u] td:nth-child(3),#ranking tr[class$=u] td:nth-child(8),.u{color:#7ee2a0}"
      "#ranking tr[class^=d] td:nth-child(3),#ranking tr[class$=d] td:nth-child(8),.d{color:#ff9e94}}\n"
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
      "</style>\n";

// Sorts the ranking table by a click on a column heading, a second click
// the other way round. Cells without a value go last; equal keys keep the
// rank order.
constexpr std::string_view kSortScript =
      "<script>\n"
      "(() => {\n"
      "  const table = document.getElementById('ranking');\n"
      "  const body = table.tBodies[0];\n"
      "  const heads = [...table.tHead.rows[0].cells];\n"
      "  // Per column: a number, or text for the name and the code.\n"
      "  const kinds = 'nnnttnnn';\n"
      "  const keyOf = (cell, kind) => {\n"
      "    const text = cell.textContent.trim();\n"
      "    if (kind === 't') return text;\n"
      "    if (text.endsWith('infinity%') || text.endsWith('infinity')) return text.startsWith('-') ? -Infinity : Infinity;\n"
      "    const number = parseFloat(text);\n"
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
      "</script>\n";

// The bytes that are their own page text: printable ASCII but the markup
// characters.
constexpr std::array<bool, 256> kUnchangedInPage = [] {
  std::array<bool, 256> table{};
  for (std::size_t c = 0x20; c < 0x7F; ++c) table[c] = kPageCharacters[c].size == 1;
  return table;
}();

}  // namespace

PageText pageText(const char* text, std::size_t width) {
  return convertText<sizeof(PageText::buffer)>(text, width, kUnchangedInPage, [](std::string_view bytes, char* buffer) {
    char* out = buffer;
    for (const char c : bytes) {
      const PageCharacter& character = kPageCharacters[static_cast<unsigned char>(c)];
      std::memcpy(out, character.bytes, sizeof character.bytes);
      out += character.size;
    }
    return static_cast<std::size_t>(out - buffer);
  });
}

PageReport::PageReport(std::unique_ptr<ByteSink> sink, std::int32_t earlierDate, std::int32_t laterDate,
                       std::size_t entryCount)
    : out_(std::move(sink)), earlier_(splitDate(earlierDate)), later_(splitDate(laterDate)), entryCount_(entryCount) {}

void PageReport::writeHead() {
  out_.print("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n");
  out_.print("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
  out_.print("<link rel=\"icon\" href=\"data:,\">\n<title>Tollvane: ");
  writeDate(earlier_);
  out_.print(" to ");
  writeDate(later_);
  out_.print("</title>\n");
  out_.print("%s", kStyleSheet);
  out_.print("</head>\n<body>\n<main>\n");
  out_.print("<h1>Tollvane: the quote lists of ");
  writeDate(earlier_);
  out_.print(" and ");
  writeDate(later_);
  out_.print("</h1>\n");
  out_.print("<section aria-labelledby=\"ranking-heading\">\n<h2 id=\"ranking-heading\">Ranking on ");
  writeDate(later_);
  out_.print("</h2>\n");
  out_.print(
      "<p class=\"note\">\u25B2 rose or gained, \u25BC fell or lost, = unchanged. The rank change is in "
      "places (+ rose to a smaller rank number), the price change in percent. Click a column heading to "
      "sort by it.</p>\n");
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

void PageReport::writeRow(const ExtraRow& line) {
  const RankingRow& row = line.row;
  ++rows_;
  const PageText name = pageText(row.name.data(), kNameWidth);
  const PageText codeText = pageText(line.code, kCodeWidth);
  const NumberText& price = line.price;
  if (!row.matched()) {
    out_.print("<tr class=n><td>%s<td>\u2013<td>new<td>%s<td>%s<td>%s<td>\u2013<td>\u2013\n", row.laterRankText.plain(),
               name.view(), codeText.view(), price.plain());
    return;
  }
  ++matched_;
  // The rank change in places: "+" rose (a smaller rank number), "-" fell.
  const PlainText rankSign{row.earlierRank > row.laterRank   ? "+"
                           : row.earlierRank < row.laterRank ? "-"
                                                             : ""};
  const std::uint32_t places =
      row.earlierRank > row.laterRank ? row.earlierRank - row.laterRank : row.laterRank - row.earlierRank;
  const NumberText& earlierPrice = line.earlierPrice;
  const NumberText& change = line.change;
  out_.print("<tr class=%s><td>%s<td>%s<td>%s%u<td>%s<td>%s<td>%s<td>%s", PlainText{rowClass(row)},
             row.laterRankText.plain(), row.earlierRankText.plain(), rankSign, places, name.view(), codeText.view(),
             price.plain(), earlierPrice.plain());
  if (change.size() == 0) {
    out_.print("<td>\u2013\n");
  } else {
    // A gain shows its "+"; a change text that is negative has its "-".
    const bool plus = row.laterPrice > row.earlierPrice && change[0] != '-';
    out_.print("<td>%s%s%%\n", PlainText{plus ? "+" : ""}, change.plain());
  }

  // The summary's leaders: the first of equals wins, as in the movers.
  const auto keep = [&](Leader& leader, double value) {
    leader.found = true;
    std::memcpy(leader.name, row.name.data(), kNameWidth);
    leader.earlierRank = row.earlierRank;
    leader.laterRank = row.laterRank;
    leader.places = places;
    leader.change = value;
    leader.changeText = change;
  };
  if (row.earlierRank > row.laterRank && (!rise_.found || places > rise_.places)) keep(rise_, 0);
  if (row.earlierRank < row.laterRank && (!fall_.found || places > fall_.places)) keep(fall_, 0);
  const double value = changeValue(row);
  if (value > 0 && (!gain_.found || value > gain_.change)) keep(gain_, value);
  if (value < 0 && (!loss_.found || value < loss_.change)) keep(loss_, value);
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
  out_.print("<tr><td class=\"r\">%u<td>%s<td>%s<td class=\"r\">%s\n", earlierRank, name.view(), code.view(),
             price.view());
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

void PageReport::writeMovers(const TopMovers& top) {
  endDroppedTable();
  out_.print(
      "<section aria-labelledby=\"movers-heading\">\n<h2 id=\"movers-heading\">Movers</h2>\n"
      "<p class=\"note\">Shares and indices in both lists by the number of places that their rank moved: "
      "\u25B2 rose (a smaller rank number), \u25BC fell (a larger one). Each bar is as long as the move, "
      "against the largest in its list.</p>\n<div class=\"orders\">\n");
  writeMoversOrder("Largest moves", top.abs(), 0);
  writeMoversOrder("Fell furthest", top.right(), 1);
  writeMoversOrder("Rose furthest", top.left(), -1);
  out_.print("</div>\n</section>\n");
}

// One order of movers; `wanted` keeps only falls (1), only rises (-1) or
// every move (0).
void PageReport::writeMoversOrder(const char* heading, std::span<const MoverEntry> entries, int wanted) {
  out_.print("<div>\n<h3>%s</h3>\n", heading);
  std::uint32_t largest = 0;
  std::size_t shown = 0;
  for (const MoverEntry& entry : entries) {
    const std::int32_t shift = entry.shift;
    if (shift == 0 || (wanted > 0 && shift < 0) || (wanted < 0 && shift > 0)) continue;
    const auto places =
        static_cast<std::uint32_t>(shift < 0 ? -static_cast<std::int64_t>(shift) : static_cast<std::int64_t>(shift));
    if (shown++ == 0) {
      largest = places;
      out_.print(
          "<table>\n<thead><tr><th scope=\"col\">Name</th><th scope=\"col\">Places</th>"
          "<th scope=\"col\"><span class=\"note\">Move</span></th></tr></thead>\n<tbody>\n");
    }
    const PageText name = pageText(entry.name, kNameWidth);
    const auto width = static_cast<unsigned>(static_cast<std::uint64_t>(places) * 100 / largest);
    // A rise is drawn up and green, a fall down and red, by the class.
    const char* direction = shift < 0 ? "u" : "d";
    const char* arrow = shift < 0 ? "\u25B2" : "\u25BC";
    out_.print("<tr><td>%s<td class=\"r %s\">%s %u<td class=\"%s\"><span class=\"bar\"><span style=\"width:%u%%\">"
               "</span></span>\n",
               name.view(), direction, arrow, places, direction, width);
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
  out_.print("<dt>%s<dd>%s: %s %u places, from %u to %u\n", label, pageText(leader.name, kNameWidth).view(), arrow,
             leader.places,
             leader.earlierRank, leader.laterRank);
}

void PageReport::writeChangeLeader(const char* label, const Leader& leader) {
  if (!leader.found) {
    out_.print("<dt>%s<dd>none\n", label);
    return;
  }
  // A gain shows its "+"; a loss has the "-" of its change text.
  const char* arrow = leader.change > 0 ? "\u25B2 +" : "\u25BC ";
  out_.print("<dt>%s<dd>%s: %s%s%%\n", label, pageText(leader.name, kNameWidth).view(), arrow,
             leader.changeText.view());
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
  out_.print("</main>\n%s</body>\n</html>\n", kSortScript);
  return out_.close();
}

}  // namespace tollvane
