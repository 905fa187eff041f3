// The page: how names become page text and JSON data, and the page of a whole run.
#include "reports/page_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/code_page_850.h"
#include "support/quote_lines.h"
#include "support/run_on_lists.h"

namespace tollvane {
namespace {

using testing::quoteLine;

TEST(PageText, ConvertsAndEscapesKnownNames) {
  struct Case {
    std::string text;
    std::size_t width;
    std::string page;
  };
  const std::string replacement = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"", 20, ""},
      {"SMITH & SONS", 20, "SMITH &amp; SONS"},
      {"<b>\"x\"</b> 'y'", 20, "&lt;b&gt;&quot;x&quot;&lt;/b&gt; &#39;y&#39;"},
      {"R&amp;D", 20, "R&amp;amp;D"},
      {"BR\x81" "CKNER \x9C \xA2", 20, "BR\xC3\xBC" "CKNER \xC2\xA3 \xC3\xB3"},  // no named entities needed
      {"\t\n\f\r", 20, "\t\n\f\r"},                                               // white space HTML allows
      {"A\x01\x1B\x1F\x7F" "B", 20, "A" + replacement + replacement + replacement + replacement + "B"},
      {"ABCDEFGHIJKL", 10, "ABCDEFGHIJ"},
      {std::string(20, '"'), 20, [] { std::string s; for (int i = 0; i < 20; ++i) s += "&quot;"; return s; }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(pageText(ListText::ofField(c.text.c_str(), c.width)).view(), c.page);
  }
}

// True when `bytes` is well-formed UTF-8.
bool isUtf8(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) >> 6) != 2) return false;
    }
    i += length;
  }
  return true;
}

// Every byte alone: the page text is well-formed UTF-8 that holds no
// markup character and no control character that HTML forbids, and every
// byte but those few is its code page 850 character.
TEST(PageText, EveryByteBecomesTextThatHtmlAllows) {
  for (unsigned byte = 1; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const char name[2] = {static_cast<char>(byte), '\0'};
    const std::string page(pageText(ListText::ofField(name, kNameWidth)).view());
    ASSERT_TRUE(isUtf8(page));
    EXPECT_EQ(page.find_first_of("<>\"'"), std::string::npos);
    if (std::string_view("&<>\"'").find(name[0]) != std::string_view::npos) {
      EXPECT_TRUE(page.starts_with('&') && page.ends_with(';')) << page;  // a character reference
      continue;
    }
    EXPECT_EQ(page.find('&'), std::string::npos);
    const bool forbidden = (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\f' && byte != '\r') || byte == 0x7F;
    const Utf8Sequence& utf8 = kCodePage850Utf8[byte];
    EXPECT_EQ(page, forbidden ? "\xEF\xBF\xBD" : std::string(utf8.bytes, utf8.size));
  }
}

// The JSON string content of names and codes: code page 850 as UTF-8, the
// two characters that JSON escapes, "<" so that no "</script" ends the data,
// and control characters as the page text shows them.
TEST(JsonText, ConvertsAndEscapesKnownNames) {
  struct Case {
    std::string text;
    std::size_t width;
    std::string json;
  };
  const std::string replacement = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"", 20, ""},
      {"SMITH & SONS 'A' >", 20, "SMITH & SONS 'A' >"},  // no HTML references in data
      {"SAY \"HI\" C:\\X", 20, "SAY \\\"HI\\\" C:\\\\X"},
      {"</script><!--", 20, "\\u003c/script>\\u003c!--"},
      {"</SCRIPT", 20, "\\u003c/SCRIPT"},
      {"BR\x81" "CKNER \x9C \xA2 CAF\x90", 20, "BR\xC3\xBC" "CKNER \xC2\xA3 \xC3\xB3 CAF\xC3\x89"},
      {"\t\n\f\r", 20, "\\t\\n\\f\\r"},
      {"A\x01\x1B\x1F\x7F" "B", 20, "A" + replacement + replacement + replacement + replacement + "B"},
      {"ABCDEFGHIJKL", 10, "ABCDEFGHIJ"},
      {std::string(20, '<'), 20, [] { std::string s; for (int i = 0; i < 20; ++i) s += "\\u003c"; return s; }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(jsonText(ListText::ofField(c.text.c_str(), c.width)).view(), c.json);
  }
}

