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

// Two lists of `lines` numbered entries, codes C1000001 on, the later one in
// reverse order. Entry i is named `tag` and i, priced i.5 in the earlier
// list and i followed by `laterDecimals` in the later one.
struct NumberedLists {
  std::string earlier;
  std::string later;
};
inline NumberedLists numberedLists(int lines, const std::string& tag, const std::string& laterDecimals) {
  NumberedLists lists;
  for (int i = 1; i <= lines; ++i) {
    const std::string name = tag + " " + std::to_string(i);
    lists.earlier += quoteLine("C" + std::to_string(1000000 + i), name, std::to_string(i) + ".5");
    lists.later += quoteLine("C" + std::to_string(1000000 + lines + 1 - i), name, std::to_string(i) + laterDecimals);
  }
  return lists;
}

}  // namespace tollvane::testing
