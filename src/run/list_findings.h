// The findings of --check for the run's two lists: a ListCheck on each list's
// reads, its findings written by a FindingLog, or without --check only
// counted by line. Each check is told of the reads of each block of its list
// as the block is committed. Those of the earlier list are written once it
// has been read and its codes indexed; those of the later list as the walk
// writes its blocks, so that a walk that stops at a block has the findings
// of the blocks before it (and of the block it stopped at, at most), on any
// number of workers. A run that ends early writes the findings of the reads
// told so far when this goes.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "lists/code_index.h"
#include "lists/list_check.h"
#include "lists/record_check.h"
#include "lists/share_table.h"
#include "platform/byte_stream.h"
#include "platform/line_reader.h"
#include "run/finding_log.h"

namespace tollvane {

class ListFindings {
 public:
  // Checks the lists, writing their findings to `errors` when `written`
  // (--check); otherwise only the lines with findings are counted, for the
  // hint that --check would list them. The paths are the lists' arguments
  // as given; they and `errors` must outlive this.
  // A list that is `delimited` is checked as such: its RecordCheck is told
  // of its lines, otherwise its ListCheck of its reads.
  // (A fixed-column list's prices have a decimal comma with
  // `decimalComma`.)
  ListFindings(bool written, ByteSink& errors, const char* earlierPath, const char* laterPath,
               bool earlierDelimited = false, bool laterDelimited = false, bool decimalComma = false);

  // The check of the earlier list, to be told of its reads in order.
  ReadObserver* earlierCheck() { return &earlier_.check; }
  RecordCheck* earlierRecordCheck() { return &earlier_.records; }
  // Where the code index of the earlier list puts the slots it leaves out.
  std::vector<CodeIndex::RepeatedCode>* repeatedCodes() { return &repeats_; }
  // After the earlier list has been read and indexed: writes its findings.
  void earlierListRead(const ShareTable& table);

  // The check of the later list, to be told of its reads in order.
  ReadObserver* laterCheck() { return &later_.check; }
  RecordCheck* laterRecordCheck() { return &later_.records; }
  // After the last line of the later list: writes what is left of its
  // findings.
  void laterListRead();

  // The lines with findings of each list that has been read to its end, in
  // order: 0 for one that has not.
  std::size_t earlierLinesWithFindings() const { return earlierRead_ ? earlier_.linesWithFindings() : 0; }
  std::size_t laterLinesWithFindings() const { return laterRead_ ? later_.linesWithFindings() : 0; }

 private:
  // Findings that are not written.
  struct Unwritten final : FindingSink {
    void finding(std::size_t, std::string_view) override {}
    void moreFindings(std::size_t) override {}
  };
  // The checks of a list, of which only the one of its form is told of
  // anything, and where their findings go.
  struct Checked {
    Checked(ListCheck::List list, bool written, ByteSink& errors, const char* path, bool isDelimited,
            bool decimalComma)
        : log(errors, path),
          check(list, written ? static_cast<FindingSink&>(log) : unwritten, decimalComma),
          records(list, written ? static_cast<FindingSink&>(log) : unwritten),
          delimited(isDelimited) {}
    std::size_t linesWithFindings() const {
      return delimited ? records.linesWithFindings() : check.linesWithFindings();
    }
    void finish() {
      check.finish();
      records.finish();
    }
    FindingLog log;
    Unwritten unwritten;
    ListCheck check;
    RecordCheck records;
    bool delimited;
  };

  Checked earlier_;
  Checked later_;
  std::vector<CodeIndex::RepeatedCode> repeats_;
  bool earlierRead_ = false;
  bool laterRead_ = false;
};

}  // namespace tollvane