// Reads the escapes of a JSON string's content back: the characters that
// a script's JSON.parse would see, as UTF-8. Fails on an escape JSON does
// not know, a raw control character, quotation mark or backslash, or "<".
std::string readJsonString(const std::string& json) {
  std::string text;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '<') {
      ADD_FAILURE() << "raw byte " << static_cast<int>(c) << " in " << json;
      return text;
    }
    if (c != '\\') {
      text += c;
      continue;
    }
    const char escape = json.at(++i);
    const std::string_view simple = "\"\\/bfnrt";
    const std::string_view meaning = "\"\\/\b\f\n\r\t";
    if (const std::size_t at = simple.find(escape); at != std::string_view::npos) {
      text += meaning[at];
    } else if (escape == 'u') {
      const unsigned code = static_cast<unsigned>(std::stoul(json.substr(i + 1, 4), nullptr, 16));
      EXPECT_LT(code, 0x80u) << json;  // only ASCII is escaped here
      text += static_cast<char>(code);
      i += 4;
    } else {
      ADD_FAILURE() << "unknown escape \\" << escape << " in " << json;
    }
  }
  return text;
}

// Every byte alone: the data holds the byte's character, read back from
// well-formed JSON, U+FFFD for the control characters that a page's text
// may not hold.
TEST(JsonText, EveryByteReadsBackAsItsCharacter) {
  for (unsigned byte = 1; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const char name[2] = {static_cast<char>(byte), '\0'};
    const std::string json(jsonText(ListText::ofField(name, kNameWidth)).view());
    ASSERT_TRUE(isUtf8(json));
    const bool forbidden = (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\f' && byte != '\r') || byte == 0x7F;
    const Utf8Sequence& utf8 = kCodePage850Utf8[byte];
    EXPECT_EQ(readJsonString(json), forbidden ? "\xEF\xBF\xBD" : std::string(utf8.bytes, utf8.size));
  }
}

TEST(FitsJsonNumber, TakesTheTextsThatAScriptPrintsBack) {
  struct Case {
    const char* text;
    bool fits;
  };
  const Case cases[] = {
      {"12.50", true},
      {"3.142", true},
      {"0.00", true},
      {"-6.17", true},
      {"-0.01", true},
      {"0.001", true},
      {"-999999999999.999", true},
      {"1000", true},
      {"999999999999.999", true},   // 15 significant digits
      {"1000000000000.000", false},  // 16
      {"1152921504606847000.000", false},
      {"-0.00", false},  // a negative zero: a script prints no sign
      {"-0.000", false},
      {"nan", false},
      {"-nan", false},
      {"infinity", false},
      {"-infinity", false},
      {"", false},
      {"-", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fitsJsonNumber(c.text), c.fits);
  }
}

std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// The text between the first `from` and the next `to`.
std::string between(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t start = text.find(from);
  if (start == std::string::npos) {
    ADD_FAILURE() << "no " << from;
    return "";
  }
  const std::size_t end = text.find(to, start + from.size());
  return text.substr(start + from.size(), end == std::string::npos ? std::string::npos : end - start - from.size());
}

const std::string kDataStart = "<script type=\"application/json\" id=\"page-data\">";

class PageOfRun : public ::testing::Test {
 protected:
  // Runs with --page in a fresh directory; returns the page.
  std::string pageOf(const std::string& earlier, const std::string& later) {
    const testing::ListRun run = testing::runWithOptions(earlier, later, {"--page", "p.html"}, "p.html");
    EXPECT_EQ(run.exitStatus, 0) << run.console;
    EXPECT_EQ(run.console, "File TOLLVANE.PRN created.\r\nFile tollvane.html created.\r\nFile p.html created.\r\n");
    return run.extraFile;
  }
  static std::string dataOf(const std::string& page) { return between(page, kDataStart, "</script>"); }
  static std::string firstRowsOf(const std::string& page) {
    return between(between(page, "<table class=\"ranking\" id=\"first-rows\">", "</table>"), "<tbody>\r\n", "</tbody>");
  }
};

TEST_F(PageOfRun, HoldsEveryPartOfTheComparison) {
  const std::string earlier = quoteLine("AAA", "ALPHA", "10") + quoteLine("BBB", "BETA <&>", "20") +
                              quoteLine("GONE", "GONE \"FOR\" GOOD", "5") + quoteLine("SAME", "SAME", "7") +
                              quoteLine("CAFE", "CAF\x90", "2");
  const std::string later = quoteLine("CAFE", "CAF\x90", "2.5") + quoteLine("AAA", "ALPHA", "9") +
                            quoteLine("NEW", "NEW'S", "3") + quoteLine("SAME", "SAME", "7") +
                            quoteLine("BBB", "BETA <&>", "30");
  const std::string page = pageOf(earlier, later);

  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\r\n<html lang=\"en\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"));
  EXPECT_TRUE(page.ends_with("</html>\r\n"));
  EXPECT_TRUE(isUtf8(page));
  EXPECT_EQ(between(page, "<title>", "</title>"), "Tollvane: 2024-03-01 to 2024-03-15");
  EXPECT_EQ(between(page, "<h1>", "</h1>"),
            "Tollvane: the quote lists of <span class=\"date\">2024-03-01</span> and <span class=\"date\">2024-03-15</span>");
  // Nothing from elsewhere: no URL, no source, no style sheet or script file.
  EXPECT_EQ(count(page, "src="), 0u);
  EXPECT_EQ(count(page, "://"), 0u);
  EXPECT_EQ(count(page, "href="), 5u);
  EXPECT_NE(page.find("<link rel=\"icon\" href=\"data:,\">"), std::string::npos);
  // The others are the table of contents, each to a part of the page.
  EXPECT_EQ(between(page, "<nav class=\"contents\" aria-label=\"On this page\">", "</nav>"),
            "<ul><li><a href=\"#summary\">Summary</a><li><a href=\"#pictures\">The move in pictures</a>"
            "<li><a href=\"#movers\">Movers</a><li><a href=\"#ranking-part\">Ranking</a></ul>");
  for (const char* part : {"id=\"summary\"", "id=\"pictures\"", "id=\"movers\"", "id=\"ranking-part\""}) {
    EXPECT_EQ(count(page, part), 1u) << part;
  }
  // The style sheet and the script, each once, with CR LF line ends.
  EXPECT_EQ(count(page, "<style>\r\n"), 1u);
  EXPECT_EQ(count(page, "<script>\r\n"), 1u);
  EXPECT_EQ(count(page, "\n"), count(page, "\r\n"));

  // The data: a row per later line in rank order, then the dropped line.
  EXPECT_EQ(dataOf(page),
            "{\"later\":[\r\n"
            "[5,\"CAFE\",\"CAF\xC3\x89\",2.50,2.00,25.00],\r\n"
            "[1,\"AAA\",\"ALPHA\",9.00,10.00,-10.00],\r\n"
            "[0,\"NEW\",\"NEW'S\",3.00],\r\n"
            "[4,\"SAME\",\"SAME\",7.00,7.00,0.00],\r\n"
            "[2,\"BBB\",\"BETA \\u003c&>\",30.00,20.00,50.00]\r\n"
            "],\"dropped\":[\r\n"
            "[3,\"GONE\",\"GONE \\\"FOR\\\" GOOD\",5.00]\r\n"
            "]}");

  // Without scripts: the same rows as HTML, each figure visible.
  EXPECT_EQ(firstRowsOf(page),
            "<tr class=uu><td>1<td>5<td>+4<td>CAF\xC3\x89<td>CAFE<td>2.50<td>2.00<td>+25.00%\r\n"
            "<tr class=dd><td>2<td>1<td>-1<td>ALPHA<td>AAA<td>9.00<td>10.00<td>-10.00%\r\n"
            "<tr class=n><td>3<td>\u2013<td>new<td>NEW&#39;S<td>NEW<td>3.00<td>\u2013<td>\u2013\r\n"
            "<tr class=ee><td>4<td>4<td>0<td>SAME<td>SAME<td>7.00<td>7.00<td>0.00%\r\n"
            "<tr class=du><td>5<td>2<td>-3<td>BETA &lt;&amp;&gt;<td>BBB<td>30.00<td>20.00<td>+50.00%\r\n");
  EXPECT_LT(page.find("<noscript>"), page.find("id=\"first-rows\""));
  EXPECT_LT(page.find("id=\"first-rows\""), page.find("</noscript>"));
  // The scripted table starts hidden and empty.
  EXPECT_NE(page.find("<div id=\"view\" hidden>"), std::string::npos);
  EXPECT_NE(page.find("<tbody></tbody></table>"), std::string::npos);

  // The movers: each order under its heading, largest first, with a bar.
  const std::string movers = between(page, "<h2 id=\"movers-heading\">", "</section>");
  EXPECT_EQ(count(movers, "<h3>"), 3u);
  const std::string largest = between(movers, "<h3>Largest moves</h3>", "</div>");
  EXPECT_LT(largest.find("CAF\xC3\x89"), largest.find("BETA"));
  EXPECT_LT(largest.find("BETA"), largest.find("ALPHA"));
  EXPECT_NE(largest.find("ALPHA"), std::string::npos);
  EXPECT_EQ(largest.find("SAME"), std::string::npos);  // an unchanged rank is no move
  EXPECT_NE(largest.find("\u25BC 1<td class=\"d\"><span class=\"bar\"><span style=\"width:25%\">"), std::string::npos);
  const std::string fell = between(movers, "<h3>Fell furthest</h3>", "</div>");
  EXPECT_EQ(count(fell, "<tr><td>"), 2u);
  EXPECT_LT(fell.find("BETA"), fell.find("ALPHA"));
  EXPECT_NE(fell.find("ALPHA"), std::string::npos);
  const std::string rose = between(movers, "<h3>Rose furthest</h3>", "</div>");
  EXPECT_EQ(count(rose, "<tr><td>"), 1u);
  EXPECT_NE(rose.find("CAF\xC3\x89"), std::string::npos);

  // The summary and the pictures, written last and shown first.
  EXPECT_GT(page.find("class=\"summary\""), page.find("movers-heading"));
  EXPECT_GT(page.find("class=\"pictures\""), page.find("class=\"summary\""));
  EXPECT_NE(page.find(".summary{order:-3}"), std::string::npos);
  EXPECT_NE(page.find(".pictures{order:-2}"), std::string::npos);
  EXPECT_EQ(between(page, "<dl>\r\n", "</dl>"),
            "<dt>Entries on <span class=\"date\">2024-03-01</span><dd>5\r\n"
            "<dt>Entries on <span class=\"date\">2024-03-15</span><dd>5\r\n"
            "<dt>In both lists<dd>4\r\n<dt>New<dd>1\r\n<dt>Dropped<dd>1\r\n"
            "<dt>Largest rise<dd>CAF\xC3\x89: \u25B2 4 places, from 5 to 1\r\n"
            "<dt>Largest fall<dd>BETA &lt;&amp;&gt;: \u25BC 3 places, from 2 to 5\r\n"
            "<dt>Largest price gain<dd>BETA &lt;&amp;&gt;: \u25B2 +50.00%\r\n"
            "<dt>Largest price loss<dd>ALPHA: \u25BC -10.00%\r\n");
}

