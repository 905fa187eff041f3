// The fixed parts of the HTML report as the tool writes them, CR LF line
// ends and all, for tests that compare reports byte for byte.
#pragma once

#include <string>

namespace tollvane::testing {

// The head of the report through the start of the ranking table, for an
// earlier list of `entries` reads.
inline std::string htmlHead(unsigned entries) {
  return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">\r\n"
         "<HTML><HEAD><TITLE>Tollvane</TITLE></HEAD>\r\n"
         "<BODY bgcolor=\"#0070bf\" text=\"#ffffff\" link=\"#ffff00\" vlink=\"#00ffff\" alink=\"#ffc0cb\">\r\n"
         "<CENTER><BR><H2>Tollvane</H2><HR align=\"center\" width=\"80%\">\r\n"
         "Number of shares and indices: " +
         std::to_string(entries) +
         "\r\n"
         "<HR align=\"center\" width=\"80%\"><BR clear=\"all\">\r\n"
         "<TABLE border=\"1\" align=\"center\" bgcolor=\"#0090bf\">\r\n";
}

// The line that ends the ranking table, and the document a first time; the
// movers table ends with the same line.
inline constexpr const char* kRankingTableEnd =
    "</TABLE><HR align=\"center\" width=\"87%\"></CENTER></BODY></HTML>\r\n";

}  // namespace tollvane::testing
