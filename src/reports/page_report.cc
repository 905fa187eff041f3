// Writing the comparison as a self-contained HTML5 page.
#include "reports/page_report.h"

#include <array>
#include <cmath>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/fixed_decimal.h"
#include "platform/code_page_850.h"
#include "reports/page_script.h"
#include "reports/page_style.h"
#include "reports/point_number.h"

namespace tollvane {
namespace {

// The page text of one byte of a name: at most six bytes.
struct PageCharacter {
  char bytes[7];
  std::uint8_t size;
};
// Copied whole, as one word, with the size byte as slack behind the text.
static_assert(sizeof(PageCharacter) == 8);

// A byte as a character of the page's text: its code page 850 character in
// UTF-8, or U+FFFD for the C0 controls other than TAB, LF, FF and CR and for
// DEL, which the text of an HTML page may not hold.
constexpr PageCharacter textCharacterOf(unsigned char c) {
  PageCharacter character{};
  if ((c < 0x20 && c != '\t' && c != '\n' && c != '\f' && c != '\r') || c == 0x7F) {
    for (const char byte : {'\xEF', '\xBF', '\xBD'}) character.bytes[character.size++] = byte;
    return character;
  }
  const Utf8Sequence& utf8 = kCodePage850Utf8[c];
  for (std::uint8_t i = 0; i < utf8.size; ++i) character.bytes[i] = utf8.bytes[i];
  character.size = utf8.size;
  return character;
}

// The page character of an escape text such as "&amp;".
constexpr PageCharacter of(const char* text) {
  PageCharacter character{};
  while (text[character.size] != '\0') {
    character.bytes[character.size] = text[character.size];
    ++character.size;
  }
  return character;
}

// The table of the characters that `characterOf` gives every byte.
constexpr std::array<PageCharacter, 256> characterTable(PageCharacter (*characterOf)(unsigned char)) {
  std::array<PageCharacter, 256> table{};
  for (std::size_t c = 0; c < table.size(); ++c) table[c] = characterOf(static_cast<unsigned char>(c));
  return table;
}

constexpr PageCharacter pageCharacterOf(unsigned char c) {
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
  return textCharacterOf(c);
}

// The page text of every byte, made at compile time: a name is converted
// with one look-up and one fixed-size copy per byte.
constexpr std::array<PageCharacter, 256> kPageCharacters = characterTable(pageCharacterOf);

// The same for the bytes of UTF-8 text, whose bytes from 0x80 up stay as
// they are.
constexpr std::array<PageCharacter, 256> utf8Characters(const std::array<PageCharacter, 256>& characters) {
  std::array<PageCharacter, 256> table = characters;
  for (std::size_t c = 0x80; c < table.size(); ++c) table[c] = {{static_cast<char>(c)}, 1};
  return table;
}
constexpr std::array<PageCharacter, 256> kUtf8PageCharacters = utf8Characters(kPageCharacters);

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

// The JSON string content of one byte of a code or name: at most six bytes.
constexpr PageCharacter jsonCharacterOf(unsigned char c) {
  switch (c) {
    case '"':
      return of("\\\"");
    case '\\':
      return of("\\\\");
    case '<':
      return of("\\u003c");
    case '\t':
      return of("\\t");
    case '\n':
      return of("\\n");
    case '\f':
      return of("\\f");
    case '\r':
      return of("\\r");
    default:
      break;
  }
  return textCharacterOf(c);
}

constexpr std::array<PageCharacter, 256> kJsonCharacters = characterTable(jsonCharacterOf);
constexpr std::array<PageCharacter, 256> kUtf8JsonCharacters = utf8Characters(kJsonCharacters);

// The bytes that are their own text: printable ASCII but the markup
// characters (page text) or but the quotation mark, the backslash and "<"
// (JSON).
constexpr std::array<bool, 256> unchangedBytes(const std::array<PageCharacter, 256>& characters) {
  std::array<bool, 256> table{};
  for (std::size_t c = 0x20; c < 0x7F; ++c) table[c] = characters[c].size == 1;
  return table;
}
constexpr std::array<bool, 256> kUnchangedInPage = unchangedBytes(kPageCharacters);
constexpr std::array<bool, 256> kUnchangedInJson = unchangedBytes(kJsonCharacters);
// In UTF-8 text, the bytes from 0x80 up too.
constexpr std::array<bool, 256> utf8Unchanged(std::array<bool, 256> table) {
  for (std::size_t c = 0x80; c < table.size(); ++c) table[c] = true;
  return table;
}
constexpr std::array<bool, 256> kUtf8UnchangedInPage = utf8Unchanged(kUnchangedInPage);
constexpr std::array<bool, 256> kUtf8UnchangedInJson = utf8Unchanged(kUnchangedInJson);

// Writes the text of every byte of `bytes` from `characters` into `buffer`,
// which has room for six bytes a byte and two more; returns the size.
std::size_t convertBytes(std::string_view bytes, const std::array<PageCharacter, 256>& characters, char* buffer) {
  char* out = buffer;
  for (const char c : bytes) {
    const PageCharacter& character = characters[static_cast<unsigned char>(c)];
    std::memcpy(out, &character, sizeof character);
    out += character.size;
  }
  return static_cast<std::size_t>(out - buffer);
}

// One row of the page's data, made in place: "[", the fields separated by
// commas, "]". Sized for the longest row: a rank, a code and a name of
// six bytes a byte, three number texts in quotation marks, the direction,
// and the slack of the fixed-size copies of the characters.
class JsonRow {
 public:
  // A row that begins with the rank `digits`.
  explicit JsonRow(std::string_view digits) {
    *end_++ = '[';
    addLiteral(digits);
  }
  // It points into itself.
  JsonRow(const JsonRow&) = delete;
  JsonRow& operator=(const JsonRow&) = delete;