// The pictures of the same five lines: +25 %, -10 %, new, unchanged and
// +50 %; CAFE rose from 5 to 1, AAA and BBB fell, SAME kept its rank.
TEST_F(PageOfRun, DrawsThePicturesOfTheComparison) {
  const std::string earlier = quoteLine("AAA", "ALPHA", "10") + quoteLine("BBB", "BETA", "20") +
                              quoteLine("GONE", "GONE", "5") + quoteLine("SAME", "SAME", "7") +
                              quoteLine("CAFE", "CAFE", "2");
  const std::string later = quoteLine("CAFE", "CAFE", "2.5") + quoteLine("AAA", "ALPHA", "9") +
                            quoteLine("NEW", "NEW", "3") + quoteLine("SAME", "SAME", "7") +
                            quoteLine("BBB", "BETA", "30");
  const std::string page = pageOf(earlier, later);
  const std::string changes = between(page, "<figure class=\"chart\" id=\"changes\">", "</figure>");
  // Two of the middle changes are 0 and +50 %: the median lies above the
  // mean of 0 and the +20 % that the bins reach.
  EXPECT_EQ(between(changes, "<figcaption>", "</figcaption>"),
            "50 % gained, 25 % lost, 25 % unchanged; median above +10.00 %");
  EXPECT_NE(changes.find("<title id=\"changes-title\">Price changes of the 4 shares in both lists</title>"),
            std::string::npos);
  EXPECT_NE(changes.find("role=\"img\" aria-labelledby=\"changes-title changes-desc\""), std::string::npos);
  // A bar for each bin that holds a share, the fullest as high as the bars go.
  EXPECT_EQ(count(changes, "<rect "), 3u);
  EXPECT_NE(changes.find("<rect class=\"d\" x=\"172\" y=\"89\" width=\"10\" height=\"75\"><title>Down 10 % to 11 %: 1"
                         "</title></rect>"),
            std::string::npos);
  EXPECT_NE(changes.find("<rect class=\"e\" x=\"312\" y=\"89\" width=\"10\" height=\"75\"><title>Unchanged: 1"),
            std::string::npos);
  EXPECT_NE(changes.find("<rect class=\"u\" x=\"572\" y=\"14\" width=\"10\" height=\"150\"><title>Up 20 % or more: 2"),
            std::string::npos);
  // The table for screen readers has every bin, the empty ones too.
  EXPECT_EQ(count(changes, "<tr><th scope=\"row\">"), 43u);
  EXPECT_NE(changes.find("<tr><th scope=\"row\">Down 20 % or more<td>0\r\n"), std::string::npos);
  EXPECT_NE(changes.find("<tr><th scope=\"row\">Up 20 % or more<td>2\r\n"), std::string::npos);

  const std::string ranks = between(page, "<figure class=\"chart\" id=\"ranks\">", "</figure>");
  EXPECT_EQ(between(ranks, "<figcaption>", "</figcaption>"),
            "25 % rose, 50 % fell, 25 % kept their rank; the largest rise 4 places, the largest fall 3 places. "
            "Each cell holds one rank each way; the darker, the more shares.");
  // Five ranks, a cell each; every cell holds one share, all in the darkest
  // shade: rank then 5 now 1, 1 now 2, 4 now 4, 2 now 5.
  EXPECT_NE(ranks.find("<g transform=\"translate(34 8) scale(64)\">"), std::string::npos);
  EXPECT_NE(ranks.find("<path class=\"g1\" d=\"M4 0h1v1h-1zM0 1h1v1h-1zM3 3h1v1h-1zM1 4h1v1h-1z\"/>"),
            std::string::npos);
  EXPECT_EQ(count(ranks, "<path class=\"g"), 1u);
  EXPECT_EQ(between(ranks, "<tbody>\r\n", "</tbody>"),
            "<tr><th scope=\"row\">1 to 1<td>1<td>0<td>0<td>1\r\n"
            "<tr><th scope=\"row\">2 to 2<td>1<td>0<td>0<td>1\r\n"
            "<tr><th scope=\"row\">4 to 4<td>1<td>0<td>1<td>0\r\n"
            "<tr><th scope=\"row\">5 to 5<td>1<td>1<td>0<td>0\r\n");
}

