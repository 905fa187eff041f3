// The walk over the later list, one line ahead of the row being made: while
// row n is made and written, line n + 1 has already been read and scanned,
// and the memory of its match is being fetched.
#pragma once

#include "lists/code_index.h"
#include "lists/line_scan.h"
#include "lists/share_table.h"
#include "platform/line_reader.h"

namespace tollvane {

class LaterListWalk {
 public:
  // Reads and scans the first line of `list` and starts fetching its match.
  // `list`, `table` and `index` must outlive the walk.
  LaterListWalk(LineReader& list, ShareTable& table, const CodeIndex& index);

  LaterListWalk(const LaterListWalk&) = delete;
  LaterListWalk& operator=(const LaterListWalk&) = delete;

  // Puts the next line into slot 0 (its code, name and laterPrice), exactly
  // as a read and scan straight into slot 0 would leave them: what a short
  // line does not reach keeps the previous line's bytes as they stood after
  // its trimming. Then looks up its match, reads and scans the line after
  // it, and starts fetching that one's match. Returns kLine, or kEnd /
  // kError when the read of the next line found the end or failed; that
  // read was made one call earlier, but its outcome is only returned now,
  // after the caller has finished the previous line. Slot 0 is left alone
  // then, and every later call returns the same.
  ReadStatus advance();

  // What the scan of the line now in slot 0 told about its name, and the
  // match of its code as CodeIndex::find gives it, with the slot's
  // earlierPrice. Both are those of the last line that advance() put into
  // slot 0, and zero before the first.
  ScannedName name() const { return name_; }
  CodeIndex::Match match() const { return match_; }

 private:
  // A later-list line as scanned and trimmed, before it enters slot 0.
  struct ScannedLine {
    char code[kCodeWidth + 1];
    char name[kNameWidth + 1];
    double laterPrice;
  };

  void readAhead();

  LineReader& list_;
  ShareTable& table_;
  const CodeIndex& index_;
  // The line after the one in slot 0. It is scanned over a copy of slot 0's
  // fields, so that it carries over what slot 0 would.
  ScannedLine ahead_;
  ScannedName aheadName_{};
  CodeIndex::Probe aheadProbe_{};
  ReadStatus aheadStatus_ = ReadStatus::kEnd;
  ScannedName name_{};
  CodeIndex::Match match_{};
};

}  // namespace tollvane
