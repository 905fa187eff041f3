// The findings of --check as they go to standard error: one line each, in
// the form that compilers use, so that editors and scripts can read them.
#pragma once

#include <cstddef>
#include <string_view>

#include "lists/list_check.h"
#include "platform/byte_stream.h"

namespace tollvane {

// Writes the findings of one list to `out` as "FILE:LINE: text" lines, FILE
// being the list's argument as given. Each line ends in a bare LF, not the
// CR LF of the console, and goes out in one write at once; write errors are
// not checked, as on the console.
class FindingLog final : public FindingSink {
 public:
  // `out` and `file` must outlive the log.
  FindingLog(ByteSink& out, const char* file) : out_(out), file_(file) {}

  void finding(std::size_t line, std::string_view text) override;
  // Writes "FILE: N more findings not shown".
  void moreFindings(std::size_t count) override;

 private:
  ByteSink& out_;
  const char* file_;
};

}  // namespace tollvane