// Ranks in cells of more than one, and a share whose price change is none
// that a percent can tell: left out of the price picture, and said so.
TEST_F(PageOfRun, PicturesOfManyRanksAndOfChangesLeftOut) {
  std::string earlier;
  std::string later;
  for (int i = 1; i <= 130; ++i) earlier += quoteLine("C" + std::to_string(i), "N", "10");
  for (int i = 130; i >= 1; --i) later += quoteLine("C" + std::to_string(i), "N", i == 1 ? "nan" : "11");
  const std::string page = pageOf(earlier, later);
  const std::string changes = between(page, "<figure class=\"chart\" id=\"changes\">", "</figure>");
  EXPECT_EQ(between(changes, "<figcaption>", "</figcaption>"),
            "100 % gained, 0 % lost, 0 % unchanged; median +10.00 % One share in both lists has no price change in "
            "percent and is left out.");
  const std::string ranks = between(page, "<figure class=\"chart\" id=\"ranks\">", "</figure>");
  // 130 ranks in cells of 4: 33 cells each way, the reversed order on the
  // other diagonal, two shares in each cell it crosses.
  EXPECT_NE(ranks.find("A grid of 33 by 33 cells of 4 ranks each way"), std::string::npos);
  EXPECT_NE(ranks.find("Each cell holds 4 ranks each way"), std::string::npos);
  EXPECT_NE(ranks.find("<tr><th scope=\"row\">129 to 130<td>2<td>2<td>0<td>0\r\n"), std::string::npos);
  EXPECT_NE(ranks.find("<path class=\"g1\" d=\"M31 0h2v1h-2zM30 1h2v1h-2z"), std::string::npos);
  EXPECT_EQ(count(ranks, "<path class=\"g"), 1u);
}

