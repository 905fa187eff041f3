// Writing the findings of --check to standard error.
#include "run/finding_log.h"

#include <string>

namespace tollvane {

void FindingLog::finding(std::size_t line, std::string_view text) {
  std::string out = file_;
  out += ':';
  out += std::to_string(line);
  out += ": ";
  out += text;
  out += '\n';
  [[maybe_unused]] const bool ignored = out_.write(out.data(), out.size());
}

void FindingLog::moreFindings(std::size_t count) {
  std::string out = file_;
  out += ": ";
  out += std::to_string(count);
  // Only 1 takes the singular; 0 would read "0 more findings not shown".
  out += count == 1 ? " more finding not shown\n" : " more findings not shown\n";
  [[maybe_unused]] const bool ignored = out_.write(out.data(), out.size());
}

}  // namespace tollvane