  // A code or name as a JSON string.
  void addText(const ListText& text) {
    *end_++ = ',';
    *end_++ = '"';
    end_ += convertBytes(text.bytes, text.utf8 ? kUtf8JsonCharacters : kJsonCharacters, end_);
    *end_++ = '"';
  }

  // A number text as a JSON number where it fits, otherwise as a string
  // (its characters need no escape).
  void addNumber(const PointNumber& number) {
    *end_++ = ',';
    const bool quoted = !fitsJsonNumber(number.commaText());
    if (quoted) *end_++ = '"';
    end_ = number.write(end_);
    if (quoted) *end_++ = '"';
  }

  void addLiteral(std::string_view text) {
    std::memcpy(end_, text.data(), text.size());
    end_ += text.size();
  }

  // The row, closed.
  std::string_view finish() {
    *end_++ = ']';
    return {buffer_, static_cast<std::size_t>(end_ - buffer_)};
  }

 private:
  static constexpr std::size_t kSize =
      1 + 10 + 2 * (3 + kMaxFieldText * 6) + 3 * (3 + kFixedDecimalCapacity) + 3 + 1 + sizeof(PageCharacter);
  // Written before it is read, so left uninitialised: one is made per row.
  char buffer_[kSize];
  char* end_ = buffer_;
};

// The data of a later-list row after its earlier rank (0 for a new share):
// its code, name, price and, when matched, the earlier price, the change (null when
// none can be computed) and, where the two price texts do not tell the
// direction of the price, 1 (up) or -1 (down).
void addLaterRowData(const ExtraRow& line, JsonRow& json) {
  const RankingRow& row = line.row;
  json.addText(row.shownCode());
  json.addText(row.shownName());
  json.addNumber(line.price);
  if (!row.matched()) return;
  json.addNumber(line.earlierPrice);
  if (line.change.size() == 0) {
    json.addLiteral(",null");
  } else {
    json.addNumber(line.change);
  }
  // Rounded to their decimals, two prices that differ can show the same
  // value; the script then learns the direction from here.
  const std::string_view now = line.price.commaText();
  const std::string_view then = line.earlierPrice.commaText();
  if (now == then || (isZeroNumberText(now) && isZeroNumberText(then))) {
    if (row.laterPrice > row.earlierPrice) json.addLiteral(",1");
    if (row.laterPrice < row.earlierPrice) json.addLiteral(",-1");
  }
}

// Writes the made data row `json` on a line of its own (behind a comma
// unless it is the `first`), with its points on the dates between when it
// is a row of `series`.
void writeDataRow(TextWriter& out, JsonRow& json, bool first, const DateSeries* series, std::size_t seriesRow) {
  const std::string_view data = json.finish();
  // Without the points, the row as made; with them, all of it but its "]".
  const CheckedText row{series == nullptr ? data : data.substr(0, data.size() - 1)};
  if (first) {
    out.print<"\n%s">(row);
  } else {
    out.print<",\n%s">(row);
  }
  if (series == nullptr) return;
  // The row's points on the dates between, as its last field: a rank (0
  // where the list lacks the code) and a price for each.
  out.print<",[">();
  for (std::size_t date = 0; date < series->middleDates(); ++date) {
    const DateSeries::Point point = series->point(date, seriesRow);
    const char* comma = date == 0 ? "" : ",";
    if (point.rank == 0) {
      out.print<"%s0,null">(CheckedText{comma});
      continue;
    }
    char text[kShortestDecimalCapacity];
    const std::string_view price(text, formatShortestDecimal(point.price, text));
    const bool number = std::isfinite(point.price);
    out.print<"%s%u,%s%s%s">(CheckedText{comma}, point.rank, CheckedText{number ? "" : "\""}, CheckedText{price},
                            CheckedText{number ? "" : "\""});
  }
  out.print<"]]">();
}

}  // namespace

PageText pageText(const ListText& text) {
  const auto& characters = text.utf8 ? kUtf8PageCharacters : kPageCharacters;
  return convertText<sizeof(PageText::buffer)>(
      text.bytes, text.utf8 ? kUtf8UnchangedInPage : kUnchangedInPage,
      [&](std::string_view bytes, char* buffer) { return convertBytes(bytes, characters, buffer); });
}

JsonText jsonText(const ListText& text) {
  const auto& characters = text.utf8 ? kUtf8JsonCharacters : kJsonCharacters;
  return convertText<sizeof(JsonText::buffer)>(
      text.bytes, text.utf8 ? kUtf8UnchangedInJson : kUnchangedInJson,
      [&](std::string_view bytes, char* buffer) { return convertBytes(bytes, characters, buffer); });
}

PageReport::PageReport(std::unique_ptr<ByteSink> sink, std::int32_t earlierDate, std::int32_t laterDate,
                       std::size_t entryCount, std::span<const std::int32_t> seriesDates)
    : out_(std::move(sink)), earlier_(splitDate(earlierDate)), later_(splitDate(laterDate)), entryCount_(entryCount) {
  if (seriesDates.size() > 2) {
    for (const std::int32_t date : seriesDates) seriesDates_.push_back(splitDate(date));
  }
  // The room for the data that waits behind the first rows is taken now,
  // before the blocks of the walk take what memory there is: 256 bytes a
  // row, enough for a code and a name of escaped characters beside the
  // usual prices.
  pending_.reserve(kFirstRows * 256);
}

void PageReport::writeHead() {
  out_.print<"<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n">();
  out_.print<"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n">();
  out_.print<"<link rel=\"icon\" href=\"data:,\">\n<title>Tollvane: ">();
  writeDate(earlier_);
  out_.print<" to ">();
  writeDate(later_);
  out_.print<"</title>\n<style>\n%s</style>\n</head>\n<body>\n<main>\n">(kPageStyleSheet);
  out_.print<"<h1>Tollvane: the quote lists of <span class=\"date\">">();
  writeDate(earlier_);
  out_.print<"</span> and <span class=\"date\">">();
  writeDate(later_);
  out_.print<"</span></h1>\n">();
  out_.print<
      "<nav class=\"contents\" aria-label=\"On this page\"><ul><li><a href=\"#summary\">Summary</a>"
      "<li><a href=\"#pictures\">The move in pictures</a><li><a href=\"#movers\">Movers</a>"
      "<li><a href=\"#ranking-part\">Ranking</a></ul></nav>\n">();
  out_.print<
      "<section class=\"ranking-part\" id=\"ranking-part\" aria-labelledby=\"ranking-heading\">\n"
      "<h2 id=\"ranking-heading\">Ranking on <span class=\"date\">">();
  writeDate(later_);
  out_.print<"</span></h2>\n">();
  out_.print<
      "<p class=\"note\">\u25B2 rose or gained, \u25BC fell or lost, = unchanged. The rank change is in "
      "places (+ rose to a smaller rank number), the price change in percent.</p>\n">();
  // The table that the script draws, hidden until it does.
  out_.print<
      "<div id=\"view\" hidden>\n<div class=\"controls\">\n"
      "<label>Find <input type=\"search\" id=\"search\" placeholder=\"code or name\" autocomplete=\"off\"></label>\n"
      "<label>Show <select id=\"status\"><option value=\"all\">all</option><option value=\"rose\">rose</option>"
      "<option value=\"fell\">fell</option><option value=\"unchanged\">unchanged</option>"
      "<option value=\"new\">new</option><option value=\"dropped\">dropped</option></select></label>\n"
      "<label class=\"columns\"><input type=\"checkbox\" id=\"all-columns\"> All columns</label>\n</div>\n"
      "<p class=\"note\">Choose a column heading to sort by it, once more for the reverse order.</p>\n"
      "<p class=\"count\" id=\"count\" aria-live=\"polite\"></p>\n">();
  out_.print<
      "<div class=\"wide\"><table class=\"ranking\" id=\"ranking\">\n<thead><tr>"
      "<th scope=\"col\" aria-sort=\"ascending\"><button type=\"button\">Rank now</button></th>"
      "<th scope=\"col\"><button type=\"button\">Rank then</button></th>"
      "<th scope=\"col\"><button type=\"button\">Rank change</button></th>"
      "<th scope=\"col\"><button type=\"button\">Name</button></th>"
      "<th scope=\"col\"><button type=\"button\">Code</button></th>"
      "<th scope=\"col\"><button type=\"button\">Price now</button></th>"
      "<th scope=\"col\"><button type=\"button\">Price then</button></th>"
      "<th scope=\"col\"><button type=\"button\">Change</button></th></tr></thead>\n<tbody></tbody></table></div>\n"
      "<p class=\"print-only\" id=\"print-note\"></p>\n"
      "<div class=\"pager\"><button type=\"button\" id=\"first-page\">First</button>"
      "<button type=\"button\" id=\"previous-page\">Previous</button>"
      "<button type=\"button\" id=\"next-page\">Next</button>"
      "<button type=\"button\" id=\"last-page\">Last</button></div>\n</div>\n">();
  // The first rows for readers without scripts.
  out_.print<
      "<noscript>\n<div class=\"wide\"><table class=\"ranking\" id=\"first-rows\">\n<thead><tr>"
      "<th scope=\"col\">Rank now</th><th scope=\"col\">Rank then</th><th scope=\"col\">Rank change</th>"
      "<th scope=\"col\">Name</th><th scope=\"col\">Code</th><th scope=\"col\">Price now</th>"
      "<th scope=\"col\">Price then</th><th scope=\"col\">Change</th></tr></thead>\n<tbody>\n">();
}

void PageReport::writeDate(const ReportDate& date) { out_.print<"%04u-%02u-%02u">(date.year, date.month, date.day); }

void PageReport::formatRow(PageRows& rows, const ExtraRow& line) {
  const RankingRow& row = line.row;
  if (row.laterRank <= kFirstRows) writeFirstRow(rows.firstRows, line);
  // The digits of the earlier rank are made already; a new share's is 0.
  JsonRow json(row.matched() ? row.earlierRankText.plain().text : std::string_view("0"));
  addLaterRowData(line, json);
  writeDataRow(rows.data, json, row.laterRank == 1, line.series, line.seriesRow);
}

void PageReport::append(PageRows& rows, std::uint32_t rowsSoFar) {
  out_.append(rows.firstRows);
  rows_ = rowsSoFar;
  // The data goes behind the table of the first rows, which the row after
  // them ends; only that of blocks before that row waits for it.
  if (rows_ > kFirstRows) endFirstRows();
  if (part_ != Part::kFirstRows) {
    out_.append(rows.data);
    return;
  }
  pending_.append(rows.data.contents());
  rows.data.clear();
}

// One row of the table for readers without scripts.
void PageReport::writeFirstRow(TextWriter& out, const ExtraRow& line) {
  const RankingRow& row = line.row;
  const std::uint32_t places = rankPlaces(row);
  const PageText name = pageText(row.shownName());
  const PageText codeText = pageText(row.shownCode());
  const NumberText price = line.price.text();
  if (!row.matched()) {
    out.print<"<tr class=n><td>%s<td>\u2013<td>new<td>%s<td>%s<td>%s<td>\u2013<td>\u2013\n">(
        row.laterRankText.plain(), name.view(), codeText.view(), price.plain());
    return;
  }
  // "+" rose (a smaller rank number), "-" fell.
  const CheckedText rankSign{row.earlierRank > row.laterRank   ? "+"
                           : row.earlierRank < row.laterRank ? "-"
                                                             : ""};
  const NumberText change = line.change.text();
  out.print<"<tr class=%s><td>%s<td>%s<td>%s%u<td>%s<td>%s<td>%s<td>%s">(
      CheckedText{rowClass(row)}, row.laterRankText.plain(), row.earlierRankText.plain(), rankSign, places, name.view(),
      codeText.view(), price.plain(), line.earlierPrice.text().plain());
  if (change.size() == 0) {
    out.print<"<td>\u2013\n">();
  } else {
    // A gain shows its "+"; a change text that is negative has its "-".
    const bool plus = row.laterPrice > row.earlierPrice && change[0] != '-';
    out.print<"<td>%s%s%%\n">(CheckedText{plus ? "+" : ""}, change.plain());
  }
}

void PageReport::endFirstRows() {
  if (part_ != Part::kFirstRows) return;
  part_ = Part::kLaterRows;
  out_.print<"</tbody></table></div>\n">();
  if (rows_ > kFirstRows) {
    out_.print<
        "<p class=\"note\">The first %u rows in rank order. The full table, with every row, sorting, search and "
        "filters, needs scripts.</p>\n">(kFirstRows);
  } else {
    out_.print<
        "<p class=\"note\">The rows in rank order. The full table, with the dropped shares, sorting, search and "
        "filters, needs scripts.</p>\n">();
  }
  out_.print<"</noscript>\n">();
  out_.print<"<script type=\"application/json\" id=\"page-data\">{">();
  if (!seriesDates_.empty()) {
    out_.print<"\"dates\":[">();
    for (std::size_t i = 0; i < seriesDates_.size(); ++i) {
      out_.print<"%s\"">(CheckedText{i == 0 ? "" : ","});
      writeDate(seriesDates_[i]);
      out_.print<"\"">();
    }
    out_.print<"],">();
  }
  out_.print<"\"later\":[%s">(CheckedText{pending_});
  // The first rows' data is not needed again.
  std::string().swap(pending_);
}

void PageReport::endData() {
  endFirstRows();
  if (part_ == Part::kAfterData) return;
  if (part_ == Part::kLaterRows) out_.print<"\n],\"dropped\":[">();
  out_.print<"\n]}</script>\n</section>\n">();
  part_ = Part::kAfterData;
}

void PageReport::formatDropped(TextWriter& rows, const ListText& code, const ListText& name, double price,
                               std::uint32_t earlierRank, const DateSeries* series, std::size_t seriesRow) {
  JsonRow json(RankText(earlierRank).plain().text);
  json.addText(code);
  json.addText(name);
  const NumberText earlierPrice = formatPriceText(price);
  json.addNumber(PointNumber(earlierPrice));
  writeDataRow(rows, json, false, series, seriesRow);
}

void PageReport::appendDropped(TextWriter& rows, std::uint32_t count) {
  if (count == 0) return;
  endFirstRows();
  if (part_ == Part::kLaterRows) {
    // The first dropped line opens their list, without a comma in front.
    out_.print<"\n],\"dropped\":[%s">(CheckedText{rows.contents().substr(1)});
    rows.clear();
  } else {
    out_.append(rows);
  }
  part_ = Part::kDroppedRows;
  dropped_ += count;
}

void PageReport::writeMovers(const TopMovers& top) {
  endData();
  out_.print<
      "<section class=\"movers\" id=\"movers\" aria-labelledby=\"movers-heading\">\n"
      "<h2 id=\"movers-heading\">Movers</h2>\n"
      "<p class=\"note\">Shares and indices in both lists by the number of places that their rank moved: "
      "\u25B2 rose (a smaller rank number), \u25BC fell (a larger one). Each bar is as long as the move, "
      "against the largest in its list.</p>\n<div class=\"orders\">\n">();
  writeMoversOrder("Largest moves", top.abs(), 0);
  writeMoversOrder("Fell furthest", top.right(), 1);
  writeMoversOrder("Rose furthest", top.left(), -1);
  out_.print<"</div>\n</section>\n">();
}

// One order of movers; `wanted` keeps only falls (1), only rises (-1) or
// every move (0).
void PageReport::writeMoversOrder(const char* heading, std::span<const MoverEntry> entries, int wanted) {
  out_.print<"<div>\n<h3>%s</h3>\n">(heading);
  std::uint32_t largest = 0;
  std::size_t shown = 0;
  for (const MoverEntry& entry : entries) {
    const std::int32_t shift = entry.shift;
    if (shift == 0 || (wanted > 0 && shift < 0) || (wanted < 0 && shift > 0)) continue;
    const auto places = static_cast<std::uint32_t>(shiftMagnitude(shift));
    if (shown++ == 0) {
      largest = places;
      out_.print<
          "<table>\n<thead><tr><th scope=\"col\">Name</th><th scope=\"col\">Places</th>"
          "<th scope=\"col\"><span class=\"note\">Move</span></th></tr></thead>\n<tbody>\n">();
    }
    const PageText name = pageText(entry.shownName());
    const auto width = static_cast<unsigned>(static_cast<std::uint64_t>(places) * 100 / largest);
    // A rise is drawn up and green, a fall down and red, by the class.
    const char* direction = shift < 0 ? "u" : "d";
    const char* arrow = shift < 0 ? "\u25B2" : "\u25BC";
    out_.print<
        "<tr><td>%s<td class=\"r %s\">%s %u<td class=\"%s\"><span class=\"bar\"><span style=\"width:%u%%\">"
        "</span></span>\n">(name.view(), direction, arrow, places, direction, width);
  }
  if (shown == 0) {
    out_.print<"<p>None.</p>\n</div>\n">();
    return;
  }
  out_.print<"</tbody></table>\n</div>\n">();
}

void PageReport::writeRankLeader(const char* label, const SummaryLeader& leader, const char* arrow) {
  if (!leader.found) {
    out_.print<"<dt>%s<dd>none\n">(label);
    return;
  }
  out_.print<"<dt>%s<dd>%s: %s %u %s, from %u to %u\n">(label, pageText(leader.shownName()).view(), arrow,
                                                        leader.places, CheckedText{leader.places == 1 ? "place" : "places"},
                                                        leader.earlierRank, leader.laterRank);
}

void PageReport::writeChangeLeader(const char* label, const SummaryLeader& leader) {
  if (!leader.found) {
    out_.print<"<dt>%s<dd>none\n">(label);
    return;
  }
  // A gain shows its "+"; a loss has the "-" of its change text.
  const char* arrow = leader.change > 0 ? "\u25B2 +" : "\u25BC ";
  // The change as the table shows it.
  const NumberText change = PointNumber(formatChangeText(leader.change)).text();
  out_.print<"<dt>%s<dd>%s: %s%s%%\n">(label, pageText(leader.shownName()).view(), arrow, change.plain());
}

void PageReport::writeSummary(const ComparisonSummary& summary) {
  out_.print<
      "<section class=\"summary\" id=\"summary\" aria-labelledby=\"summary-heading\">\n<h2 "
      "id=\"summary-heading\">Summary</h2>\n<dl>\n">();
  out_.print<"<dt>Entries on <span class=\"date\">">();
  writeDate(earlier_);
  out_.print<"</span><dd>%u\n<dt>Entries on <span class=\"date\">">(static_cast<unsigned>(entryCount_));
  writeDate(later_);
  out_.print<"</span><dd>%u\n">(rows_);
  out_.print<"<dt>In both lists<dd>%u\n<dt>New<dd>%u\n<dt>Dropped<dd>%u\n">(summary.matched(),
                                                                            rows_ - summary.matched(), dropped_);
  writeRankLeader("Largest rise", summary.rise(), "\u25B2");
  writeRankLeader("Largest fall", summary.fall(), "\u25BC");
  writeChangeLeader("Largest price gain", summary.gain());
  writeChangeLeader("Largest price loss", summary.loss());
  out_.print<"</dl>\n</section>\n">();
}

namespace {

// `count` as a share of `total` in whole percent, rounded half up; "<1" and
// ">99" where rounding would show none or all of a part that is neither.
std::string percentText(std::uint32_t count, std::uint32_t total) {
  if (total == 0) return "0";
  const std::uint64_t percent = (std::uint64_t{count} * 200 + total) / (std::uint64_t{total} * 2);
  if (percent == 0 && count > 0) return "&lt;1";
  if (percent == 100 && count < total) return "&gt;99";
  return std::to_string(percent);
}

// A change given in halves of a hundredth of a percent, with its sign:
// two decimals, or three where it lies halfway between two hundredths.
std::string halvesText(std::int64_t twiceHundredths) {
  const bool negative = twiceHundredths < 0;
  const std::uint64_t size = static_cast<std::uint64_t>(negative ? -twiceHundredths : twiceHundredths);
  const bool half = size % 2 != 0;
  const std::uint64_t units = half ? size * 5 : size / 2;  // thousandths or hundredths
  const std::uint64_t scale = half ? 1000 : 100;
  std::string decimals = std::to_string(units % scale);
  decimals.insert(0, (half ? 3 : 2) - decimals.size(), '0');
  const char* sign = negative ? "-" : size == 0 ? "" : "+";
  return sign + std::to_string(units / scale) + "." + decimals;
}

std::string medianText(const ChangeMedian& median) {
  switch (median.kind) {
    case ChangeMedian::Kind::kExact:
      return "median " + halvesText(median.twiceHundredths) + " %";
    case ChangeMedian::Kind::kAbove:
      return "median above " + halvesText(median.twiceHundredths) + " %";
    case ChangeMedian::Kind::kBelow:
      return "median below " + halvesText(median.twiceHundredths) + " %";
    case ChangeMedian::Kind::kUnknown:
      return "median beyond the range of the picture";
    case ChangeMedian::Kind::kNone:
      break;
  }
  return "no median";
}

// A length in tenths of a unit of the drawing, as an SVG number.
std::string tenthsText(std::uint64_t tenths) {
  return std::to_string(tenths / 10) + (tenths % 10 == 0 ? "" : "." + std::to_string(tenths % 10));
}

// The bins of the price picture from left to right: the losses from the
// largest, the unchanged, the gains from the smallest.
struct ChangeBin {
  int side;  // -1 losses, 0 unchanged, 1 gains
  int bin;
};
constexpr int kChangeSlots = 2 * (ChangeDistribution::kBinsEachWay + 1) + 1;

constexpr ChangeBin changeBinAt(int slot) {
  constexpr int kEach = ChangeDistribution::kBinsEachWay;
  if (slot <= kEach) return {-1, kEach - slot};
  if (slot == kEach + 1) return {0, 0};
  return {1, slot - kEach - 2};
}

std::uint32_t countOf(const ChangeDistribution& changes, ChangeBin at) {
  return at.side < 0 ? changes.losses(at.bin) : at.side > 0 ? changes.gains(at.bin) : changes.unchanged();
}

// What a bin holds, in words: "Down 3 % to 4 %", "Up less than 1 %".
std::string changeBinLabel(ChangeBin at) {
  if (at.side == 0) return "Unchanged";
  const std::string way = at.side < 0 ? "Down " : "Up ";
  if (at.bin == ChangeDistribution::kBinsEachWay) return way + std::to_string(at.bin) + " % or more";
  if (at.bin == 0) return way + "less than 1 %";
  return way + std::to_string(at.bin) + " % to " + std::to_string(at.bin + 1) + " %";
}

// The drawing of the price picture, in its own units: a slot per bin, the
// unchanged set apart by a gap on each side.
constexpr unsigned kChartLeft = 52;
constexpr unsigned kChartTop = 14;
constexpr unsigned kBarsHeight = 150;
constexpr unsigned kSlotWidth = 12;
constexpr unsigned kBarWidth = 10;
constexpr unsigned kApart = 8;

constexpr unsigned slotLeft(int slot) {
  constexpr int kUnchanged = ChangeDistribution::kBinsEachWay + 1;
  return kChartLeft + static_cast<unsigned>(slot) * kSlotWidth + (slot >= kUnchanged ? kApart : 0) +
         (slot > kUnchanged ? kApart : 0);
}
constexpr unsigned kChartWidth = slotLeft(kChangeSlots) + 8;
constexpr unsigned kChartHeight = kChartTop + kBarsHeight + 26;

// The shade of a cell of `count` rows in a grid whose fullest cell holds
// `most`: 1 for more than half of it, 2 for more than a quarter, and so on
// to 5 for a sixteenth or less.
unsigned shadeOf(std::uint32_t count, std::uint32_t most) {
  unsigned shade = 1;
  while (shade < 5 && (std::uint64_t{count} << shade) <= most) ++shade;
  return shade;
}

}  // namespace

void PageReport::writePictures(const ComparisonSummary& summary) {
  out_.print<
      "<section class=\"pictures\" id=\"pictures\" aria-labelledby=\"pictures-heading\">\n"
      "<h2 id=\"pictures-heading\">The move in pictures</h2>\n<div class=\"charts\">\n">();
  writeChangePicture(summary.changes());
  writeRankPicture(summary);
  out_.print<"</div>\n</section>\n">();
}

void PageReport::writeChangePicture(const ChangeDistribution& changes) {
  const std::uint32_t counted = changes.counted();
  out_.print<"<figure class=\"chart\" id=\"changes\">\n<h3 id=\"changes-heading\">Price changes</h3>\n">();
  std::string line;
  if (counted == 0) {
    line = "No share in both lists has a price change in percent.";
  } else {
    line = percentText(changes.gained(), counted) + " % gained, " + percentText(changes.lost(), counted) +
           " % lost, " + percentText(changes.unchanged(), counted) + " % unchanged; " +
           medianText(changes.median());
  }
  const std::string leftOut =
      changes.uncounted() == 0 ? ""
      : changes.uncounted() == 1
          ? " One share in both lists has no price change in percent and is left out."
          : " " + std::to_string(changes.uncounted()) +
                " shares in both lists have no price change in percent and are left out.";
  if (counted > 0) {
    std::uint32_t most = 0;
    for (int slot = 0; slot < kChangeSlots; ++slot) most = std::max(most, countOf(changes, changeBinAt(slot)));
    out_.print<
        "<svg viewBox=\"0 0 %u %u\" role=\"img\" aria-labelledby=\"changes-title changes-desc\">\n"
        "<title id=\"changes-title\">Price changes of the %u shares in both lists</title>\n"
        "<desc id=\"changes-desc\">Bars of one percent, the losses on the left from 20 %% and more, the gains on "
        "the right up to 20 %% and more, the unchanged apart in the middle; the fullest bar holds %u. %s</desc>\n">(
        kChartWidth, kChartHeight, counted, most, CheckedText{line});
    const unsigned base = kChartTop + kBarsHeight;
    out_.print<
        "<path class=\"grid\" d=\"M%u %uH%u\"/><path class=\"axis\" d=\"M%u %uH%u\"/>\n"
        "<text class=\"tick\" x=\"%u\" y=\"%u\" text-anchor=\"end\">%u</text>"
        "<text class=\"tick\" x=\"%u\" y=\"%u\" text-anchor=\"end\">0</text>\n">(
        kChartLeft - 4, kChartTop, kChartWidth - 4, kChartLeft - 4, base, kChartWidth - 4, kChartLeft - 8,
        kChartTop + 4, most, kChartLeft - 8, base + 4);
    for (int slot = 0; slot < kChangeSlots; ++slot) {
      const ChangeBin at = changeBinAt(slot);
      const std::uint32_t count = countOf(changes, at);
      if (count == 0) continue;
      // A bar of one row stays visible.
      const std::uint64_t tenths =
          std::max<std::uint64_t>(5, (std::uint64_t{count} * kBarsHeight * 10 + most / 2) / most);
      const char* kind = at.side < 0 ? "d" : at.side > 0 ? "u" : "e";
      out_.print<"<rect class=\"%s\" x=\"%u\" y=\"%s\" width=\"%u\" height=\"%s\"><title>%s: %u</title></rect>\n">(
          kind, slotLeft(slot), CheckedText{tenthsText(std::uint64_t{base} * 10 - tenths)}, kBarWidth,
          CheckedText{tenthsText(tenths)}, CheckedText{changeBinLabel(at)}, count);
    }
    // The ticks at the edges of the bins they name.
    constexpr int kEach = ChangeDistribution::kBinsEachWay;
    struct Tick {
      unsigned x;
      const char* label;
    };
    const Tick ticks[] = {{slotLeft(1) - 1, "-20 %"},
                          {slotLeft(kEach / 2 + 1) - 1, "-10 %"},
                          {slotLeft(kEach + 1) + kBarWidth / 2, "0"},
                          {slotLeft(kEach + 2 + kEach / 2) - 1, "+10 %"},
                          {slotLeft(2 * kEach + 2) - 1, "+20 %"}};
    for (const Tick& tick : ticks) {
      out_.print<"<path class=\"axis\" d=\"M%u %uv4\"/><text class=\"tick\" x=\"%u\" y=\"%u\" "
                 "text-anchor=\"middle\">%s</text>\n">(tick.x, base, tick.x, base + 18, tick.label);
    }
    out_.print<"</svg>\n">();
  }
  if (counted > 0) {
    out_.print<
        "<div class=\"figures\"><table>\n<caption>Price changes of the shares in both lists, as the table shows them; "
        "each range holds its lower end</caption>\n<thead><tr><th scope=\"col\">Change</th>"
        "<th scope=\"col\">Shares</th></tr></thead>\n<tbody>\n">();
    for (int slot = 0; slot < kChangeSlots; ++slot) {
      const ChangeBin at = changeBinAt(slot);
      out_.print<"<tr><th scope=\"row\">%s<td>%u\n">(CheckedText{changeBinLabel(at)}, countOf(changes, at));
    }
    out_.print<"</tbody></table></div>\n">();
  }
  out_.print<"<figcaption>%s%s</figcaption>\n</figure>\n">(CheckedText{line}, CheckedText{leftOut});
}

void PageReport::writeRankPicture(const ComparisonSummary& summary) {
  const std::uint32_t matched = summary.matched();
  out_.print<"<figure class=\"chart\" id=\"ranks\">\n<h3 id=\"ranks-heading\">Rank then and now</h3>\n">();
  if (matched == 0) {
    out_.print<"<figcaption>No share is in both lists.</figcaption>\n</figure>\n">();
    return;
  }
  RankGrid grid = summary.ranks();
  const auto ranks = static_cast<std::uint32_t>(std::max<std::size_t>(entryCount_, rows_));
  grid.fitTo(ranks);
  const std::uint32_t size = grid.ranksPerCell();
  const std::uint32_t cells = static_cast<std::uint32_t>((std::uint64_t{ranks} + size - 1) / size);
  std::uint32_t most = 0;
  for (std::uint32_t earlier = 0; earlier < cells; ++earlier) {
    for (std::uint32_t later = 0; later < cells; ++later) most = std::max(most, grid.count(earlier, later));
  }
  const RankGrid& moves = summary.ranks();
  std::string line = percentText(moves.rose(), matched) + " % rose, " + percentText(moves.fell(), matched) +
                     " % fell, " + percentText(moves.kept(), matched) + " % kept their rank";
  const auto placesText = [](std::uint32_t places) {
    return std::to_string(places) + (places == 1 ? " place" : " places");
  };
  if (summary.rise().found) line += "; the largest rise " + placesText(summary.rise().places);
  if (summary.fall().found) line += ", the largest fall " + placesText(summary.fall().places);
  line += ".";

  // Whole units per cell, so that the cells meet without seams.
  const unsigned scale = std::max(1u, 320 / cells);
  const unsigned side = cells * scale;
  constexpr unsigned kLeft = 34;
  constexpr unsigned kTop = 8;
  const std::string cellText = size == 1 ? "one rank" : std::to_string(size) + " ranks";
  out_.print<
      "<svg viewBox=\"0 0 %u %u\" role=\"img\" aria-labelledby=\"ranks-title ranks-desc\">\n"
      "<title id=\"ranks-title\">Rank then against rank now of the %u shares in both lists</title>\n"
      "<desc id=\"ranks-desc\">A grid of %u by %u cells of %s each way, rank then from left to right, rank now "
      "from top to bottom; the darker a cell, the more shares it holds, the darkest up to %u. The diagonal holds "
      "those that stayed within their cell, those above it rose and those below it fell. %s</desc>\n">(
      kLeft + side + 8, kTop + side + 40, matched, cells, cells, CheckedText{cellText}, most, CheckedText{line});
  out_.print<"<rect class=\"frame\" x=\"%u\" y=\"%u\" width=\"%u\" height=\"%u\"/>\n"
             "<g transform=\"translate(%u %u) scale(%u)\">\n">(kLeft, kTop, side, side, kLeft, kTop, scale);
  // A path per shade, a run of cells of one shade in a row as one piece.
  for (unsigned shade = 1; shade <= 5; ++shade) {
    std::string path;
    for (std::uint32_t later = 0; later < cells; ++later) {
      for (std::uint32_t earlier = 0; earlier < cells;) {
        const std::uint32_t count = grid.count(earlier, later);
        if (count == 0 || shadeOf(count, most) != shade) {
          ++earlier;
          continue;
        }
        std::uint32_t run = 1;
        while (earlier + run < cells && grid.count(earlier + run, later) != 0 &&
               shadeOf(grid.count(earlier + run, later), most) == shade) {
          ++run;
        }
        path += "M" + std::to_string(earlier) + " " + std::to_string(later) + "h" + std::to_string(run) + "v1h-" +
                std::to_string(run) + "z";
        earlier += run;
      }
    }
    if (!path.empty()) out_.print<"<path class=\"g%u\" d=\"%s\"/>\n">(shade, CheckedText{path});
  }
  const std::string last = std::to_string(std::uint64_t{cells} * size);
  // "rose" and "fell" go into the corners far from the diagonal, which the
  // fewest shares reach.
  out_.print<
      "</g>\n<path class=\"diagonal\" d=\"M%u %uL%u %u\"/>\n"
      "<text class=\"region\" x=\"%u\" y=\"%u\" text-anchor=\"end\">rose</text>"
      "<text class=\"region\" x=\"%u\" y=\"%u\" text-anchor=\"start\">fell</text>\n"
      "<text class=\"tick\" x=\"%u\" y=\"%u\" text-anchor=\"start\">1</text>"
      "<text class=\"tick\" x=\"%u\" y=\"%u\" text-anchor=\"end\">%s</text>"
      "<text class=\"tick\" x=\"%u\" y=\"%u\" text-anchor=\"middle\">rank then</text>\n"
      "<text class=\"tick\" x=\"%u\" y=\"%u\" text-anchor=\"end\">1</text>"
      "<text class=\"tick\" x=\"%u\" y=\"%u\" text-anchor=\"start\" transform=\"rotate(-90 %u %u)\">%s</text>"
      "<text class=\"tick\" x=\"%u\" y=\"%u\" text-anchor=\"middle\" transform=\"rotate(-90 %u %u)\">rank now</text>\n"
      "</svg>\n">(kLeft, kTop, kLeft + side, kTop + side, kLeft + side - 8, kTop + 20, kLeft + 8, kTop + side - 10,
                  kLeft, kTop + side + 16, kLeft + side, kTop + side + 16,
                  CheckedText{last}, kLeft + side / 2, kTop + side + 32, kLeft - 6, kTop + 12, kLeft - 6,
                  kTop + side, kLeft - 6, kTop + side, CheckedText{last}, kLeft - 18, kTop + side / 2, kLeft - 18,
                  kTop + side / 2);
  out_.print<
      "<div class=\"figures\"><table>\n<caption>Shares in both lists by their band of %s of rank then, and where "
      "their rank is now: above the band (a smaller rank number), within it, or below it</caption>\n"
      "<thead><tr><th scope=\"col\">Rank then</th><th scope=\"col\">Shares</th><th scope=\"col\">Now above</th>"
      "<th scope=\"col\">Now within</th><th scope=\"col\">Now below</th></tr></thead>\n<tbody>\n">(
      CheckedText{cellText});
  for (std::uint32_t earlier = 0; earlier < cells; ++earlier) {
    std::uint32_t above = 0;
    std::uint32_t below = 0;
    for (std::uint32_t later = 0; later < cells; ++later) {
      (later < earlier ? above : below) += later == earlier ? 0 : grid.count(earlier, later);
    }
    const std::uint32_t within = grid.count(earlier, earlier);
    if (above + within + below == 0) continue;
    out_.print<"<tr><th scope=\"row\">%u to %u<td>%u<td>%u<td>%u<td>%u\n">(
        earlier * size + 1, static_cast<unsigned>(std::min<std::uint64_t>((std::uint64_t{earlier} + 1) * size, ranks)),
        above + within + below, above, within, below);
  }
  out_.print<"</tbody></table></div>\n">();
  out_.print<"<figcaption>%s Each cell holds %s each way; the darker, the more shares.</figcaption>\n</figure>\n">(
      CheckedText{line}, CheckedText{cellText});
}

bool PageReport::close(const ComparisonSummary& summary) {
  endData();
  writeSummary(summary);
  writePictures(summary);
  out_.print<"</main>\n<script>\n%s</script>\n</body>\n</html>\n">(kPageScript);
  return out_.close();
}

}  // namespace tollvane