TEST_F(PageOfRun, EmptyListsStillMakeACompletePage) {
  const std::string page = pageOf("", "");
  EXPECT_EQ(dataOf(page), "{\"later\":[\r\n],\"dropped\":[\r\n]}");
  EXPECT_EQ(firstRowsOf(page), "");
  EXPECT_EQ(count(page, "<p>None.</p>"), 3u);
  EXPECT_NE(page.find("<dt>Largest rise<dd>none\r\n"), std::string::npos);
  EXPECT_NE(page.find("<dt>Largest price loss<dd>none\r\n"), std::string::npos);
  // No picture is drawn (the script holds the one it clones for the paths of a series).
  EXPECT_EQ(count(page, "<svg viewBox"), 0u);
  EXPECT_NE(page.find("<figcaption>No share in both lists has a price change in percent.</figcaption>"),
            std::string::npos);
  EXPECT_NE(page.find("<figcaption>No share is in both lists.</figcaption>"), std::string::npos);
  EXPECT_TRUE(page.ends_with("</html>\r\n"));
}

// Only dropped lines, and only later lines: each array of the data is
// well-formed on its own.
TEST_F(PageOfRun, DataOfOneKindOfRowOnly) {
  EXPECT_EQ(dataOf(pageOf(quoteLine("A", "A", "1") + quoteLine("B", "B", "2"), "")),
            "{\"later\":[\r\n],\"dropped\":[\r\n[1,\"A\",\"A\",1.00],\r\n[2,\"B\",\"B\",2.00]\r\n]}");
  EXPECT_EQ(dataOf(pageOf("", quoteLine("A", "A", "1"))), "{\"later\":[\r\n[0,\"A\",\"A\",1.00]\r\n],\"dropped\":[\r\n]}");
}

