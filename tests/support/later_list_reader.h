// The later list read line by line, each read scanned over the line before
// it as the walk scans it: what a short line does not reach keeps the
// previous line's bytes as they stood after its trimming (zero before the
// first line). For tests that follow the lines one at a time.
#pragma once

#include "lists/later_line.h"
#include "platform/line_reader.h"

namespace tollvane::testing {

class LaterListReader {
 public:
  // `list` and `check` (told of every read, when given) must outlive the
  // reader.
  explicit LaterListReader(LineReader& list, ReadObserver* check = nullptr) : list_(list), check_(check) {}

  // Reads and scans the next line. Returns kLine, or kEnd / kError, which
  // leave line() as it was.
  ReadStatus readLine() {
    const ReadStatus status = list_.readLine();
    if (status != ReadStatus::kLine) return status;
    scanLaterLine(list_.text(), line_);
    if (check_ != nullptr) check_->onRead(list_.characters());
    return status;
  }

  // The last line read.
  const LaterLine& line() const { return line_; }

 private:
  LineReader& list_;
  ReadObserver* check_;
  LaterLine line_{};
};

}  // namespace tollvane::testing
