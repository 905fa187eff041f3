// Building quote-list bytes for tests.
#pragma once

#include <string>
#include <vector>

namespace tollvane::testing {

// One line of a quote list: the code and the name padded with blanks to
// their columns (10 and 20), the price text, CR LF.
inline std::string quoteLine(const std::string& code, const std::string& name, const std::string& price) {
  std::string line = code;
  if (line.size() < 10) line.append(10 - line.size(), ' ');
  line += name;
  if (line.size() < 30) line.append(30 - line.size(), ' ');
  return line + price + "\r\n";
}

// A list whose every line has the code and the name `code` and the price 1.
inline std::string codeList(const std::vector<std::string>& codes) {
  std::string list;
  for (const std::string& code : codes) list += quoteLine(code, code, "1");
  return list;
}

}  // namespace tollvane::testing