// Past the first rows the HTML table stops and the data goes on, every row
// once, in rank order.
TEST_F(PageOfRun, ShowsTheFirstRowsAsHtmlAndEveryRowAsData) {
  const std::uint32_t rows = PageReport::kFirstRows + 50;
  std::string list;
  for (std::uint32_t i = 1; i <= rows; ++i) list += quoteLine("C" + std::to_string(i), "N", "1");
  const std::string page = pageOf(list, list);
  const std::string first = firstRowsOf(page);
  EXPECT_EQ(count(first, "<tr"), PageReport::kFirstRows);
  EXPECT_NE(first.find("<td>200<td>200<td>0<td>N<td>C200<td>"), std::string::npos);
  EXPECT_EQ(first.find("<td>201"), std::string::npos);
  const std::string data = dataOf(page);
  EXPECT_EQ(count(data, "\r\n["), rows);
  EXPECT_EQ(count(data, "],\r\n["), rows - 1);
  EXPECT_NE(data.find(",\r\n[200,\"C200\",\"N\",1.00,1.00,0.00],\r\n[201,\"C201\","), std::string::npos);
  EXPECT_NE(data.find("\r\n[250,\"C250\",\"N\",1.00,1.00,0.00]\r\n],\"dropped\":[\r\n]}"), std::string::npos);
  EXPECT_LT(page.find("</noscript>"), page.find(kDataStart));
  EXPECT_NE(between(page, "</table></div>\r\n", "</noscript>")
                .find("The first 200 rows in rank order. The full table, with every row, sorting, search and filters, "
                      "needs scripts."),
            std::string::npos);

  // Exactly as many rows as the table takes: no row is said to be missing.
  list.clear();
  for (std::uint32_t i = 1; i <= PageReport::kFirstRows; ++i) list += quoteLine("C" + std::to_string(i), "N", "1");
  const std::string full = pageOf(list, list);
  EXPECT_EQ(count(firstRowsOf(full), "<tr"), PageReport::kFirstRows);
  EXPECT_EQ(count(dataOf(full), "\r\n["), PageReport::kFirstRows);
  EXPECT_NE(between(full, "</table></div>\r\n", "</noscript>").find("The rows in rank order. The full table"),
            std::string::npos);
}

