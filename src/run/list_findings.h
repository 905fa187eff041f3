// The findings of --check for the run's two lists: a ListCheck on each list's
// reads, its findings written by a FindingLog. Each check is told of the
// reads of each block of its list as the block is committed. Those of the
// earlier list are written once it has been read and its codes indexed;
// those of the later list as the walk writes its blocks, so that a walk
// that stops at a block has the findings of the blocks before it (and of
// the block it stopped at, at most), on any number of workers. A run that
// ends early writes the findings of the reads told so far when this goes.
// Without --check nothing is watched and nothing is written.
#pragma once

#include <optional>
#include <vector>

#include "lists/code_index.h"
#include "lists/list_check.h"
#include "lists/share_table.h"
#include "platform/byte_stream.h"
#include "platform/line_reader.h"
#include "run/finding_log.h"

namespace tollvane {

class ListFindings {
 public:
  // Checks the lists when `enabled`, writing to `errors`. The paths are the
  // lists' arguments as given; they and `errors` must outlive this.
  ListFindings(bool enabled, ByteSink& errors, const char* earlierPath, const char* laterPath);

  // The check of the earlier list, to be told of its reads in order; null
  // without --check.
  ReadObserver* earlierCheck() { return earlier_ ? &earlier_->check : nullptr; }
  // Where the code index of the earlier list puts the slots it leaves out:
  // null without --check, so that the index collects nothing.
  std::vector<CodeIndex::RepeatedCode>* repeatedCodes() { return earlier_ ? &repeats_ : nullptr; }
  // After the earlier list has been read and indexed: writes its findings.
  void earlierListRead(const ShareTable& table);

  // The check of the later list, to be told of its reads in order; null
  // without --check.
  ReadObserver* laterCheck() { return later_ ? &later_->check : nullptr; }
  // After the last line of the later list: writes what is left of its
  // findings.
  void laterListRead();

 private:
  // A check and the log it writes to.
  struct Checked {
    Checked(ListCheck::List list, ByteSink& errors, const char* path) : log(errors, path), check(list, log) {}
    FindingLog log;
    ListCheck check;
  };

  std::optional<Checked> earlier_;
  std::optional<Checked> later_;
  std::vector<CodeIndex::RepeatedCode> repeats_;
};

}  // namespace tollvane
