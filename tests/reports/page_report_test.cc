// The page: how names become page text, and the page of a whole run.
#include "reports/page_report.h"

#include <gtest/gtest.h>

#include <string>

#include "reports/code_page_850.h"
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
    EXPECT_EQ(pageText(c.text.c_str(), c.width).view(), c.page);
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
    const std::string page(pageText(name, kNameWidth).view());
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

class PageOfRun : public ::testing::Test {
 protected:
  // Runs with --page in a fresh directory; returns the page.
  std::string pageOf(const std::string& earlier, const std::string& later) {
    const testing::ListRun run = testing::runWithOptions(earlier, later, {"--page", "p.html"}, "p.html");
    EXPECT_EQ(run.exitStatus, 0) << run.console;
    EXPECT_EQ(run.console, "File TOLLVANE.PRN created.\r\nFile tollvane.html created.\r\nFile p.html created.\r\n");
    return run.extraFile;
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
  EXPECT_EQ(between(page, "<h1>", "</h1>"), "Tollvane: the quote lists of 2024-03-01 and 2024-03-15");
  // Nothing from elsewhere: no URL, no source, no style sheet or script file.
  EXPECT_EQ(count(page, "src="), 0u);
  EXPECT_EQ(count(page, "://"), 0u);
  EXPECT_EQ(count(page, "href="), 1u);
  EXPECT_NE(page.find("<link rel=\"icon\" href=\"data:,\">"), std::string::npos);

  // The ranking: a row per later line, in rank order, each figure visible.
  const std::string ranking = between(page, "<table id=\"ranking\">", "</table>");
  EXPECT_EQ(count(ranking, "<tr"), 6u);  // the heading row and five rows
  EXPECT_EQ(between(ranking, "<tbody>\r\n", "</tbody>"),
            "<tr class=uu><td>1<td>5<td>+4<td>CAF\xC3\x89<td>CAFE<td>2.50<td>2.00<td>+25.00%\r\n"
            "<tr class=dd><td>2<td>1<td>-1<td>ALPHA<td>AAA<td>9.00<td>10.00<td>-10.00%\r\n"
            "<tr class=n><td>3<td>\u2013<td>new<td>NEW&#39;S<td>NEW<td>3.00<td>\u2013<td>\u2013\r\n"
            "<tr class=ee><td>4<td>4<td>0<td>SAME<td>SAME<td>7.00<td>7.00<td>0.00%\r\n"
            "<tr class=du><td>5<td>2<td>-3<td>BETA &lt;&amp;&gt;<td>BBB<td>30.00<td>20.00<td>+50.00%\r\n");

  // The dropped line, with its earlier name and price.
  EXPECT_NE(between(page, "<h2 id=\"dropped-heading\">", "</section>")
                .find("<tr><td class=\"r\">3<td>GONE &quot;FOR&quot; GOOD<td>GONE<td class=\"r\">5.00\r\n"),
            std::string::npos);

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

  // The summary, written last and shown first.
  EXPECT_GT(page.find("class=\"summary\""), page.find("movers-heading"));
  EXPECT_NE(page.find(".summary{order:-1}"), std::string::npos);
  EXPECT_EQ(between(page, "<dl>\r\n", "</dl>"),
            "<dt>Entries on 2024-03-01<dd>5\r\n"
            "<dt>Entries on 2024-03-15<dd>5\r\n"
            "<dt>In both lists<dd>4\r\n<dt>New<dd>1\r\n<dt>Dropped<dd>1\r\n"
            "<dt>Largest rise<dd>CAF\xC3\x89: \u25B2 4 places, from 5 to 1\r\n"
            "<dt>Largest fall<dd>BETA &lt;&amp;&gt;: \u25BC 3 places, from 2 to 5\r\n"
            "<dt>Largest price gain<dd>BETA &lt;&amp;&gt;: \u25B2 +50.00%\r\n"
            "<dt>Largest price loss<dd>ALPHA: \u25BC -10.00%\r\n");
}

TEST_F(PageOfRun, EmptyListsStillMakeACompletePage) {
  const std::string page = pageOf("", "");
  EXPECT_EQ(between(page, "<tbody>\r\n", "</tbody>"), "");
  EXPECT_NE(page.find("<p>Every code of the earlier list is in the later list.</p>"), std::string::npos);
  EXPECT_EQ(count(page, "<p>None.</p>"), 3u);
  EXPECT_NE(page.find("<dt>Largest rise<dd>none\r\n"), std::string::npos);
  EXPECT_NE(page.find("<dt>Largest price loss<dd>none\r\n"), std::string::npos);
  EXPECT_TRUE(page.ends_with("</html>\r\n"));
}

TEST_F(PageOfRun, ChangesWithoutANumberShowNoSignAndNaNNoArrow) {
  const std::string earlier = quoteLine("Z", "ZERO", "0") + quoteLine("N", "NAN", "1") + quoteLine("I", "INF", "2");
  const std::string later = quoteLine("Z", "ZERO", "1") + quoteLine("N", "NAN", "nan") + quoteLine("I", "INF", "1e999");
  const std::string page = pageOf(earlier, later);
  const std::string rows = between(page, "<tbody>\r\n", "</tbody>");
  EXPECT_EQ(rows,
            "<tr class=eu><td>1<td>1<td>0<td>ZERO<td>Z<td>1.00<td>0.00<td>\u2013\r\n"
            "<tr class=en><td>2<td>2<td>0<td>NAN<td>N<td>nan<td>1.00<td>nan%\r\n"
            "<tr class=eu><td>3<td>3<td>0<td>INF<td>I<td>infinity<td>2.00<td>+infinity%\r\n");
  // The arrows come from the row's class.
  EXPECT_NE(page.find("#ranking tr[class^=u] td:nth-child(3)::before"), std::string::npos);
  EXPECT_NE(page.find("#ranking tr[class$=u] td:nth-child(8)::before"), std::string::npos);
}

}  // namespace
}  // namespace tollvane
