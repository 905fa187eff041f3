// Tests of escaping names for the HTML report.
#include "reports/html_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace tollvane {
namespace {

TEST(HtmlEscape, ReplacesEntityBytesInOnePass) {
  struct Case {
    std::string name;
    std::string escaped;
  };
  const Case cases[] = {
      {"Smith & Sons", "Smith &amp; Sons"},
      {"Baker &", "Baker &amp;"},
      {"A&&B", "A&amp;&amp;B"},
      {"R&amp;D", "R&amp;amp;D"},                        // an entity in the text is escaped again
      {"\x9C\x81", "&pound;&uuml;"},
      {"Br\x81" "ckner & S\xA2" "hne", "Br&uuml;ckner &amp; S&oacute;hne"},
      {"<b>\"x\"</b>", "&lt;b&gt;&quot;x&quot;&lt;/b&gt;"},  // markup cannot reach the page
      {"caf\x82", "caf\x82"},                            // other bytes from 0x80 up pass
      {"\x7F\x80\xFF'", "\x7F\x80\xFF'"},
      {"", ""},
      {std::string(20, '\xA2'), [] {
         std::string s;
         for (int i = 0; i < 20; ++i) s += "&oacute;";
         return s;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EscapedName escaped = escapeHtml(c.name.c_str());
    EXPECT_EQ(escaped.view(), c.escaped);
  }
}

TEST(HtmlEscape, ReadsAtMostTheTwentyBytesOfANameField) {
  // Twenty ampersands and no terminator before more ampersands.
  const std::string bytes(40, '&');
  EXPECT_EQ(escapeHtml(bytes.c_str()).size, kNameWidth * 5);
}

}  // namespace
}  // namespace tollvane