// The change follows the price movement also from a negative earlier price,
// in the data and the summary; a number that a script would not print back
// as its text is a string; where two prices show the same text but differ,
// the row says which way the price went.
TEST_F(PageOfRun, NumbersWithoutAPlainFormAndTheSignOfTheChange) {
  const std::string earlier = quoteLine("NEG", "NEGATIVE", "-37.63") + quoteLine("Z", "ZERO", "0") +
                              quoteLine("N", "NAN", "1") + quoteLine("I", "INF", "2") +
                              quoteLine("BIG", "BIG", "123456789012345678.5") + quoteLine("NZ", "NEGZERO", "-0.0001") +
                              quoteLine("UP", "UP", "100") + quoteLine("DOWN", "DOWN", "100.0004") +
                              quoteLine("NN", "NEGNEG", "-5");
  const std::string later = quoteLine("NEG", "NEGATIVE", "12.5") + quoteLine("Z", "ZERO", "1") +
                            quoteLine("N", "NAN", "nan") + quoteLine("I", "INF", "1e999") +
                            quoteLine("BIG", "BIG", "1.5") + quoteLine("NZ", "NEGZERO", "0.0001") +
                            quoteLine("UP", "UP", "100.0004") + quoteLine("DOWN", "DOWN", "100") +
                            quoteLine("NN", "NEGNEG", "-10");
  const std::string page = pageOf(earlier, later);
  EXPECT_EQ(dataOf(page),
            "{\"later\":[\r\n"
            "[1,\"NEG\",\"NEGATIVE\",12.50,-37.63,133.22],\r\n"
            "[2,\"Z\",\"ZERO\",1.00,0.00,null],\r\n"
            "[3,\"N\",\"NAN\",\"nan\",1.00,\"nan\"],\r\n"
            "[4,\"I\",\"INF\",\"infinity\",2.00,\"infinity\"],\r\n"
            "[5,\"BIG\",\"BIG\",1.50,\"123456789012345680.00\",-100.00],\r\n"
            "[6,\"NZ\",\"NEGZERO\",0.00,\"-0.00\",200.00,1],\r\n"
            "[7,\"UP\",\"UP\",100.00,100.00,0.00,1],\r\n"
            "[8,\"DOWN\",\"DOWN\",100.00,100.00,0.00,-1],\r\n"
            "[9,\"NN\",\"NEGNEG\",-10.00,-5.00,-100.00]\r\n"
            "],\"dropped\":[\r\n]}");
  EXPECT_EQ(firstRowsOf(page),
            "<tr class=eu><td>1<td>1<td>0<td>NEGATIVE<td>NEG<td>12.50<td>-37.63<td>+133.22%\r\n"
            "<tr class=eu><td>2<td>2<td>0<td>ZERO<td>Z<td>1.00<td>0.00<td>\u2013\r\n"
            "<tr class=en><td>3<td>3<td>0<td>NAN<td>N<td>nan<td>1.00<td>nan%\r\n"
            "<tr class=eu><td>4<td>4<td>0<td>INF<td>I<td>infinity<td>2.00<td>+infinity%\r\n"
            "<tr class=ed><td>5<td>5<td>0<td>BIG<td>BIG<td>1.50<td>123456789012345680.00<td>-100.00%\r\n"
            "<tr class=eu><td>6<td>6<td>0<td>NEGZERO<td>NZ<td>0.00<td>-0.00<td>+200.00%\r\n"
            "<tr class=eu><td>7<td>7<td>0<td>UP<td>UP<td>100.00<td>100.00<td>+0.00%\r\n"
            "<tr class=ed><td>8<td>8<td>0<td>DOWN<td>DOWN<td>100.00<td>100.00<td>0.00%\r\n"
            "<tr class=ed><td>9<td>9<td>0<td>NEGNEG<td>NN<td>-10.00<td>-5.00<td>-100.00%\r\n");
  // -37.63 to 12.5 is the largest gain, +133.22 %, not a loss.
  EXPECT_NE(page.find("<dt>Largest price gain<dd>INF: \u25B2 +infinity%\r\n"), std::string::npos);
  EXPECT_NE(page.find("<dt>Largest price loss<dd>BIG: \u25BC -100.00%\r\n"), std::string::npos);
  // The arrows come from the row's class.
  EXPECT_NE(page.find(".ranking tr[class^=u] td:nth-child(3)::before"), std::string::npos);
  EXPECT_NE(page.find(".ranking tr[class$=u] td:nth-child(8)::before"), std::string::npos);
}

TEST_F(PageOfRun, ANegativeEarlierPriceLeadsTheGains) {
  const std::string earlier = quoteLine("NEG", "NEGATIVE", "-37.63") + quoteLine("UP", "UP", "10") +
                              quoteLine("DOWN", "DOWN", "-5");
  const std::string later = quoteLine("NEG", "NEGATIVE", "12.5") + quoteLine("UP", "UP", "20") +
                            quoteLine("DOWN", "DOWN", "-10");
  const std::string page = pageOf(earlier, later);
  EXPECT_NE(page.find("<dt>Largest price gain<dd>NEGATIVE: \u25B2 +133.22%\r\n"), std::string::npos);
  EXPECT_NE(page.find("<dt>Largest price loss<dd>DOWN: \u25BC -100.00%\r\n"), std::string::npos);
  EXPECT_NE(dataOf(page).find("[1,\"NEG\",\"NEGATIVE\",12.50,-37.63,133.22]"), std::string::npos);
}

}  // namespace
}  // namespace tollvane
